/*
 * Drives the editor's A and B buttons, the menu a right click opens on each, and the matching
 * shortcuts, then checks what became of the two states. Slot 0 is A and slot 1 is B; one of them
 * is current and drives the live parameters, while the other exists only as stored data.
 * StateSummary turns a slot into one line of text, so a copy or paste is checked by comparing the
 * source's text with the target's. SetUp empties the state clipboard, which the editors of a
 * process share, and writes the preset "User/Tone" before a test calls open().
 */
#include "PresetTestSupport.h"

#include "processor/ParameterIds.h"
#include "support/XInput.h"
#include "ui/editor/StateClipboard.h"
#include "ui/toolkit/OstStateMenu.h"

#include <gtest/gtest.h>

using namespace PresetTest;
using Editor = TorvelAudioProcessorEditor;
using OstDialog::OstStateMenu;

namespace
{
    // Replaces the shared clipboard's bytes without going through a menu, so a test can start with
    // nothing copied or plant data that is no state. The block is written under the clipboard's
    // own lock.
    void putOnClipboard (const juce::MemoryBlock& data)
    {
        auto& clipboard = stateClipboardLock();
        const juce::ScopedLock sl (clipboard.lock);
        clipboard.data = data;
    }

    // The menu is the first child of its call-out box. Null covers three cases: no box is open,
    // the box is empty, or it holds something other than a state menu.
    OstStateMenu* stateMenuIn (EditorTestAccess& access)
    {
        auto* box = access.stateMenu();
        return box != nullptr && box->getNumChildComponents() > 0 ? dynamic_cast<OstStateMenu*> (box->getChildComponent (0)) : nullptr;
    }

    /** What a state is, besides its values: reference, dirty flag, baseline. */
    struct StateSummary
    {
        juce::String reference;
        bool dirty = false;
        bool hasBaseline = false;
        std::vector<float> baseline;
        // Real values read out of the slot's data block, so they describe a stored state as well
        // as the current one and may differ from the live parameters.
        double threshold = 0.0, attack = 0.0;

        static StateSummary of (TorvelAudioProcessor& processor, int slot)
        {
            StateSummary s;
            juce::MemoryBlock data;
            // The block has to be fetched first, as threshold and attack are looked up in it
            // further down.
            processor.getStateData (slot, data);
            s.reference = processor.getStatePresetRef (slot);
            s.dirty = processor.isStateDirty (slot);
            s.hasBaseline = processor.hasStateBaseline (slot);
            processor.getStateBaseline (slot, s.baseline);
            s.threshold = StateTest::blockValue (data, ParamIds::threshold);
            s.attack = StateTest::blockValue (data, ParamIds::attack);
            return s;
        }

        // Joins all fields into one string, so that a failed comparison prints both states in
        // full. Baseline values are written with six decimals; a smaller difference goes
        // unnoticed.
        juce::String describe() const
        {
            juce::StringArray values;
            for (auto v : baseline)
                values.add (juce::String (v, 6));

            return reference + (dirty ? " dirty" : " clean") + (hasBaseline ? " [" + values.joinIntoString (",") + "]" : " no baseline")
                   + " threshold " + juce::String (threshold) + " attack " + juce::String (attack);
        }
    };

    class StateBar : public PresetEditorTest
    {
    protected:
        void SetUp() override
        {
            // The clipboard outlives a single test, so a state copied by an earlier one would
            // enable Paste where a test expects it disabled.
            putOnClipboard ({});
            writePreset (root, "User/Tone", { { ParamIds::threshold, -22.0 }, { ParamIds::attack, 7.0 } });
        }

        // Returns the menu's content, or null when none is showing. Call open (true) first, since
        // the box needs a window to stay open.
        OstStateMenu* openStateMenu (int slot)
        {
            access().showStateMenu (slot);
            return stateMenuIn (access());
        }

        /** Clicks a menu entry as the mouse does and waits until the menu has gone. */
        void choose (BarButton& entry)
        {
            // triggerClick() only posts the click, so the menu is still there when it returns; the
            // loop below delivers the click and sees the menu off. The entry belongs to the menu
            // and must not be used afterwards.
            entry.triggerClick();
            TestSupport::pumpMessagesUntil ([&] { return access().stateMenu() == nullptr; });
        }

        /** A is on "User/Tone" with the attack turned away from it. */
        void makeATonedAndChanged()
        {
            access().loadPreset ("User/Tone");
            // The preset sets the attack to 7, so 13 makes A dirty while the threshold stays at
            // the preset's -22.
            f->setRaw (ParamIds::attack, 13.0f);
            EditorFixture::settle();
            ASSERT_TRUE (processor().isStateDirty (0));
        }

        juce::String summary (int slot) { return StateSummary::of (processor(), slot).describe(); }
        bool lit (int slot) { return (slot == 0 ? access().stateAButton() : access().stateBButton()).isActive(); }
    };
}

//==============================================================================
TEST_F (StateBar, ClickingAOrBOrTheShortcutSwitchesTheLitButtonAndTheDisplay)
{
    open();
    auto& a = access();
    makeATonedAndChanged();
    // Set while A is current, to show below that switching to B leaves it at 1.
    f->setRaw (ParamIds::bypass, 1.0f);

    editor().buttonClicked (&a.stateBButton());
    EXPECT_FALSE (processor().isStateAActive());
    EXPECT_TRUE (lit (1));
    EXPECT_FALSE (lit (0));
    // B has had no preset loaded, so it brings the default threshold of -10 instead of A's -22.
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::threshold), -10.0f);
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::bypass), 1.0f) << "Bypass is no part of a state";
    EXPECT_EQ (a.presetRef()[0], "User/Tone");
    // The display's text is waited for, whereas the lit button and the values must be right as
    // soon as the click returns. An asterisk after the name marks a dirty state.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default "; }));

    editor().buttonClicked (&a.stateAButton());
    EXPECT_TRUE (lit (0));
    EXPECT_FALSE (lit (1));
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::attack), 13.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Tone * "; }));

    editor().handleCommandMessage (Editor::cmdToggleAB);
    EXPECT_TRUE (lit (1));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default "; }));
    editor().handleCommandMessage (Editor::cmdToggleAB);
    EXPECT_TRUE (lit (0));
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::attack), 13.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Tone * "; }));
}

TEST_F (StateBar, ARightClickOpensTheMenuOfThatStateAndClosesAnyOtherMenu)
{
    open (true);
    auto& a = access();
    const auto rightClick = [] (juce::Component& button)
    {
        // Button 3 is the right button in X's numbering.
        return TestSupport::XInput::moveTo (button, button.getLocalBounds().getCentre()) && TestSupport::XInput::click (3);
    };

    ASSERT_TRUE (rightClick (a.stateBButton()));
    auto* menu = stateMenuIn (a);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->copyOtherButton.getButtonText(), "Copy B to A");
    EXPECT_EQ (menu->getBounds().getWidth(), 160);
    EXPECT_EQ (menu->getBounds().getHeight(), 128);
    EXPECT_FALSE (menu->pasteButton.isEnabled()) << "nothing has been copied yet";
    // Waits for the fade-in to end before the next click, so the second menu is opened over a
    // fully shown one.
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.stateMenu() != nullptr && a.stateMenu()->getAlpha() >= 1.0f; }));

    // Another right click closes it and opens the other state's menu.
    const juce::Component::SafePointer<juce::CallOutBox> first (a.stateMenu());
    ASSERT_TRUE (rightClick (a.stateAButton()));
    ASSERT_NE (stateMenuIn (a), nullptr);
    EXPECT_EQ (stateMenuIn (a)->copyOtherButton.getButtonText(), "Copy A to B");
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return first == nullptr; }));

    // Opened in code while one shows, the old one fades out first.
    const juce::Component::SafePointer<juce::CallOutBox> second (a.stateMenu());
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return second->getAlpha() >= 1.0f; }));
    a.showStateMenu (1);
    // The new box has taken over as soon as the call returns, while the old one is still fading;
    // its deletion is therefore waited for separately.
    EXPECT_NE (a.stateMenu(), second.getComponent());
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return second == nullptr; }));

    // The preset menu closes before a state menu opens, and the other way round.
    editor().handleCommandMessage (Editor::cmdOpenPresetMenu);
    EXPECT_EQ (a.stateMenu(), nullptr);
    ASSERT_NE (a.presetMenu(), nullptr);
    ASSERT_TRUE (rightClick (a.stateAButton()));
    EXPECT_EQ (a.presetMenu(), nullptr);
    EXPECT_NE (a.stateMenu(), nullptr);
    EXPECT_TRUE (lit (0)) << "the menus never switch the state";
}

TEST_F (StateBar, CopyToTheOtherStateCarriesValuesReferenceFlagAndBaseline)
{
    // Runs once with the target B as stored data and once with B driving the live parameters,
    // because only the second case may change what is heard.
    for (const auto bIsCurrent : { false, true })
    {
        open (true);
        auto& a = access();
        makeATonedAndChanged();
        // Taken before any switch, so both slots are later compared with A as it was before the
        // copy.
        const auto source = summary (0);

        if (bIsCurrent)
        {
            editor().buttonClicked (&a.stateBButton());
            f->setRaw (ParamIds::bypass, 1.0f);
        }

        // 13 when A is current and 25, the default, when B is. With A current the copy must leave
        // it alone.
        const auto liveAttack = f->rawValue (ParamIds::attack);
        auto* menu = openStateMenu (0);
        ASSERT_NE (menu, nullptr);
        choose (menu->copyOtherButton);

        EXPECT_EQ (summary (1), source) << (bIsCurrent ? "B current" : "A current");
        EXPECT_EQ (summary (0), source);
        EXPECT_EQ (lit (1), bIsCurrent);
        EXPECT_TRUE (a.stateHighlight().isVisible());
        EXPECT_EQ (a.stateHighlight().getBounds(), a.stateBButton().getBounds()) << "B flashes";

        if (bIsCurrent)
        {
            // The live parameters take A's values, Bypass keeps its own.
            EXPECT_FLOAT_EQ (f->rawValue (ParamIds::attack), 13.0f);
            EXPECT_FLOAT_EQ (f->rawValue (ParamIds::bypass), 1.0f);
            EXPECT_EQ (a.presetRef()[1], "User/Tone");
            EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Tone * "; }));
        }
        else
        {
            EXPECT_FLOAT_EQ (f->rawValue (ParamIds::attack), liveAttack);
        }

        f.reset();
    }
}

TEST_F (StateBar, TheCopyShortcutCopiesTheCurrentStateIntoTheOtherOne)
{
    // The same copy in the other direction: B is current, so A is the target and A's button
    // flashes. No menu is involved, so no window is needed.
    open();
    auto& a = access();
    editor().buttonClicked (&a.stateBButton());
    access().loadPreset ("User/Tone");
    const auto source = summary (1);

    editor().handleCommandMessage (Editor::cmdCopyToOtherState);

    EXPECT_EQ (summary (0), source);
    EXPECT_EQ (a.presetRef()[0], "User/Tone");
    EXPECT_TRUE (lit (1));
    EXPECT_EQ (a.stateHighlight().getBounds(), a.stateAButton().getBounds());
}

TEST_F (StateBar, ResetReturnsOnlyTheChosenStateToTheDefaults)
{
    open (true);
    auto& a = access();
    makeATonedAndChanged();
    f->setRaw (ParamIds::bypass, 1.0f);
    // Gives B the values -22 and 13 and A's reference, so that the reset has something to undo.
    editor().handleCommandMessage (Editor::cmdCopyToOtherState);

    // The stored state B: its block and reference, not the live values.
    auto* menu = openStateMenu (1);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->copyOtherButton.getButtonText(), "Copy B to A");
    choose (menu->resetButton);

    const auto b = StateSummary::of (processor(), 1);
    EXPECT_EQ (b.reference, "Factory/Default");
    EXPECT_FALSE (b.dirty);
    EXPECT_DOUBLE_EQ (b.threshold, -10.0);
    // A is current, so the live attack keeps its 13 although B has just gone back to 25.
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::attack), 13.0f);
    EXPECT_TRUE (lit (0));
    EXPECT_EQ (a.stateHighlight().getBounds(), a.stateBButton().getBounds());
    EditorFixture::settle();
    EXPECT_EQ (display(), " Tone * ");

    // Making B current loads its block into the live parameters, which shows that the reset
    // reached the stored attack too.
    editor().buttonClicked (&a.stateBButton());
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::attack), 25.0f);
    EXPECT_FALSE (processor().isStateDirty (1));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default "; }));

    // The current state: the live values, with a fresh baseline and Bypass untouched.
    editor().buttonClicked (&a.stateAButton());
    menu = openStateMenu (0);
    ASSERT_NE (menu, nullptr);
    choose (menu->resetButton);
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::attack), 25.0f);
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::threshold), -10.0f);
    EXPECT_FLOAT_EQ (f->rawValue (ParamIds::bypass), 1.0f);
    EXPECT_TRUE (lit (0));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return display() == " Default "; }));
    EXPECT_FALSE (processor().isStateDirty (0));
}

TEST_F (StateBar, ACopiedStatePastesIntoAnotherInstanceWithItsReferenceFlagAndBaseline)
{
    open (true);
    makeATonedAndChanged();
    const auto copied = summary (0);

    auto* menu = openStateMenu (0);
    ASSERT_NE (menu, nullptr);
    choose (menu->copyButton);
    EXPECT_EQ (access().stateHighlight().getBounds(), access().stateAButton().getBounds());
    EXPECT_EQ (summary (0), copied) << "copying changes nothing";

    // A second instance of the plug-in in the same process.
    EditorFixture other;
    // This editor has no window, so Paste is clicked straight away, before the message loop gets a
    // chance to close the box.
    other.access.showStateMenu (1);
    auto* otherMenu = stateMenuIn (other.access);
    ASSERT_NE (otherMenu, nullptr);
    ASSERT_TRUE (otherMenu->pasteButton.isEnabled());
    otherMenu->pasteButton.triggerClick();
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return other.access.stateMenu() == nullptr; }));

    EXPECT_EQ (StateSummary::of (*other.processor, 1).describe(), copied);
    // A is current in the new instance, so pasting into B leaves the live attack at its default of
    // 25; the 13 appears only after the switch below.
    EXPECT_FLOAT_EQ (other.rawValue (ParamIds::attack), 25.0f) << "pasted into the stored state";
    EXPECT_TRUE (other.access.stateAButton().isActive());

    other.editor->buttonClicked (&other.access.stateBButton());
    EXPECT_FLOAT_EQ (other.rawValue (ParamIds::attack), 13.0f);
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return other.access.presetDisplay().getButtonText() == " Tone * "; }));
}

TEST_F (StateBar, PasteIsRefusedWhenTheClipboardHoldsNoState)
{
    open (true);
    makeATonedAndChanged();
    const auto before = stateFingerprint();

    juce::MemoryBlock otherTree;
    // This block decodes as proper XML, so being readable is not enough for the paste to accept
    // it; the other two cases are an empty block and plain text.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("TorvelState"), otherTree);
    const char garbage[] = "not a state at all";

    for (const auto& data : { juce::MemoryBlock(), juce::MemoryBlock (garbage, sizeof (garbage)), otherTree })
    {
        putOnClipboard (data);
        auto* menu = openStateMenu (0);
        ASSERT_NE (menu, nullptr);
        EXPECT_FALSE (menu->pasteButton.isEnabled());
        access().stateMenu()->dismiss();
        TestSupport::pumpMessagesUntil ([&] { return access().stateMenu() == nullptr; });

        // Calls the paste directly, past the disabled button, to show that it refuses by itself
        // for either slot and changes neither.
        EXPECT_FALSE (access().pasteStateFromClipboard (0));
        EXPECT_FALSE (access().pasteStateFromClipboard (1));
        EXPECT_EQ (stateFingerprint(), before);
    }
}

TEST_F (StateBar, TheFlashPulsesOverTheButtonAndStartsOverAfter340Ms)
{
    open();
    auto& a = access();
    auto& highlight = a.stateHighlight();

    // Read before the command, so the flash cannot have begun earlier than this time.
    const auto started = juce::Time::getMillisecondCounter();
    editor().handleCommandMessage (Editor::cmdCopyToOtherState);

    EXPECT_TRUE (highlight.isVisible());
    EXPECT_EQ (highlight.getParentComponent(), &editor());
    EXPECT_EQ (highlight.getBounds(), a.stateBButton().getBounds());

    // Two pulses take 640 ms; starting over at 340 ms keeps the flash up until 980 ms.
    TestSupport::pumpMessagesUntil ([&] { return juce::Time::getMillisecondCounter() >= started + 700; });
    // At 700 ms a flash that ran only once would have ended at 640, so being visible here proves
    // that it started over.
    EXPECT_TRUE (highlight.isVisible());
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return ! highlight.isVisible(); }));
}
