#pragma once

#include "OstGlobalLNF.h"

/** The look-and-feel of the in-editor dialogs: rounded text fields with a white outline while they
    hold the keyboard focus, and no window frames. Each dialog content owns one. Message thread.
*/
class OstDialogLookAndFeel : public OstGlobalLNF
{
public:
    OstDialogLookAndFeel() = default;

    /** Fills the field's rounded body (radius 12) in its background colour. */
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    /** A 2-pixel white rounded outline while the field, or a component inside it, has the focus. */
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override {}
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int,
                                     const juce::Image*, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstDialogLookAndFeel)
};
