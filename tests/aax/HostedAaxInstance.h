#pragma once

#include "OstAaxInterface.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

/** One instance of the effect as the test host drives it through the description's function table;
    destroyed with this object. */
class HostedAaxInstance
{
public:
    explicit HostedAaxInstance (const OstAaxEffectDescription& description);
    ~HostedAaxInstance();

    bool isValid() const noexcept { return instance != nullptr; }
    OstAaxInstance* handle() const noexcept { return instance; }

    /** Initialises with the component of that many channels in and out. */
    OstAaxResult initialise (int numChannels, double sampleRate, int maximumBlockLength);

    std::vector<std::string> parameterIds() const;

    /** The normalised value, or NaN for an id the instance does not know. */
    double value (const std::string& id) const;
    OstAaxResult set (const std::string& id, double normalisedValue);

    /** The state chunk as a host saves it (size, then data). */
    juce::MemoryBlock saveChunk() const;
    OstAaxResult restoreChunk (const juce::MemoryBlock& chunk);

    /** One host block from the input's channels into the output's (which may be the same buffer),
        through the process procedure of the initialised component. */
    OstAaxResult processBlock (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                               int start, int length);

    /** The whole input in host blocks of the given length into separate output buffers, as the
        host's engine hands them over; an empty buffer when a block fails. */
    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input, int blockLength);

private:
    const OstAaxEffectDescription& description;
    const OstAaxInstanceInterface& api;
    OstAaxInstance* instance = nullptr;
    OstAaxProcessProcedure procedure = nullptr;
};
