#pragma once

#include <juce_core/juce_core.h>

/** Value-to-text and text-to-value conversions of the host parameters.

    Hosts and the parameter attachments call these through each parameter's getText and
    getValueForText; values are in the parameter's real units. None of them fails: an unreadable
    text reads as 0 (or false), which the parameter's range then clamps.
*/
namespace ParameterText
{
    juce::String gainToText (float value, int maximumLength);
    juce::String attackToText (float value, int maximumLength);
    juce::String releaseToText (float value, int maximumLength);
    juce::String unitPercentToText (float value, int maximumLength);
    juce::String percentToText (float value, int maximumLength);
    juce::String sidechainHpfToText (float value, int maximumLength);
    juce::String onOffToText (bool value, int maximumLength);
    juce::String channelModeToText (bool value, int maximumLength);

    float gainFromText (const juce::String& text);
    float attackFromText (const juce::String& text);
    float releaseFromText (const juce::String& text);
    float unitPercentFromText (const juce::String& text);
    float percentFromText (const juce::String& text);
    float sidechainHpfFromText (const juce::String& text);
    bool onOffFromText (const juce::String& text);
    bool channelModeFromText (const juce::String& text);

    /** Reads a typed number: trims, drops one trailing unit marker ("%", or "db", "ms", "khz" (x1000),
        "hz", "sec", "s", "x" in any case), then accepts only an optional leading sign, digits and one
        decimal point. Anything else gives 0. */
    float parseValueText (const juce::String& text);
}
