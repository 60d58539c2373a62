/*
 * Covers measuring, scrolling and wheel handling of a message label. Heights are compared with
 * that of a single line instead of fixed pixel counts, so the checks tolerate small font
 * differences. The wheel test sends real X events to a window, with a parent component that counts
 * the wheel moves reaching it.
 */
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/ModalMessageLabel.h"

#include "support/MessagePump.h"
#include "support/PressCounter.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using Ostrel::ui::ModalMessageLabel;

namespace
{
    // The space at the end keeps repeated copies apart, so lines can wrap between them.
    const juce::String paragraph ("We couldn't save your preset. Please try again. ");

    juce::String repeated (const juce::String& text, int times)
    {
        juce::String result;

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }

    /** A label in a parent that counts the wheel events passed on to it. */
    struct WheelCountingParent : juce::Component
    {
        WheelCountingParent()
        {
            setSize (420, 120);
            label.setFont (makeMontserratFont (16.0f));
            label.setColour (juce::Label::textColourId, juce::Colours::white);
            addAndMakeVisible (label);
            label.setBounds (10, 10, 400, 100);
        }

        // Counts and stops here, without handing the event further up.
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelEventsPassedOn; }

        ModalMessageLabel label;
        int wheelEventsPassedOn = 0;
    };
}

TEST (ModalMessageLabel, TextHeightGrowsWithTheWrappedLinesAndBreaksInsideLongWords)
{
    ModalMessageLabel label;
    label.setFont (makeMontserratFont (16.0f));

    label.setText ("OK", juce::dontSendNotification);
    // The limits leave room for a little padding around 16-pixel text, but not for a second line.
    const auto oneLine = label.getTextHeightForWidth (452);
    EXPECT_GT (oneLine, 16);
    EXPECT_LT (oneLine, 2 * 16 + 4);

    label.setText (repeated (paragraph, 6), juce::dontSendNotification);
    // Taking 4 off the single-line height discounts padding that does not repeat with each line,
    // so the multiple stands for lines of text.
    EXPECT_GT (label.getTextHeightForWidth (452), 3 * (oneLine - 4));
    EXPECT_GT (label.getTextHeightForWidth (200), label.getTextHeightForWidth (452));

    // One 600-character word: without breaks inside it, it would stay one line.
    label.setText ("\"" + repeated ("W", 600) + "\" already exists. Overwrite it?", juce::dontSendNotification);
    EXPECT_GT (label.getTextHeightForWidth (452), 15 * (oneLine - 4));
}

TEST (ModalMessageLabel, ScrollBarShowsOnlyWhenTheTextIsTallerThanTheLabel)
{
    ModalMessageLabel label;
    label.setFont (makeMontserratFont (16.0f));
    label.setSize (400, 100);

    label.setText ("One line", juce::sendNotificationSync);
    EXPECT_FALSE (label.isScrollable());

    label.setText (repeated (paragraph, 12), juce::sendNotificationSync);
    EXPECT_TRUE (label.isScrollable());

    // Exactly as tall as the text needs: no scroll bar.
    label.setSize (400, label.getTextHeightForWidth (400));
    EXPECT_FALSE (label.isScrollable());
    // One pixel less than the needed height is enough to bring the bar back, which fixes the limit
    // from both sides.
    label.setSize (400, label.getTextHeightForWidth (400) - 1);
    EXPECT_TRUE (label.isScrollable());
}

TEST (ModalMessageLabel, WheelScrollsALongMessageAndNewTextReturnsToTheTop)
{
    WheelCountingParent parent;
    auto& label = parent.label;
    label.setText (repeated (paragraph, 20), juce::sendNotificationSync);
    ASSERT_TRUE (label.isScrollable());

    TestSupport::TestWindow window (parent);
    ASSERT_TRUE (window.waitUntilReady());
    ASSERT_TRUE (TestSupport::XInput::moveTo (label, label.getLocalBounds().getCentre()));

    // X11 reports a wheel turned down as button 5, so this is three notches down.
    ASSERT_TRUE (TestSupport::XInput::click (5, 3));
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return label.getScrollPosition() > 0.0; }));
    EXPECT_EQ (parent.wheelEventsPassedOn, 0);

    // Nineteen copies still overflow the label, as twelve do at this size, so the position returns
    // to 0 because the text is new and not because there is nothing to scroll.
    label.setText (repeated (paragraph, 19), juce::sendNotificationSync);
    EXPECT_EQ (label.getScrollPosition(), 0.0);

    // A message that fits ignores the wheel and keeps it from the parent too.
    label.setText ("Short", juce::sendNotificationSync);
    ASSERT_FALSE (label.isScrollable());
    ASSERT_TRUE (TestSupport::XInput::click (5, 2));
    // Checking at once would prove nothing, as the wheel events may still be queued. The ordinary
    // click is sent after them, so once it is counted they have been delivered too.
    TestSupport::PressCounter presses (label);
    ASSERT_TRUE (TestSupport::XInput::click());
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&presses] { return presses.getPresses() > 0; }));
    EXPECT_EQ (label.getScrollPosition(), 0.0);
    EXPECT_EQ (parent.wheelEventsPassedOn, 0);
}
