/*
 * Takes one processor through layout, preparation, in-place processing and release. The prepared
 * flag ties the steps together: initialise clears it first and sets it last, process refuses
 * without it, and the destructor releases resources only while it is set. The accepted channel
 * count and rate are kept, so that process can check its pointers and prepare again.
 */
#include "PluginInstance.h"

#include <cmath>
#include <cstring>

namespace Ostrel::aax
{
namespace
{
    juce::AudioChannelSet channelSetFor (int numChannels)
    {
        switch (numChannels)
        {
            case 1:  return juce::AudioChannelSet::mono();
            case 2:  return juce::AudioChannelSet::stereo();
            default: return juce::AudioChannelSet::disabled();
        }
    }
}

// The directory refers to the processor and the bypass, so both must be declared before it in the
// class. The processor must not be null.
PluginInstance::PluginInstance (std::unique_ptr<juce::AudioProcessor> processorToWrap)
    : processor (std::move (processorToWrap)),
      parameters (*processor, masterBypass)
{
}

PluginInstance::~PluginInstance()
{
    if (prepared)
        processor->releaseResources();
}

bool PluginInstance::initialise (int numInputChannels, int numOutputChannels, double rate, int maximumBlockLength)
{
    // A refused set-up leaves nothing to process with: the host's buffers may no longer match the
    // earlier layout.
    if (prepared)
    {
        processor->releaseResources();
        prepared = false;
    }

    // Infinity is above zero, so it needs the finite test.
    if (! (std::isfinite (rate) && rate > 0.0) || maximumBlockLength <= 0)
        return false;

    // Blocks are processed in place in the host's output buffers, so both sides need the same count.
    const auto channels = channelSetFor (numOutputChannels);

    // Equal counts are not enough: 3 in and 3 out map to the disabled set and are refused here.
    if (numInputChannels != numOutputChannels || channels.isDisabled())
        return false;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    if (! processor->setBusesLayout (layout))
        return false;

    numChannels = numOutputChannels;
    sampleRate = rate;
    prepare (maximumBlockLength);
    // Set only after prepare has returned, so an exception from it leaves the instance
    // uninitialised.
    prepared = true;
    return true;
}

void PluginInstance::prepare (int maximumBlockLength)
{
    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockLength);
    processor->prepareToPlay (sampleRate, maximumBlockLength);
    // Stored last, so a failed preparation keeps the old maximum and the next longer block tries
    // again. After a growth from 512 to 1024, later blocks of up to 1024 need no further
    // preparation.
    preparedMaximum = maximumBlockLength;
}

juce::MemoryBlock PluginInstance::saveState()
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

void PluginInstance::restoreState (const void* data, int sizeInBytes)
{
    processor->setStateInformation (data, sizeInBytes);
}

bool PluginInstance::process (const float* const* inputs, float* const* outputs, int blockLength)
{
    if (! prepared || inputs == nullptr || outputs == nullptr || blockLength <= 0)
        return false;

    for (int ch = 0; ch < numChannels; ++ch)
        if (inputs[ch] == nullptr || outputs[ch] == nullptr)
            return false;

    // The one place where the processor is prepared on the audio thread: hosts may grow their block
    // beyond what they announced.
    if (blockLength > preparedMaximum)
        prepare (blockLength);

    for (int ch = 0; ch < numChannels; ++ch)
        if (outputs[ch] != inputs[ch])
            std::memmove (outputs[ch], inputs[ch], (size_t) blockLength * sizeof (float));

    juce::AudioBuffer<float> block (outputs, numChannels, blockLength);
    // The processor may have left events in this buffer during the previous block.
    midi.clear();

    if (masterBypass.get())
        processor->processBlockBypassed (block, midi);
    else
        processor->processBlock (block, midi);

    return true;
}
}
