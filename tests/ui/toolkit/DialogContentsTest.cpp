/*
 * Builds the confirmation and preset-name contents directly, without a dialog host, and checks
 * their captions, sizes and child bounds against pixel arithmetic. The constructors already do the
 * layout, so a test can read bounds at once; a later setSize lays the content out again.
 * Text-dependent expectations are computed from the same measuring calls and fonts as the contents
 * use, so they don't depend on exact glyph widths. The last test needs a real window, because its
 * key presses come through the X server and reach the field by keyboard focus.
 */
#include "ui/toolkit/ConfirmContent.h"
#include "ui/toolkit/DialogChrome.h"
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/PresetNameContent.h"

#include "support/MessagePump.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using namespace OstDialog;

namespace
{
    // Gives a message whose length is set by the word count, with spaces where it can wrap; a
    // count of 0 gives an empty string.
    juce::String words (int count)
    {
        juce::StringArray list;

        for (int i = 0; i < count; ++i)
            list.add ("preset");

        return list.joinIntoString (" ");
    }
}

TEST (DialogContents, ConfirmButtonsShowTheirCaptionsInUpperCaseCentredInTheRow)
{
    // An empty confirm caption falls back to OK, and an empty cancel caption leaves a single
    // button. The last row shows that the two rules are independent.
    const struct { const char* confirm; const char* cancel; const char* confirmShown; bool twoButtons; } cases[] = {
        { "",       "",       "OK",     false },
        { "OK",     "",       "OK",     false },
        { "Delete", "Cancel", "DELETE", true  },
        { "",       "Cancel", "OK",     true  },
    };

    for (const auto& c : cases)
    {
        ConfirmContent content ("Delete Preset", "Sure?", c.confirm, c.cancel);
        SCOPED_TRACE (juce::String (c.confirm) + "/" + c.cancel);

        EXPECT_EQ (content.confirmButton.getButtonText(), c.confirmShown);
        EXPECT_EQ (content.cancelButton.isVisible(), c.twoButtons);
        // A property that was never set reads as a void var, which converts to false, so this
        // fails if the button isn't marked.
        EXPECT_TRUE (content.confirmButton.getProperties()["isDialogButton"]);

        const auto& confirm = content.confirmButton.getBounds();
        EXPECT_EQ (confirm.getY(), content.getHeight() - 54);
        EXPECT_EQ (confirm.getWidth(), 128);

        if (c.twoButtons)
        {
            EXPECT_EQ (content.cancelButton.getButtonText(), juce::String (c.cancel).toUpperCase());
            // Two buttons of 128 with a gap of 20 make a group 276 wide. In 480 pixels it starts
            // at 102, and the cancel button at 102 + 148 = 250.
            EXPECT_EQ (confirm.getX(), (480 - 276) / 2);
            EXPECT_EQ (content.cancelButton.getX(), confirm.getX() + 148);
        }
        else
        {
            EXPECT_EQ (confirm.getCentreX(), 240);
        }
    }
}

TEST (DialogContents, ConfirmHeightFollowsTheMessageFrom180To360ThenScrolls)
{
    ConfirmContent oneLine ("Title", "We couldn't load this preset. Please try again.", "OK", "");
    EXPECT_EQ (oneLine.getWidth(), 480);
    // The text height plus 112 would be less than 180 here, so the minimum applies.
    EXPECT_EQ (oneLine.getHeight(), 180);
    EXPECT_FALSE (oneLine.messageLabel.isScrollable());

    ConfirmContent medium ("Title", words (80), "OK", "");
    EXPECT_GT (medium.getHeight(), 180);
    EXPECT_LT (medium.getHeight(), 360);
    // Between the limits the height is exactly the wrapped text at a width of 452 plus 112 for the
    // rest. The two checks above make sure that neither limit hides this sum.
    EXPECT_EQ (medium.getHeight(), medium.messageLabel.getTextHeightForWidth (452) + 112);
    EXPECT_FALSE (medium.messageLabel.isScrollable());

    ConfirmContent tall ("Title", words (400), "OK", "");
    EXPECT_EQ (tall.getHeight(), 360);
    // At the maximum the label keeps 360 - 112 = 248 pixels, and the longer text has to scroll
    // inside it.
    EXPECT_EQ (tall.messageLabel.getHeight(), 248);
    EXPECT_TRUE (tall.messageLabel.isScrollable());
}

TEST (DialogContents, HeaderGivesTheBrandItsTextWidthAndTheTitleTheRest)
{
    ConfirmContent content ("Overwrite Preset", "Message", "OK", "");
    const auto brandWidth = measureTextWidth (brandText, makeMontserratBoldFont (16.0f)) + 10;

    EXPECT_EQ (content.brandLabel.getBounds(), juce::Rectangle<int> (12, 6, brandWidth, 28));
    EXPECT_EQ (content.titleLabel.getBounds(), juce::Rectangle<int> (12 + brandWidth, 6, 480 - 24 - brandWidth, 28));

    // Narrower than the brand: the brand is cut to the row and the title gets nothing.
    content.setSize (60, 180);
    // The row is 60 - 24 = 36 pixels wide after the 12-pixel margins. The title's width must stop
    // at 0 and not go negative.
    EXPECT_EQ (content.brandLabel.getWidth(), 36);
    EXPECT_EQ (content.titleLabel.getWidth(), 0);
}

TEST (DialogContents, MeasuredTextWidthLeavesOutspaces)
{
    const auto font = makeMontserratFont (16.0f);

    EXPECT_EQ (measureTextWidth ({}, font), 0);
    EXPECT_GT (measureTextWidth ("Ostrel", font), 30);
    EXPECT_EQ (measureTextWidth ("  Ostrel  ", font), measureTextWidth ("Ostrel", font));
    // Spaces inside the text count towards the width; the line above shows that those at its ends
    // don't.
    EXPECT_GT (measureTextWidth ("Ostrel  |", font), measureTextWidth ("Ostrel", font));
}

TEST (DialogContents, PresetNameFormCentresMessageFieldAndButtons)
{
    PresetNameContent content ("Save Preset", "Enter a name for the new preset", "My Preset");

    EXPECT_EQ (content.getWidth(), 640);
    EXPECT_EQ (content.getHeight(), 224);
    EXPECT_EQ (content.primaryButton.getButtonText(), "SAVE");
    EXPECT_EQ (content.cancelButton.getButtonText(), "CANCEL");
    EXPECT_EQ (content.textEditor.getText(), "My Preset");
    EXPECT_FALSE (content.textEditor.isMultiLine());

    EXPECT_EQ (content.primaryButton.getBounds(), juce::Rectangle<int> ((640 - 276) / 2, 170, 128, 32));
    EXPECT_EQ (content.cancelButton.getX(), content.primaryButton.getX() + 148);

    // A one-line message: band 36, centred with the field in the free space under the 48-pixel header.
    const auto gap = (224 - 54 - 48 - 36 - 40) / 2;
    // The gap is 46 / 2 = 23, which puts the label at y 77 and the field at y 115. The field ends
    // at 147, above the buttons at 170.
    EXPECT_EQ (content.messageLabel.getBounds(), juce::Rectangle<int> (12, 48 + 6 + gap, 616, 24));
    EXPECT_EQ (content.textEditor.getBounds(), juce::Rectangle<int> (24, 48 + 8 + gap + 36, 592, 32));
    EXPECT_LT (content.textEditor.getBottom(), content.primaryButton.getY());
}

TEST (DialogContents, ReturnInTheNameFieldSubmitsOnlyWhenSomeoneListens)
{
    PresetNameContent content ("Save Preset", "Enter a name for the new preset", "My Preset");
    TestSupport::TestWindow window (content);
    ASSERT_TRUE (window.waitUntilReady());

    auto& field = content.textEditor;
    field.grabKeyboardFocus();
    field.moveCaretToEnd();

    // Return, then a letter: once the letter is in, the Return has been handled.
    ASSERT_TRUE (TestSupport::XInput::key ("Return") && TestSupport::XInput::key ("x"));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&field] { return field.getText().endsWith ("x"); }));
    EXPECT_EQ (field.getText(), "My Presetx");

    int submits = 0;
    // The handler is set while the field already has focus, so it must be looked up when Return
    // arrives.
    content.onSubmit = [&submits] { ++submits; };
    ASSERT_TRUE (TestSupport::XInput::key ("Return"));
    EXPECT_TRUE (TestSupport::pumpMessagesUntil ([&submits] { return submits > 0; }));
    EXPECT_EQ (submits, 1);
    EXPECT_EQ (field.getText(), "My Presetx");
}
