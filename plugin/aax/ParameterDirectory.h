#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

namespace Ostrel::aax
{
/** The host's view of an instance's parameters: the processor's own in their order, each under its
    string id, then the wrapper's "Master Bypass". */
class ParameterDirectory
{
public:
    ParameterDirectory (juce::AudioProcessor& processor, juce::AudioProcessorParameter& masterBypass);

    int size() const noexcept;

    /** The id at an index (UTF-8, valid while the directory lives), or null out of range. */
    const char* getId (int index) const noexcept;

    /** The parameter's normalised value, or nothing for an unknown id. */
    std::optional<float> getValue (const char* id) const;

    /** Sets the normalised value (clamped to 0..1) as a host change: the parameter's listeners hear
        of it, the host is not told back. False for an unknown id. */
    bool setValue (const char* id, float normalisedValue);

private:
    struct Entry
    {
        juce::String id;
        juce::AudioProcessorParameter* parameter;
    };

    juce::AudioProcessorParameter* find (const char* id) const noexcept;

    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (ParameterDirectory)
};
}
