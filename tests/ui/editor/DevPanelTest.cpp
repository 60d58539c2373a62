/*
 * Checks the developer panel against two tables: the knob list, which gives a slider its tuning
 * id, caption and page, and the store, which gives an id its range. Each test opens a fresh editor
 * through EditorFixture, works the controls through the access object and reads the result from
 * the processor or from the controls. The knob list and the sliders share one numbering, so an
 * index into the list also finds the slider and its caption. The last test writes a picture of
 * each page for the gallery.
 */
#include "EditorTestAccess.h"

#include "processor/DevTuningStore.h"
#include "support/Snapshot.h"
#include "ui/editor/DevPanelKnobs.h"

#include <gtest/gtest.h>

namespace
{
    // There is no entry to refer to for an unknown id, so it ends the test with an exception.
    const DevTuningStore::Entry& storeEntry (const juce::String& id)
    {
        for (const auto& entry : DevTuningStore::entries())
            if (id == entry.id)
                return entry;

        throw std::runtime_error ("unknown tuning id");
    }

    // The result is the number that devSlider() and devCaption() take; -1 stands for an id that no
    // knob has.
    int knobIndexOf (const char* id)
    {
        const auto& knobs = DevPanelKnobs::all();

        for (size_t i = 0; i < knobs.size(); ++i)
            if (juce::String (knobs[i].tuningId) == id)
                return (int) i;

        return -1;
    }
}

TEST (DevPanel, EveryKnobAndSwitchIsBoundToItsTuningValueWithTheStoresClamps)
{
    EditorFixture f;
    auto& a = f.access;
    const auto& knobs = DevPanelKnobs::all();
    juce::StringArray boundIds;

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& knob = knobs[i];
        const auto& entry = storeEntry (knob.tuningId);
        auto& slider = a.devSlider ((int) i);
        SCOPED_TRACE (knob.tuningId);

        EXPECT_FLOAT_EQ ((float) slider.getMinimum(), entry.minValue);
        EXPECT_FLOAT_EQ ((float) slider.getMaximum(), entry.maxValue);
        EXPECT_FLOAT_EQ ((float) slider.getValue(), f.processor->getDevTuningValue (knob.tuningId));
        EXPECT_EQ (a.devCaption ((int) i).getText(), knob.caption);

        // Asking for 100 beyond either end must leave the end itself in the processor, whether the
        // slider or the store does the clamping.
        slider.setValue (entry.maxValue + 100.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (f.processor->getDevTuningValue (knob.tuningId), entry.maxValue);
        slider.setValue (entry.minValue - 100.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (f.processor->getDevTuningValue (knob.tuningId), entry.minValue);
        const auto middle = (entry.minValue + entry.maxValue) / 2.0f;
        slider.setValue (middle, juce::sendNotificationSync);
        // The middle shows that a value inside the range is passed on and not pulled to one of its
        // ends.
        EXPECT_NEAR (f.processor->getDevTuningValue (knob.tuningId), middle, 1e-5f);

        boundIds.add (knob.tuningId);
    }

    for (auto [button, id] : { std::pair { &a.devShapeButton(), DevPanelKnobs::shapeSwitchId },
                               std::pair { &a.devV3Button(), DevPanelKnobs::v3SwitchId } })
    {
        SCOPED_TRACE (id);
        EXPECT_FALSE (button->getToggleState());
        // triggerClick() only posts the click, so the flag changes once the message loop has run.
        // If the wait times out, the check of the value below fails.
        button->triggerClick();
        TestSupport::pumpMessagesUntil ([&] { return f.processor->getDevTuningFlag (id); }, 1000);
        EXPECT_FLOAT_EQ (f.processor->getDevTuningValue (id), 1.0f);
        button->triggerClick();
        TestSupport::pumpMessagesUntil ([&] { return ! f.processor->getDevTuningFlag (id); }, 1000);
        EXPECT_FLOAT_EQ (f.processor->getDevTuningValue (id), 0.0f);
        boundIds.add (id);
    }

    // All 53 values of the store, each bound once.
    boundIds.removeDuplicates (false);
    // The pages hold 18 + 18 + 15 = 51 knobs, and the two switches make 53. Two controls with the
    // same id would leave 52 after the duplicates are removed.
    EXPECT_EQ (boundIds.size(), DevTuningStore::numEntries);
}

TEST (DevPanel, PagesShowTheirKnobsAndKeepTheBindings)
{
    EditorFixture f;
    auto& a = f.access;
    const auto& knobs = DevPanelKnobs::all();

    const struct { int page; int knobs; bool switches; const char* title; } pages[] = {
        { 0, 18, false, "DEV I  ATTACK / DETECTOR / LAW" },
        { 1, 18, false, "DEV II  RELEASE / COUPLING" },
        { 2, 15, true, "DEV III  TAIL / LATE RECOVERY" },
    };

    for (const auto& page : pages)
    {
        int visible = 0;

        for (size_t i = 0; i < knobs.size(); ++i)
        {
            // isVisible() reads the component's own flag and ignores its parents, so a knob counts
            // as visible here although the panel around it stays hidden.
            EXPECT_EQ (a.devSlider ((int) i).isVisible(), knobs[i].page == page.page);
            EXPECT_EQ (a.devCaption ((int) i).isVisible(), knobs[i].page == page.page);
            visible += a.devSlider ((int) i).isVisible() ? 1 : 0;
        }

        EXPECT_EQ (visible, page.knobs);
        EXPECT_EQ (a.devShapeButton().isVisible(), page.switches);
        EXPECT_EQ (a.devV3Button().isVisible(), page.switches);
        EXPECT_EQ (a.devPageTitle().getText(), page.title);
        EXPECT_FALSE (a.devPanel().isVisible());

        // Called directly, the handler has changed the page by the time it returns. The click
        // after the third page changes nothing, so the loop ends on page 2.
        f.editor->buttonClicked (&a.devNextButton());
    }

    // A knob of a page shown after a page change still writes its value.
    const auto tail = knobIndexOf ("DevTailStretch");
    a.devSlider (tail).setValue (3.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (f.processor->getDevTuningValue ("DevTailStretch"), 3.5f);

    // A resize keeps the page.
    f.editor->resized();
    EXPECT_EQ (a.devPage(), 2);
}

TEST (DevPanel, KnobsShowTheirOwnValueTexts)
{
    EditorFixture f;
    auto& a = f.access;

    // The percentages are scaled knob by knob: 0.05 reads 50% for DevMassAmount, while 0.55 reads
    // 55% for DevLateTailStart.
    const struct { const char* id; double value; const char* text; } cases[] = {
        { "DevMassAmount", 0.05, "50%" },
        { "DevMassTauMs", 90.0, "90ms" },
        { "DevThresholdSplit1", -18.0, "-18.0dB" },
        { "DevAttackCurve", 1.0, "1.00" },
        { "DevTailWeight", 1.2, "1.20x" },
        { "DevAttackHoldMs", 0.5, "0.5ms" },
        { "DevAsymSkew", 0.04, "40%" },
        { "DevLateTailStart", 0.55, "55%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (a.devSlider (knobIndexOf (c.id)).getTextFromValue (c.value), c.text) << c.id;
}

TEST (DevPanel, NoEditorPathEverShowsIt)
{
    EditorFixture f;
    auto& a = f.access;

    // The range also covers 0x7A56 to 0x7A59, which the command tests send as unused ids. All
    // commands go to the same editor, so their effects add up.
    for (int command = 0x7A51; command <= 0x7A5C; ++command)
    {
        f.editor->handleCommandMessage (command);
        EditorFixture::settle (30);
        EXPECT_FALSE (a.devPanel().isVisible()) << command;
    }

    for (auto* button : { &a.panelToggleButton(), &a.bypassButton(), &a.modeButton(), &a.limiterButton(),
                          &a.kneeButton(), &a.trafoInButton(), &a.stateAButton(), &a.stateBButton(),
                          &a.shortcutsButton(), &a.devNextButton(), &a.devPrevButton() })
    {
        // The click is delivered while settle() runs, so the check has to come after it.
        button->triggerClick();
        EditorFixture::settle (30);
        EXPECT_FALSE (a.devPanel().isVisible());
    }

    // Shown by hand, it is hidden again by the info-panel command.
    a.devPanel().setVisible (true);
    f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);
    EXPECT_FALSE (a.devPanel().isVisible());
}

TEST (DevPanelGallery, EachPage)
{
    EditorFixture f;
    auto& a = f.access;

    for (int page = 0; page < DevPanelKnobs::numPages; ++page)
    {
        // Only this picture ever shows the panel.
        a.devPanel().setVisible (true);
        // Brings the panel above its siblings, which could otherwise cover it in the picture,
        // without taking the keyboard focus.
        a.devPanel().toFront (false);
        EXPECT_TRUE (TestSupport::writeGalleryPictures (*f.editor, "dev-panel-page-" + juce::String (page + 1)));
        f.editor->buttonClicked (&a.devNextButton());
    }
}
