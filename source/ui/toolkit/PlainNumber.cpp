/*
 * Scans the trimmed text for characters a plain number may not hold, then lets JUCE convert what
 * passed.
 */
#include "PlainNumber.h"

#include <cmath>

std::optional<double> readPlainNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    bool digit = false, point = false, comma = false;

    for (int i = 0; i < trimmed.length(); ++i)
    {
        const auto c = trimmed[i];

        if (juce::CharacterFunctions::isDigit (c))
            digit = true;
        else if (c == '.' && ! point)
            point = true;
        else if (c == ',' && ! comma)
            comma = true;
        else if (! ((c == '+' || c == '-') && i == 0))
            return std::nullopt;
    }

    // Rejects a lone "+" or ".", and "1,234.5", which uses both separators.
    if (! digit || (point && comma))
        return std::nullopt;

    const auto parsed = trimmed.replaceCharacter (',', '.').getDoubleValue();

    // A long enough run of digits overflows to infinity.
    if (! std::isfinite (parsed))
        return std::nullopt;

    return parsed;
}
