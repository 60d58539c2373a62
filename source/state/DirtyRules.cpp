/*
 * Decides whether two values of a parameter are equal at the resolution its rule gives. A
 * normalised value is converted to real units, snapped to the display step and converted back; the
 * comparison then turns both values into keys and tests those for equality. The rules table holds
 * the step and the kind of key for each listed id, and other ids fall back to untrackedRule. The
 * remaining functions read a parameter's value out of state XML and write baselines as text.
 */
#include "DirtyRules.h"

#include "PresetDocument.h"
#include "StateTreeHelpers.h"
#include "processor/ParameterIds.h"

#include <cmath>

namespace
{
    /** How the comparison key of an id is formed from its real value. */
    enum class Key
    {
        hundredths,    // nearbyint (x * 100) / 100
        tenths,        // nearbyint (x * 10) / 10
        whole,         // x rounded to an integer
        percent,       // x * 100 rounded to an integer
        ratioIndex,    // x rounded half away from zero, clamped to the eight choices
        sidechainHz    // the high-pass frequency in Hz, or -1 for "Off"
    };

    struct Rule
    {
        const char* id;
        double displayStep; // 0: no step
        Key key;
    };

    // Rows are found by id, so their order does not matter. A parameter without a row is compared
    // in hundredths and has no display step.
    constexpr Rule rules[] {
        { ParamIds::inputGain,       0.0,  Key::hundredths },
        { ParamIds::outputGain,      0.0,  Key::hundredths },
        { ParamIds::attack,          0.1,  Key::tenths },
        { ParamIds::release,         1.0,  Key::whole },
        { ParamIds::threshold,       0.0,  Key::hundredths },
        { ParamIds::ratio,           0.0,  Key::ratioIndex },
        { ParamIds::evenSaturation,  1.0,  Key::whole },
        { ParamIds::oddSaturation,   1.0,  Key::whole },
        { ParamIds::releaseShape,    0.01, Key::percent },
        { ParamIds::mix,             0.01, Key::percent },
        { ParamIds::dualMono,        0.0,  Key::whole },
        { ParamIds::mode,            0.0,  Key::whole },
        { ParamIds::safeLimiterMode, 0.0,  Key::whole },
        { ParamIds::sidechainHpf,    1.0,  Key::sidechainHz },
        { ParamIds::sidechainLpf,    0.0,  Key::hundredths },
        { ParamIds::inputTrafo,      0.0,  Key::whole },
        { ParamIds::outputTrafo,     0.0,  Key::whole },
    };

    constexpr Rule untrackedRule { "", 0.0, Key::hundredths };

    const Rule& ruleFor (const juce::String& id) noexcept
    {
        for (const auto& rule : rules)
            if (id == rule.id)
                return rule;

        return untrackedRule;
    }

    constexpr long long lastRatioIndex = 7;
    constexpr int highestSidechainIndex = 241;
    constexpr int sidechainIndexToHz = 9;
    constexpr double sidechainOffKey = -1.0;
    constexpr float unknownIdTolerance = 1.0e-6f;
    constexpr int baselineDecimals = 9;

    // std::nearbyint uses the current rounding mode, which is ties-to-even unless someone changed it.
    double roundHalfEven (double x) noexcept { return std::nearbyint (x); }
}

double roundToStep (double value, double step)
{
    if (! std::isfinite (value) || ! std::isfinite (step) || step <= 0.0)
        return value;

    // std::round sends halves away from zero: with a step of 1, 2.5 gives 3 and -2.5 gives -3,
    // whereas roundHalfEven gives 2 and -2 in the default rounding mode.
    return std::round (value / step) * step;
}

// Values that round to the same whole number pass through the same final arithmetic, so their keys
// are identical doubles and valuesMatchForDirty can compare them with ==.
double quantiseForCompare (const juce::String& id, double x)
{
    switch (ruleFor (id).key)
    {
        case Key::tenths:     return roundHalfEven (x * 10.0) / 10.0;
        case Key::whole:      return roundHalfEven (x);
        case Key::percent:    return roundHalfEven (x * 100.0);
        // The clamp keeps the key a valid choice index: 7.6 rounds to 8 and gives 7.
        case Key::ratioIndex: return (double) juce::jlimit (0LL, lastRatioIndex, std::llround (x));
        case Key::sidechainHz:
        {
            // The real value is a choice index, not a frequency. Index 0 gives the key -1, index 1
            // gives 10, and 241 or more gives 250.
            const auto index = roundHalfEven (x);
            return index <= 0.0 ? sidechainOffKey
                                : juce::jmin (index, (double) highestSidechainIndex) + sidechainIndexToHz;
        }
        case Key::hundredths:
        default:              return roundHalfEven (x * 100.0) / 100.0;
    }
}

float snapNormalisedToDisplayStep (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, float normalised)
{
    const auto v = juce::jlimit (0.0f, 1.0f, normalised);
    const auto* parameter = tree.getParameter (id);

    if (parameter == nullptr)
        return v;

    const auto step = ruleFor (id).displayStep;

    if (step <= 0.0)
        return v;

    const auto& range = parameter->getNormalisableRange();
    // Clamped because the nearest step can lie outside the range: with an end of 10.5 and a step
    // of 1, 10.5 rounds to 11 and is brought back to 10.5.
    const auto snapped = juce::jlimit ((double) range.start, (double) range.end,
                                       roundToStep ((double) range.convertFrom0to1 (v), step));
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 ((float) snapped));
}

bool valuesMatchForDirty (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, float a, float b)
{
    if (const auto* parameter = tree.getParameter (id))
    {
        const auto& range = parameter->getNormalisableRange();
        return quantiseForCompare (id, (double) range.convertFrom0to1 (a))
               == quantiseForCompare (id, (double) range.convertFrom0to1 (b));
    }

    // Without a parameter there is no range to convert with, so the normalised values are compared
    // directly.
    return std::abs (a - b) <= unknownIdTolerance;
}

namespace
{
    // A rejected result ends the whole search at a matching element that cannot be used, while
    // notFound lets it go on to the next sibling.
    enum class Search { notFound, found, rejected };

    // The first PARAM of the id decides, so a later one is never consulted when it is unreadable.
    Search searchParamValue (const juce::XmlElement& element, const juce::String& id, float& out,
                             const juce::RangedAudioParameter* parameter)
    {
        if (element.getTagName() == StateIds::paramType && element.hasAttribute (StateIds::idProperty)
            && element.getStringAttribute (StateIds::idProperty) == id)
        {
            double value = 0.0;

            // Rejection leaves out untouched; baselineFromStoredState then uses the parameter's
            // default.
            if (parameter == nullptr || ! parseStrictNumber (element.getStringAttribute (StateIds::valueProperty), value))
                return Search::rejected;

            // The attribute holds a value in real units, which is snapped to the range before it
            // is normalised.
            out = parameter->convertTo0to1 (snapToParamRange (*parameter, value));
            return Search::found;
        }

        for (auto* child : element.getChildIterator())
            if (const auto result = searchParamValue (*child, id, out, parameter); result != Search::notFound)
                return result;

        return Search::notFound;
    }
}

bool findParamValueNormalised (const juce::XmlElement& element, const juce::String& id, float& out,
                               const juce::RangedAudioParameter* parameter)
{
    return searchParamValue (element, id, out, parameter) == Search::found;
}

juce::String baselineToString (const std::array<float, 17>& values)
{
    juce::StringArray texts;

    // An entry is identified only by its position, so zeros are written as well. A value of 0.5
    // becomes 0.500000000.
    for (auto v : values)
        texts.add (juce::String ((double) v, baselineDecimals, false));

    return texts.joinIntoString (",");
}
