#pragma once

#include "processor/TorvelAudioProcessor.h"

#include <cmath>

/** Helpers for driving the processor as a host does: parameters through the host interface, audio
    through processBlock.
*/
namespace DspTest
{
    constexpr double sampleRate = 48000.0;

    /** Sets a parameter to a value in its own units (dB, ms, choice index, 0/1), notifying as a host would. */
    inline void setParameter (TorvelAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    inline void useMonoLayout (TorvelAudioProcessor& processor)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        processor.setBusesLayout (layout);
    }

    inline juce::AudioBuffer<float> makeSine (int channels, int samples, float amplitude, float hz = 1000.0f)
    {
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate));

        return buffer;
    }

    /** Runs the whole buffer through processBlock in host blocks of the given size. */
    inline void processInBlocks (TorvelAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            processor.processBlock (block, midi);
        }
    }

    inline float peakDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
    {
        return juce::Decibels::gainToDecibels (buffer.getMagnitude (channel, start, length), -100.0f);
    }

    inline float rmsOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
    {
        return buffer.getRMSLevel (channel, start, length);
    }
}
