/*
 * Builds the parts that text-input dialogs share: the constructor adds the header and message,
 * sets up the field, wires Return to onSubmit, adds both buttons and sets a default size last.
 * Placing the parts is left to the derived content.
 */
#include "TextInputContent.h"

#include "DialogChrome.h"

namespace OstDialog
{
namespace
{
    constexpr int contentWidth = 640;
    constexpr int contentHeight = 384;
    const juce::Colour fieldColour (0xff2d2d2d);
    const juce::Colour accentColour (0xffd368ac);
    const juce::Colour scrollTrackColour (0xff383838);

    void setUpField (OstDialogTextEditor& field, const juce::String& initialText)
    {
        field.setMultiLine (false, false);
        field.setReturnKeyStartsNewLine (false);
        // Escape and Return travel on to the dialog's host once the field has seen them, so that
        // Escape cancels the dialog while the field has the focus.
        field.setEscapeAndReturnKeysConsumed (false);
        // Set before the text, because the framework's editor applies this font to text added
        // afterwards.
        field.setFont (makeDialogFont());
        field.setText (initialText, true);
        field.setJustification (juce::Justification::centred);

        field.setColour (juce::TextEditor::backgroundColourId, fieldColour);
        field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        field.setColour (juce::TextEditor::highlightColourId, accentColour.withAlpha ((juce::uint8) 0x42));
        field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
        field.setColour (juce::CaretComponent::caretColourId, accentColour);
        field.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        field.setColour (juce::ScrollBar::trackColourId, scrollTrackColour);
    }
}

TextInputContent::TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText)
    : primaryButton ({}, makeDialogFont()),
      cancelButton ("CANCEL", makeDialogFont())
{
    addHeaderAndMessage (*this, brandLabel, titleLabel, messageLabel, title, message);

    setUpField (textEditor, initialText);
    addAndMakeVisible (textEditor);
    textEditor.onReturnPressed = [this]
    {
        // Tested at each press, not at construction, since onSubmit is assigned later; until then
        // Return submits nothing.
        if (onSubmit)
            onSubmit();
    };

    addDialogButton (*this, primaryButton, {});
    addDialogButton (*this, cancelButton, "CANCEL");

    // A virtual call made from this constructor does not reach a derived resized(). The derived
    // constructor has to set a different size or lay itself out, because setting the same 640 x
    // 384 again triggers no resized().
    setSize (contentWidth, contentHeight);
}
}
