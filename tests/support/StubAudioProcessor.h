#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace TestSupport
{
    /** A processor that does nothing, for tests that need a juce::AudioProcessor to hang parameters on
        or to record what a wrapper asks of it; derived tests override what they observe. */
    class StubAudioProcessor : public juce::AudioProcessor
    {
    public:
        using juce::AudioProcessor::AudioProcessor;

        const juce::String getName() const override { return "Stub"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };
}
