#pragma once

#include "processor/TorvelAudioProcessor.h"
#include "state/FactoryPresets.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace TestSupport
{
    /** Points the per-user configuration folder at a fresh temporary folder for the fixture's life,
        so every library built meanwhile works on a preset root of its own. */
    class ScopedConfigHome
    {
    public:
        ScopedConfigHome()
        {
            if (const auto* previous = std::getenv ("XDG_CONFIG_HOME"))
                previousValue = previous;

            folder.createDirectory();
            setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedConfigHome()
        {
            folder.setReadOnly (false, true);
            folder.deleteRecursively();

            if (previousValue.has_value())
                setenv ("XDG_CONFIG_HOME", previousValue->c_str(), 1);
            else
                unsetenv ("XDG_CONFIG_HOME");
        }

        const juce::File& getFolder() const noexcept { return folder; }

        /** Where a library built now keeps its presets. */
        juce::File presetRoot() const { return folder.getChildFile ("Ostrel/Torvel/Presets"); }

    private:
        juce::File folder { juce::File::createTempFile ("TorvelPresets") };
        std::optional<std::string> previousValue;
    };

    /** A processor built on a fresh preset root, with the once-per-process installation armed again
        so each test sees a first construction. */
    class PresetRootFixture
    {
    public:
        PresetRootFixture() { factoryPresetsInstalledThisProcess.store (false); }

        TorvelAudioProcessor& makeProcessor()
        {
            processor = std::make_unique<TorvelAudioProcessor>();
            return *processor;
        }

        PresetLibrary& library() { return *processor->getPresetLibrary(); }
        juce::AudioProcessorValueTreeState& parameters() { return processor->getParameters(); }

        ScopedConfigHome configHome;
        std::unique_ptr<TorvelAudioProcessor> processor;
    };
}
