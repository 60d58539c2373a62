/*
 * Draws a dialog text field as two shapes with the same corner radius: a body in the editor's own
 * background colour and, only with keyboard focus, a white outline that follows the body's edge.
 */
#include "OstDialogLookAndFeel.h"

namespace
{
    constexpr float fieldCornerRadius = 12.0f;
    constexpr float focusOutlineWidth = 2.0f;
}

void OstDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, fieldCornerRadius);
}

void OstDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.hasKeyboardFocus (true))
        return;

    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, fieldCornerRadius, focusOutlineWidth);
}
