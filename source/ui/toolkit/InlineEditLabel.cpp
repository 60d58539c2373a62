/*
 * Builds the text editor that a double-click opens inside a slider, styled to look like the
 * painted value, with no box, outline or scrollbars around it.
 */
#include "InlineEditLabel.h"

InteractiveSlider::InlineEditLabel::InlineEditLabel (juce::Colour colour, float height, bool isBold, bool isJost)
    : textColour (colour), fontHeight (height), bold (isBold), jost (isJost)
{
}

juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    // The label that asked for the editor takes ownership of the returned object.
    auto* editor = new juce::TextEditor ({}, 0);
    editor->setOpaque (false);

    for (int id : std::initializer_list<int> { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        editor->setColour (id, juce::Colours::transparentBlack);

    // The highlight is transparent and selected text keeps the normal colour, so a selection does
    // not show.
    for (int id : std::initializer_list<int> { juce::TextEditor::textColourId, juce::TextEditor::highlightedTextColourId,
                     juce::CaretComponent::caretColourId })
        editor->setColour (id, textColour);

    editor->setJustification (juce::Justification::centred);
    editor->setFont (makeValueFont (fontHeight, bold, jost));
    editor->setMultiLine (false);
    editor->setSelectAllWhenFocused (false);
    editor->setScrollbarsShown (false);
    editor->setReturnKeyStartsNewLine (false);
    // An empty border leaves the whole label height to the text.
    editor->setBorder ({});
    // The slider shows the caret once it has placed the editor.
    editor->setCaretVisible (false);
    return editor;
}
