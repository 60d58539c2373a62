/*
 * Turns knob and fader values into display text and typed text back into values. The parsers trim
 * their input and return the current value when nothing usable is left, so a typing error changes
 * nothing. Both percent parsers share one reader; the ratio side works on indices 0 to 7.
 */
#include "KnobValueTexts.h"

#include "processor/ParameterIds.h"

#include <cmath>

namespace KnobValueTexts
{
namespace
{
    constexpr const char* ratioNames[] { "1.5:1", "2:1", "4:1", "6:1", "8:1", "12:1", "20:1", "SMASH" };
    constexpr int smashIndex = 7;
    constexpr double ratioTieTolerance = 1e-12;

    std::optional<double> readPercent (const juce::String& text)
    {
        auto trimmed = text.trim();

        // A space before the sign is dropped too: "40 %" becomes "40".
        if (trimmed.endsWithChar ('%'))
            trimmed = trimmed.dropLastCharacters (1).trim();

        return readPlainNumber (trimmed);
    }
}

juce::String attackText (double milliseconds)
{
    return juce::String (milliseconds, 1) + "ms";
}

juce::String releaseText (double milliseconds)
{
    return juce::String (juce::roundToInt (milliseconds)) + "ms";
}

juce::String ratioText (double index)
{
    const auto i = juce::jlimit (0, smashIndex, (int) std::round (index));
    return ratioNames[i];
}

juce::String percentText (double percent)
{
    return juce::String (juce::roundToInt (percent)) + "%";
}

juce::String unitPercentText (double unit)
{
    return percentText (unit * 100.0);
}

double percentParser (const juce::String& text, double current)
{
    if (text.trim().isEmpty())
        return current;

    if (const auto value = readPercent (text))
        return juce::jlimit (0.0, 100.0, *value);

    return current;
}

double unitPercentParser (const juce::String& text, double current)
{
    if (text.trim().isEmpty())
        return current;

    if (const auto value = readPercent (text))
        return juce::jlimit (0.0, 100.0, *value) / 100.0;

    return current;
}

double ratioParser (const juce::String& text, double current)
{
    const auto upper = text.trim().toUpperCase();

    if (upper.isEmpty())
        return current;

    if (upper == "SMASH" || upper == "ALL")
        return smashIndex;

    auto number = (upper.containsChar (':') ? upper.upToFirstOccurrenceOf (":", false, false) : upper).trim();

    // ":4" has nothing before the colon; the whole text is put back and its ":" then fails the
    // digit check, which keeps the current value.
    if (number.isEmpty())
        number = upper;

    int digits = 0, points = 0;

    for (auto c : number)
    {
        if (juce::CharacterFunctions::isDigit (c))
            ++digits;
        else if (c == '.')
            ++points;
        else
            return current;
    }

    if (digits == 0 || points > 1)
        return current;

    const auto ratio = number.getDoubleValue();
    int best = 0;

    // A later ratio must be closer by more than the tolerance, so a tie stays with the earlier
    // one: 3 is 1 away from both 2:1 and 4:1 and gives index 1.
    for (int i = 1; i < smashIndex; ++i)
        if (std::abs (ratio - ParamIds::ratioValues[(size_t) i])
                < std::abs (ratio - ParamIds::ratioValues[(size_t) best]) - ratioTieTolerance)
            best = i;

    return best;
}
}
