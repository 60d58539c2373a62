/*
 * Converts parameter values to display text and typed text back to values. The numeric readers
 * share parseValueText, which strips a unit and accepts only plain decimals; some wrappers then
 * scale or clamp the number. The two directions have to be changed together, so that a displayed
 * text typed back in gives the same setting, up to rounding.
 */
#include "ParameterText.h"

#include <cmath>
#include <cstring>

namespace ParameterText
{
namespace
{
    juce::String twoDecimals (float value)
    {
        auto text = juce::String (static_cast<double> (value), 2);
        // Small negative values such as -0.001 round to "-0.00"; the sign is dropped so that zero
        // has one spelling.
        return text == "-0.00" ? juce::String ("0.00") : text;
    }

    bool isStrictDecimal (const juce::String& text)
    {
        if (text.isEmpty())
            return false;

        bool seenPoint = false;

        for (int i = 0; i < text.length(); ++i)
        {
            const auto c = text[i];

            if (juce::CharacterFunctions::isDigit (c))
                continue;

            if ((c == '+' || c == '-') && i == 0)
                continue;

            if (c == '.' && ! seenPoint)
            {
                seenPoint = true;
                continue;
            }

            return false;
        }

        return true;
    }
}

juce::String gainToText (float value, int)        { return twoDecimals (value) + " dB"; }
juce::String attackToText (float value, int)      { return twoDecimals (value) + " ms"; }
juce::String releaseToText (float value, int)     { return juce::String (juce::roundToInt (value)) + " ms"; }

juce::String unitPercentToText (float value, int)
{
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 1.0f, value) * 100.0f)) + "%";
}

juce::String percentToText (float value, int)
{
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 100.0f, value))) + "%";
}

juce::String sidechainHpfToText (float value, int)
{
    const auto index = juce::roundToInt (value);
    // Step 1 reads "10 Hz" and step 241 reads "250 Hz".
    return index >= 1 ? juce::String (juce::jmin (index, 241) + 9) + " Hz" : juce::String ("Off");
}

juce::String onOffToText (bool value, int)        { return value ? "On" : "Off"; }
juce::String channelModeToText (bool value, int)  { return value ? "Dual Mono" : "Stereo"; }

float gainFromText (const juce::String& text)     { return parseValueText (text); }
float attackFromText (const juce::String& text)   { return parseValueText (text); }
float releaseFromText (const juce::String& text)  { return parseValueText (text); }

float unitPercentFromText (const juce::String& text)
{
    // The number counts as a percentage with or without the sign, so "50" gives 0.5 and "0.5"
    // gives 0.005.
    return juce::jlimit (0.0f, 1.0f, parseValueText (text) / 100.0f);
}

float percentFromText (const juce::String& text)
{
    return juce::jlimit (0.0f, 100.0f, parseValueText (text));
}

float sidechainHpfFromText (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.equalsIgnoreCase ("off"))
        return 0.0f;

    // Undoes the offset of 9: 80 Hz gives step 71, and more than 250 Hz stops at step 241. Less
    // than 10 Hz turns the filter off, as does unreadable text, which parses as 0.
    const auto hz = juce::roundToInt (parseValueText (trimmed));
    return hz >= 10 ? static_cast<float> (juce::jmin (hz - 9, 241)) : 0.0f;
}

bool onOffFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.equalsIgnoreCase ("on") || trimmed.equalsIgnoreCase ("true") || trimmed == "1";
}

bool channelModeFromText (const juce::String& text)
{
    // Either word is enough, so "mono" alone selects dual mono; other text means stereo.
    return text.containsIgnoreCase ("dual") || text.containsIgnoreCase ("mono");
}

float parseValueText (const juce::String& input)
{
    auto text = input.trim();

    if (text.endsWithChar ('%'))
    {
        text = text.dropLastCharacters (1).trim();
    }
    else
    {
        // Longer markers first where one ends another ("khz" before "hz", "ms" and "sec" before "s").
        static const char* const units[] { "db", "ms", "khz", "hz", "sec", "s", "x" };

        for (auto* unit : units)
        {
            if (! text.endsWithIgnoreCase (unit))
                continue;

            text = text.dropLastCharacters ((int) std::strlen (unit)).trim();

            // The result goes back into text because the check and the final read below work on
            // text: "1.5 kHz" becomes 1500.
            if (juce::String (unit) == "khz")
                text = juce::String (text.getDoubleValue() * 1000.0);

            // One marker at most is removed, so "5 ms ms" still holds letters and reads as 0.
            break;
        }
    }

    // The strict check lets a lone sign or point through, hence the separate test for a digit. A
    // decimal comma, as in "1,5", is refused.
    if (! isStrictDecimal (text) || ! text.containsAnyOf ("0123456789"))
        return 0.0f;

    const auto value = text.getDoubleValue();
    return std::isfinite (value) ? static_cast<float> (value) : 0.0f;
}
}
