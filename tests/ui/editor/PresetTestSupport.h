#pragma once

#include "EditorTestAccess.h"

#include "state/StateTestSupport.h"
#include "state/TemporaryPresetRoot.h"
#include "support/TestWindow.h"
#include "ui/toolkit/ConfirmContent.h"
#include "ui/toolkit/EmbeddedDialogHost.h"
#include "ui/toolkit/PresetCalloutContent.h"
#include "ui/toolkit/PresetNameContent.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

/** Helpers of the preset and A/B tests: an editor on a preset root of its own, preset files written
    by hand, and the dialogs and menus the editor shows, found the way a user sees them. */
namespace PresetTest
{
    using ParamValues = std::map<juce::String, double>;

    /** Writes a preset file with the given values in real units (the others take their defaults). */
    inline juce::File writePreset (const juce::File& root, const juce::String& reference, const ParamValues& values)
    {
        juce::XmlElement xml ("PARAMETERS_V2");

        for (const auto& [id, value] : values)
        {
            auto* param = xml.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", value);
        }

        const auto file = root.getChildFile (reference + ".ost");
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (xml.toString())) << reference;
        return file;
    }

    /** The topmost dialog's content when it is of the given kind and still taking input. */
    template <typename Content>
    Content* openDialog (EditorTestAccess& access)
    {
        auto* host = dynamic_cast<OstDialog::EmbeddedDialogHost*> (access.topDialog());

        if (host == nullptr || host->isClosing())
            return nullptr;

        return dynamic_cast<Content*> (host->getContent());
    }

    /** Runs the message loop until a dialog of the given kind is on top (posted dialogs included). */
    template <typename Content>
    Content* waitForDialog (EditorTestAccess& access)
    {
        Content* content = nullptr;
        TestSupport::pumpMessagesUntil ([&] { return (content = openDialog<Content> (access)) != nullptr; }, 3000);
        return content;
    }

    /** Presses a dialog button as a click would, and lets the result arrive. */
    inline void press (juce::Button& button)
    {
        button.triggerClick();
        TestSupport::pumpMessages (30);
    }

    /** The open preset menu's content, or null. */
    inline OstDialog::PresetCalloutContent* presetMenuContent (EditorTestAccess& access)
    {
        auto* box = access.presetMenu();
        return box != nullptr && box->getNumChildComponents() > 0
                   ? dynamic_cast<OstDialog::PresetCalloutContent*> (box->getChildComponent (0))
                   : nullptr;
    }

    /** Tells whether the host heard of a program change. */
    struct HostListener : juce::AudioProcessorListener
    {
        explicit HostListener (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostListener() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            programChanges += details.programChanged && details.parameterInfoChanged && ! details.nonParameterStateChanged ? 1 : 0;
        }

        juce::AudioProcessor& processor;
        int programChanges = 0;
    };

    /** An editor opened on a fresh preset root holding the 19 factory presets and whatever a test
        writes before `open`. With a window, the editor is shown on the test's X server, as call-out
        menus need (without one the framework closes them within 200 ms). */
    class PresetEditorTest : public ::testing::Test
    {
    protected:
        void open (bool inWindow = false)
        {
            factoryPresetsInstalledThisProcess.store (false);
            f = std::make_unique<EditorFixture>();

            if (inWindow)
            {
                window = std::make_unique<TestSupport::TestWindow> (*f->editor);
                ASSERT_TRUE (window->waitUntilReady());

                // The framework hears of the window's activation a little after the X server reports
                // its focus; a call-out box opened before then closes itself at its first check.
                ASSERT_TRUE (TestSupport::pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
            }
        }

        void TearDown() override
        {
            window.reset();
            f.reset();
        }

        TorvelAudioProcessor& processor() { return *f->processor; }
        TorvelAudioProcessorEditor& editor() { return *f->editor; }
        EditorTestAccess& access() { return f->access; }
        juce::String display() { return access().presetDisplay().getButtonText(); }
        int current() { return processor().isStateAActive() ? 0 : 1; }
        juce::File presetFile (const juce::String& reference) { return root.getChildFile (reference + ".ost"); }

        /** Everything the host chunk holds: values, references, flags and baselines of both states. */
        juce::String stateFingerprint() { return StateTest::fingerprint (processor()); }

        TestSupport::ScopedConfigHome configHome;
        juce::File root = configHome.presetRoot();
        std::unique_ptr<EditorFixture> f;
        std::unique_ptr<TestSupport::TestWindow> window;
    };
}
