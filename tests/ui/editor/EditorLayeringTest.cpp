#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    int depthOf (juce::Component& parent, juce::Component& child) { return parent.getIndexOfChildComponent (&child); }

    /** A stand-in for a dialog host: a child of the editor, registered and unregistered by hand. */
    struct FakeDialogHost
    {
        explicit FakeDialogHost (TorvelAudioProcessorEditor& e) : editor (e)
        {
            editor.addAndMakeVisible (*host);
            editor.registerDialog (host.get());
        }

        void close()
        {
            editor.removeChildComponent (host.get());
            editor.unregisterDialog (host.get());
        }

        TorvelAudioProcessorEditor& editor;
        std::unique_ptr<juce::Component> host = std::make_unique<juce::Component>();
    };
}

TEST (EditorLayering, LayersStackInTheirFixedOrder)
{
    EditorFixture f;
    auto& a = f.access;
    auto& e = *f.editor;

    // A flash and the info panel's own trip to the front, then the fixed order again.
    e.buttonClicked (&a.kneeButton());
    e.buttonClicked (&a.bypassButton());
    e.handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);

    juce::Component* const order[] = {
        &a.modBackground(), &a.grMeter(), &a.peakMeter(), &a.bypassDim(), &a.helpPanel(), &a.infoPanel(),
        &a.devPanel(), &a.prevPresetButton(), &a.nextPresetButton(), &a.presetDisplay(), &a.stateAButton(),
        &a.stateBButton(), &a.panelToggleButton(), &a.bypassButton(), &a.presetHighlight(), &a.buttonHighlight(),
        &a.stateHighlight(),
    };

    EXPECT_EQ (depthOf (e, a.modBackground()), 0);

    for (size_t i = 1; i < std::size (order); ++i)
        EXPECT_LT (depthOf (e, *order[i - 1]), depthOf (e, *order[i])) << "layer " << i;

    EXPECT_EQ (e.getChildren().getLast(), &a.stateHighlight());
}

TEST (EditorLayering, DialogsStackOverEverythingAndCloseThePresetMenu)
{
    EditorFixture f;
    auto& a = f.access;
    auto& e = *f.editor;

    e.handleCommandMessage (TorvelAudioProcessorEditor::cmdOpenPresetMenu);
    ASSERT_NE (a.presetMenu(), nullptr);

    FakeDialogHost first (e);
    EXPECT_EQ (a.presetMenu(), nullptr);
    EXPECT_FALSE ((bool) a.presetDisplay().getProperties()["menuHoverLock"]);
    EXPECT_EQ (first.host->getBounds(), e.getLocalBounds());

    FakeDialogHost second (e);
    EXPECT_EQ (a.dialogCount(), 2);
    EXPECT_EQ (a.topDialog(), second.host.get());
    EXPECT_EQ (e.getChildren().getLast(), second.host.get());

    // The order is restored with the dialog still on top.
    e.refreshOverlayOrder();
    EXPECT_EQ (e.getChildren().getLast(), second.host.get());

    first.close();
    EXPECT_EQ (a.dialogCount(), 1);
    EXPECT_EQ (a.topDialog(), second.host.get());

    // A host deleted behind the editor's back leaves the stack with the next removal.
    e.removeChildComponent (second.host.get());
    second.host.reset();
    FakeDialogHost third (e);
    third.close();
    EXPECT_EQ (a.dialogCount(), 0);
    EXPECT_EQ (a.topDialog(), nullptr);
}

TEST (EditorLayering, TheBypassDimMakesWayForADialogAndComesBackAfterIt)
{
    EditorFixture f;
    auto& a = f.access;
    auto& dim = a.bypassDim();

    f.setRaw (ParamIds::bypass, 1.0f);
    a.handleAsyncUpdate();
    ASSERT_TRUE (dim.isVisible());

    FakeDialogHost dialog (*f.editor);
    EXPECT_FALSE (dim.isVisible());
    EXPECT_FLOAT_EQ (dim.getAlpha(), 0.0f);

    // Automation while the dialog is open does not bring it back either.
    f.setRaw (ParamIds::bypass, 0.0f);
    f.setRaw (ParamIds::bypass, 1.0f);
    a.handleAsyncUpdate();
    EXPECT_FALSE (dim.isVisible());

    dialog.close();
    EXPECT_TRUE (a.pollPending());
    a.handleAsyncUpdate();
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&] { return dim.isVisible() && dim.getAlpha() >= 0.79f; }));

    // Not bypassed, a closing dialog leaves the editor bright.
    f.setRaw (ParamIds::bypass, 0.0f);
    FakeDialogHost another (*f.editor);
    another.close();
    a.handleAsyncUpdate();
    EXPECT_FALSE (dim.isVisible());
}

TEST (EditorLayering, AClosedMenuIsForgottenAndReleasesThePresetBar)
{
    EditorFixture f;
    auto& a = f.access;

    f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdOpenPresetMenu);
    auto* menu = a.presetMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_TRUE ((bool) a.presetDisplay().getProperties()["menuHoverLock"]);

    // Dismissed by the framework (a click outside, Escape): the box deletes itself.
    menu->dismiss();
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.presetMenu() == nullptr; }));
    EXPECT_FALSE ((bool) a.presetDisplay().getProperties()["menuHoverLock"]);
    EXPECT_FALSE ((bool) a.nextPresetButton().getProperties()["menuHoverLock"]);
}

TEST (EditorLayering, TheLogoOpensTheHelpPanelAndAClickElsewhereClosesIt)
{
    EditorFixture f;
    auto& a = f.access;
    TestSupport::TestWindow window (*f.editor);
    ASSERT_TRUE (window.waitUntilReady());
    auto& help = a.helpPanel();

    const auto clickAt = [] (const juce::Component& component, juce::Point<int> point)
    {
        return TestSupport::XInput::moveTo (component, point) && TestSupport::XInput::click();
    };
    const auto shown = [&] { return help.isVisible() && help.getAlpha() >= 1.0f; };
    const auto gone = [&] { return ! help.isVisible(); };

    ASSERT_TRUE (clickAt (a.logoHitArea(), { 64, 32 }));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil (shown));

    // Clicks on the panel, its buttons' surroundings included, keep it.
    ASSERT_TRUE (clickAt (help, { 20, 20 }));
    ASSERT_TRUE (clickAt (help, { 120, 280 }));
    EXPECT_TRUE (shown());

    // A click on the bare background closes it, and so does one on a control.
    ASSERT_TRUE (clickAt (*f.editor, { 20, 460 }));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil (gone));

    ASSERT_TRUE (clickAt (a.logoHitArea(), { 10, 10 }));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil (shown));
    ASSERT_TRUE (clickAt (a.thresholdFader(), { 40, 20 }));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil (gone));

    // The logo closes what it opened.
    ASSERT_TRUE (clickAt (a.logoHitArea(), { 100, 50 }));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil (shown));
    ASSERT_TRUE (clickAt (a.logoHitArea(), { 100, 50 }));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil (gone));
    EXPECT_FALSE (a.infoPanel().isVisible());
}
