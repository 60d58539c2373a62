#pragma once

#include "InteractiveSlider.h"

/** The in-place value field of an InteractiveSlider without a linked caption: a transparent label
    whose editor takes the slider's text colour and value font. Message thread only.
*/
class InteractiveSlider::InlineEditLabel : public juce::Label
{
public:
    /** The editor's look, copied from the slider when the label is made. */
    InlineEditLabel (juce::Colour textColour, float fontHeight, bool bold, bool jost);

    juce::TextEditor* createEditorComponent() override;

private:
    juce::Colour textColour;
    float fontHeight;
    bool bold;
    bool jost;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineEditLabel)
};
