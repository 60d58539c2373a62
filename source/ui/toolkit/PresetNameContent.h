#pragma once

#include "TextInputContent.h"

namespace OstDialog
{
/** The preset-name dialog: the text-input dialog at 640 x 224 with a "SAVE" button. */
class PresetNameContent : public TextInputContent
{
public:
    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& defaultName);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};
}
