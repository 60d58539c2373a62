/*
 * Checks how a dialog text field is painted with and without the keyboard focus. Focus needs a
 * real window, so the fields are shown in one, the focus is moved between two components, and
 * pixels of the field are read after each move.
 */
#include "ui/toolkit/OstDialogLookAndFeel.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;

    const juce::Colour fieldBackground { 0xFF2D2D2Du };

    // A dialog's text field beside another control that can take the focus from it.
    struct DialogFields : juce::Component
    {
        DialogFields()
        {
            setSize (300, 100);
            field.setLookAndFeel (&lookAndFeel);
            field.setColour (juce::TextEditor::backgroundColourId, fieldBackground);
            addAndMakeVisible (field);
            addAndMakeVisible (other);
            field.setBounds (20, 20, 200, 40);
            other.setBounds (240, 20, 40, 40);
            other.setWantsKeyboardFocus (true);
        }

        ~DialogFields() override { field.setLookAndFeel (nullptr); }

        // Declared before the field, so it is destroyed after the component that uses it.
        OstDialogLookAndFeel lookAndFeel;
        juce::TextEditor field;
        juce::Component other;
    };
}

TEST (OstDialogLookAndFeel, TextFieldIsARoundedBodyWithAWhiteOutlineOnlyWhileItHoldsTheFocus)
{
    DialogFields fields;
    TestWindow window (fields);
    ASSERT_TRUE (window.waitUntilReady());

    // Takes a new snapshot at each call. x = 100 is the middle of the 200-pixel top edge, well
    // clear of the rounded corners.
    auto topEdge = [&] { return snapshot (fields.field).getPixelAt (100, 0); };

    fields.field.grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fields.field.hasKeyboardFocus (true); }));
    fields.field.repaint();
    EXPECT_EQ (topEdge(), juce::Colours::white);

    fields.other.grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! fields.field.hasKeyboardFocus (true); }));
    // The same pixel now shows the body colour, so the body reaches the edge when there is no
    // outline.
    EXPECT_EQ (topEdge(), fieldBackground);

    // Corner radius 12: the field's corner pixel stays clear.
    const auto picture = snapshot (fields.field);
    EXPECT_EQ (picture.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (picture.getPixelAt (100, 20), fieldBackground);
}
