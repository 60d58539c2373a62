#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Plays the demo mix through a plug-in instance on a thread of its own, block after block at the
    pace of real time, as a DAW's audio thread does while its transport runs; the mix loops, so the
    meters keep moving for as long as the thread runs.
*/
class RealtimeAudioThread : private juce::Thread
{
public:
    /** The instance must be prepared for the rate and block size, and outlive this object. */
    RealtimeAudioThread (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);

    /** Stops the thread first. */
    ~RealtimeAudioThread() override;

    /** Starts playing from the top of the mix; does nothing while playing. */
    void start();

    /** Returns once the thread has finished its current block. */
    void stop();

    bool isPlaying() const { return isThreadRunning(); }

    /** Blocks processed since the object was made; any thread. */
    juce::int64 getBlocksProcessed() const noexcept { return blocksProcessed.load(); }

private:
    void run() override;
    void fillNextBlock() noexcept;

    juce::AudioPluginInstance& instance;
    const double blockMilliseconds;
    const juce::AudioBuffer<float> mix;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    int readPosition = 0;
    std::atomic<juce::int64> blocksProcessed { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealtimeAudioThread)
};
