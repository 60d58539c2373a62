/*
 * Builds the parameter groups for the plugin's value tree state: small factories wrap the JUCE
 * parameter classes, and createParameterLayout calls them group by group. Each bool and float gets
 * a pair of conversion functions from ParameterText, which decide the text shown and accepted,
 * while choices use their own names. Release also brings two mapping functions that must stay
 * inverses of each other, or a value would shift on its way through the normalised form.
 */
#include "ParameterLayout.h"

#include "ParameterIds.h"
#include "ParameterText.h"

namespace
{
    using namespace ParameterText;
    using Group = juce::AudioProcessorParameterGroup;

    // The value in ms at normalised 0.5. It has to lie between the range's start and end, or one
    // half of the mapping would run backwards.
    constexpr float releaseCentreMs = 100.0f;

    juce::ParameterID idOf (const char* id) { return { id, 0 }; }

    std::unique_ptr<juce::AudioParameterBool> makeBool (const char* id, const char* name, bool defaultValue,
                                                        juce::String (*toText) (bool, int),
                                                        bool (*fromText) (const juce::String&))
    {
        return std::make_unique<juce::AudioParameterBool> (idOf (id), name, defaultValue,
                                                           juce::AudioParameterBoolAttributes()
                                                               .withStringFromValueFunction (toText)
                                                               .withValueFromStringFunction (fromText));
    }

    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name,
                                                          juce::NormalisableRange<float> range, float defaultValue,
                                                          const char* label,
                                                          juce::String (*toText) (float, int),
                                                          float (*fromText) (const juce::String&))
    {
        return std::make_unique<juce::AudioParameterFloat> (idOf (id), name, range, defaultValue,
                                                            juce::AudioParameterFloatAttributes()
                                                                .withLabel (label)
                                                                .withStringFromValueFunction (toText)
                                                                .withValueFromStringFunction (fromText));
    }

    std::unique_ptr<juce::AudioParameterChoice> makeChoice (const char* id, const char* name,
                                                            const juce::StringArray& choices, int defaultIndex)
    {
        return std::make_unique<juce::AudioParameterChoice> (idOf (id), name, choices, defaultIndex);
    }

    juce::NormalisableRange<float> linearRange (float start, float end, float interval = 0.0f)
    {
        // A skew of 1 keeps the mapping linear, and an interval of 0 means values do not snap to
        // steps.
        return { start, end, interval, 1.0f, false };
    }
}

float releaseFrom0To1 (float start, float end, float normalised)
{
    const auto n = juce::jlimit (0.0f, 1.0f, normalised);

    // With a start of 1 ms, n = 0.25 gives 1 + 0.5 * 99 = 50.5 ms, and n = 0.5 gives 100 ms, where
    // the other half takes over without a jump.
    if (n <= 0.5f)
        return start + 2.0f * n * (releaseCentreMs - start);

    // With an end of 1500 ms, n = 0.75 gives 100 + 0.5 * 1400 = 800 ms.
    return releaseCentreMs + 2.0f * (n - 0.5f) * (end - releaseCentreMs);
}

float releaseTo0To1 (float start, float end, float value)
{
    const auto v = juce::jlimit (start, end, value);

    // The way back: 50.5 ms gives 0.5 * 49.5 / 99 = 0.25, and 800 ms gives 0.5 + 0.5 * 700 / 1400
    // = 0.75. The 0.0001 floor avoids a division by zero if one half of the range has no width.
    const auto n = v <= releaseCentreMs
                       ? 0.5f * (v - start) / juce::jmax (releaseCentreMs - start, 0.0001f)
                       : 0.5f + 0.5f * (v - releaseCentreMs) / juce::jmax (end - releaseCentreMs, 0.0001f);

    return juce::jlimit (0.0f, 1.0f, n);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ParamIds;

    auto general = std::make_unique<Group> ("general", "General", "/",
        makeBool (bypass, "Bypass", false, onOffToText, onOffFromText),
        makeFloat (inputGain, "Input", linearRange (-30.0f, 30.0f), 0.0f, "dB", gainToText, gainFromText),
        makeFloat (outputGain, "Output", linearRange (-30.0f, 30.0f), 0.0f, "dB", gainToText, gainFromText));

    // No snapping function is passed, so release moves continuously even though its text shows
    // whole milliseconds.
    const juce::NormalisableRange<float> releaseRange { 1.0f, 1500.0f, releaseFrom0To1, releaseTo0To1 };

    // The ratio names must stay in the order of ParamIds::ratioValues, which is read by the choice
    // index: the default 2 is 4:1, and SMASH stands for 100.
    auto compressor = std::make_unique<Group> ("compressor", "Compressor", "/",
        makeFloat (attack, "Attack", linearRange (0.01f, 50.0f, 0.01f), 25.0f, "ms", attackToText, attackFromText),
        makeFloat (release, "Release", releaseRange, 100.0f, "ms", releaseToText, releaseFromText),
        makeChoice (ratio, "Ratio", { "1.5:1", "2:1", "4:1", "6:1", "8:1", "12:1", "20:1", "SMASH" }, 2),
        makeFloat (threshold, "Threshold", linearRange (-50.0f, 0.0f), -10.0f, "dB", gainToText, gainFromText));

    // The sidechain HPF holds a step number, not hertz: 0 is off, and steps 1 to 241 read as 10 to
    // 250 Hz. Choice defaults are indices, here Safe, Soft and Classic.
    auto advanced = std::make_unique<Group> ("advanced", "Advanced", "/",
        makeChoice (safeLimiterMode, "Limiter Mode", { "Off", "Safe", "Aggro" }, 1),
        makeChoice (kneeType, "Knee Mode", { "Hard", "Soft" }, 1),
        makeBool (dualMono, "Channel Mode (ignored in mono)", false, channelModeToText, channelModeFromText),
        makeFloat (releaseShape, "DC Threshold", linearRange (0.0f, 1.0f), 0.0f, "%", unitPercentToText, unitPercentFromText),
        makeChoice (mode, "Compressor Mode", { "Classic", "Vintage" }, 0),
        makeFloat (sidechainHpf, "Sidechain HPF", linearRange (0.0f, 241.0f, 1.0f), 0.0f, "Hz", sidechainHpfToText, sidechainHpfFromText),
        makeBool (sidechainLpf, "Sidechain LPF", false, onOffToText, onOffFromText),
        makeFloat (mix, "Global Mix", linearRange (0.0f, 1.0f), 1.0f, "%", unitPercentToText, unitPercentFromText));

    // PUSH and GLOW are stored as 0 to 100, unlike the mix at 0 to 1, so they need the percent
    // functions without the factor of 100.
    auto character = std::make_unique<Group> ("character", "Character", "/",
        makeFloat (evenSaturation, "PUSH", linearRange (0.0f, 100.0f), 0.0f, "%", percentToText, percentFromText),
        makeFloat (oddSaturation, "GLOW", linearRange (0.0f, 100.0f), 0.0f, "%", percentToText, percentFromText),
        makeBool (inputTrafo, "Input Transformer", true, onOffToText, onOffFromText),
        makeBool (outputTrafo, "Output Transformer", true, onOffToText, onOffFromText));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The order of the groups here sets the parameter order hosts see.
    layout.add (std::move (general), std::move (compressor), std::move (advanced), std::move (character));
    return layout;
}
