#pragma once

#include "ParameterDirectory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Ostrel::aax
{
/** One AAX plug-in instance around its processor: the channel layout and preparation, the host's
    parameters with the wrapper's "Master Bypass", the state chunk and the processing of host blocks.

    Main-thread calls and `process` (audio thread) never overlap for one instance: the host stops
    processing while it initialises.
*/
class PluginInstance
{
public:
    explicit PluginInstance (std::unique_ptr<juce::AudioProcessor> processorToWrap);
    ~PluginInstance();

    /** Sets both main buses to the channel count (1 or 2, as the processor accepts) and prepares the
        processor. False leaves the instance unprepared: unusable values, unequal counts or a layout
        the processor refuses. */
    bool initialise (int numInputChannels, int numOutputChannels, double sampleRate, int maximumBlockLength);

    bool isInitialised() const noexcept { return prepared; }

    ParameterDirectory& getParameters() noexcept { return parameters; }
    const ParameterDirectory& getParameters() const noexcept { return parameters; }

    /** The state chunk: exactly the processor's state data. */
    juce::MemoryBlock saveState();

    /** Hands a state chunk to the processor, which judges it. */
    void restoreState (const void* data, int sizeInBytes);

    /** Runs one host block (audio thread): copies the inputs to the outputs and processes the outputs
        in place, passing them through unchanged while "Master Bypass" is on. A block longer than the
        prepared maximum prepares the processor for it first. False, with the outputs untouched, when
        the instance is not initialised or a pointer is missing. */
    bool process (const float* const* inputs, float* const* outputs, int blockLength);

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

private:
    void prepare (int maximumBlockLength);

    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioParameterBool masterBypass { juce::ParameterID { "MasterBypassID" }, "Master Bypass", false };
    ParameterDirectory parameters;
    juce::MidiBuffer midi;

    double sampleRate = 0.0;
    int numChannels = 0;
    int preparedMaximum = 0;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginInstance)
};
}
