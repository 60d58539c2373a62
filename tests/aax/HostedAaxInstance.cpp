/*
 * Drives one effect instance through the function table in the effect's description. The
 * constructor creates the instance, initialise picks the process procedure that fits a channel
 * count, and process cuts a buffer into host blocks which processBlock passes to that procedure.
 * Parameter and state calls go straight to the table with the same instance handle. The
 * description and its table are held by reference, so they must outlive this object.
 */
#include "HostedAaxInstance.h"

#include <array>
#include <limits>

HostedAaxInstance::HostedAaxInstance (const OstAaxEffectDescription& effect)
    : description (effect), api (*effect.instances), instance (api.create())
{
}

HostedAaxInstance::~HostedAaxInstance()
{
    if (instance != nullptr)
        api.destroy (instance);
}

OstAaxResult HostedAaxInstance::initialise (int numChannels, double sampleRate, int maximumBlockLength)
{
    // Cleared first, so a channel count with no matching component leaves no procedure from an
    // earlier call behind; processBlock then answers ostAaxNotInitialised.
    procedure = nullptr;

    for (int i = 0; i < description.numComponents; ++i)
        if (description.components[i].numInputChannels == numChannels)
            procedure = description.components[i].processNative;

    return api.initialise (instance, numChannels, numChannels, sampleRate, maximumBlockLength);
}

std::vector<std::string> HostedAaxInstance::parameterIds() const
{
    std::vector<std::string> ids;

    for (int i = 0; i < api.getNumParameters (instance); ++i)
        ids.emplace_back (api.getParameterId (instance, i));

    return ids;
}

double HostedAaxInstance::value (const std::string& id) const
{
    // A failed read gives NaN, which equals nothing, so it cannot pass for a real value of 0.
    double result = 0.0;
    return api.getParameterValue (instance, id.c_str(), &result) == ostAaxOk ? result
                                                                             : std::numeric_limits<double>::quiet_NaN();
}

OstAaxResult HostedAaxInstance::set (const std::string& id, double normalisedValue)
{
    return api.setParameterValue (instance, id.c_str(), normalisedValue);
}

juce::MemoryBlock HostedAaxInstance::saveChunk() const
{
    // The size is asked for first to allocate the block; getChunk then takes it as the capacity
    // and writes back the size used.
    uint32_t size = 0;

    if (api.getChunkSize (instance, OST_AAX_STATE_CHUNK_ID, &size) != ostAaxOk)
        return {};

    juce::MemoryBlock chunk (size);

    if (api.getChunk (instance, OST_AAX_STATE_CHUNK_ID, chunk.getData(), size, &size) != ostAaxOk)
        return {};

    // Trims the block to the size getChunk reported, which may differ from the one announced.
    chunk.setSize (size);
    return chunk;
}

OstAaxResult HostedAaxInstance::restoreChunk (const juce::MemoryBlock& chunk)
{
    return api.setChunk (instance, OST_AAX_STATE_CHUNK_ID, chunk.getData(), (uint32_t) chunk.getSize());
}

OstAaxResult HostedAaxInstance::processBlock (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                                              int start, int length)
{
    // Both arrays start as null, so a mono input leaves the second pointers null. The channel
    // count is taken from the input, and the output needs at least as many channels.
    std::array<const float*, 2> inputs {};
    std::array<float*, 2> outputs {};

    for (int ch = 0; ch < juce::jmin (2, input.getNumChannels()); ++ch)
    {
        inputs[(size_t) ch] = input.getReadPointer (ch, start);
        outputs[(size_t) ch] = output.getWritePointer (ch, start);
    }

    const OstAaxProcessContext context { instance, inputs.data(), outputs.data(), length };
    return procedure != nullptr ? procedure (&context) : ostAaxNotInitialised;
}

juce::AudioBuffer<float> HostedAaxInstance::process (const juce::AudioBuffer<float>& input, int blockLength)
{
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    output.clear();

    // The last block takes what is left: 1000 samples at a block length of 512 run as 512 and 488.
    // The block length must be above zero for the loop to advance.
    for (int start = 0; start < input.getNumSamples(); start += blockLength)
        if (processBlock (input, output, start, juce::jmin (blockLength, input.getNumSamples() - start)) != ostAaxOk)
            return {};

    return output;
}
