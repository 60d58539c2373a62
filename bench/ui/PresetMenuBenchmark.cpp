// The preset bar with 1,000 user presets on disk: opening the menu from the click to its painted
// list, stepping to the next preset with ">", and listing the preset folders.
#include "processor/TorvelAudioProcessor.h"
#include "support/MessagePump.h"
#include "ui/editor/TorvelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
    constexpr int numUserPresets = 1000;

    /** A preset root of this process's own holding 1,000 user presets (the factory presets join it
        with the first processor), made once and removed when the process ends. */
    class ThousandPresets
    {
    public:
        static void ensureOnDisk() { static ThousandPresets instance; }

        ~ThousandPresets() { configHome.deleteRecursively(); }

    private:
        ThousandPresets()
        {
            configHome.createDirectory();
            setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);

            const auto userFolder = configHome.getChildFile ("Ostrel/Torvel/Presets/User");
            userFolder.createDirectory();

            // Each with its own threshold, so that every step changes the parameters.
            for (int i = 1; i <= numUserPresets; ++i)
                userFolder.getChildFile ("Take " + juce::String (i) + ".ost")
                    .replaceWithText ("<PARAMETERS_V2><PARAM id=\"threshold\" value=\"" + juce::String (-0.04 * i) + "\"/></PARAMETERS_V2>");
        }

        juce::File configHome { juce::File::createTempFile ("TorvelPresetBench") };
    };

    /** A plug-in instance with its editor open on those presets. */
    struct OpenEditor
    {
        OpenEditor() { ThousandPresets::ensureOnDisk(); }

        juce::CallOutBox* findPresetMenu() const
        {
            for (auto* child : editor->getChildren())
                if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                    return box;

            return nullptr;
        }

        std::unique_ptr<TorvelAudioProcessor> processor = std::make_unique<TorvelAudioProcessor>();
        std::unique_ptr<TorvelAudioProcessorEditor> editor = std::make_unique<TorvelAudioProcessorEditor> (*processor);
    };
}

static void BM_OpenPresetMenuToPaintedList (benchmark::State& state)
{
    OpenEditor presets;
    auto& editor = *presets.editor;

    for (auto _ : state)
    {
        editor.handleCommandMessage (TorvelAudioProcessorEditor::cmdOpenPresetMenu);
        auto* box = presets.findPresetMenu();

        if (box == nullptr)
        {
            state.SkipWithError ("the menu did not open");
            break;
        }

        // The box fades in from alpha 0, so its content is painted on its own: panel and visible rows.
        auto* content = box->getChildComponent (0);
        benchmark::DoNotOptimize (content->createComponentSnapshot (content->getLocalBounds()));

        state.PauseTiming();
        // Closed by the box itself, so that the next click may open it at once.
        box->dismiss();
        TestSupport::pumpMessagesUntil ([&] { return presets.findPresetMenu() == nullptr; });
        state.ResumeTiming();
    }
}
BENCHMARK (BM_OpenPresetMenuToPaintedList)->Unit (benchmark::kMillisecond)->Iterations (30);

static void BM_StepToTheNextPreset (benchmark::State& state)
{
    OpenEditor open;
    auto& editor = *open.editor;

    for (auto _ : state)
    {
        editor.handleCommandMessage (TorvelAudioProcessorEditor::cmdNextPreset);

        // The display is refreshed by the editor's next poll, as on screen.
        state.PauseTiming();
        TestSupport::pumpMessages (1);
        state.ResumeTiming();
    }

    if (open.processor->getStatePresetRef (0) == "Factory/Default")
        state.SkipWithError ("no preset was loaded");
}
BENCHMARK (BM_StepToTheNextPreset)->Unit (benchmark::kMillisecond)->Iterations (numUserPresets);

static void BM_ListPresetFolders (benchmark::State& state)
{
    OpenEditor open;
    auto* library = open.processor->getPresetLibrary();

    for (auto _ : state)
        benchmark::DoNotOptimize (library->listPresetRefs());
}
BENCHMARK (BM_ListPresetFolders)->Unit (benchmark::kMillisecond);
