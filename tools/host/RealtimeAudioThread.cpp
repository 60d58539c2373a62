#include "RealtimeAudioThread.h"

#include "TestSignal.h"

namespace
{
    constexpr double mixSeconds = 8.0; // four bars of the drum loop: the loop point falls on a beat

    int channelsOf (const juce::AudioPluginInstance& instance)
    {
        return juce::jmax (1, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    }
}

RealtimeAudioThread::RealtimeAudioThread (juce::AudioPluginInstance& instanceToPlay, double sampleRate, int blockSize)
    : juce::Thread ("Torvel host audio"),
      instance (instanceToPlay),
      blockMilliseconds (1000.0 * blockSize / sampleRate),
      mix (makeTestSignal (sampleRate, mixSeconds)),
      block (channelsOf (instanceToPlay), blockSize)
{
}

RealtimeAudioThread::~RealtimeAudioThread()
{
    stop();
}

void RealtimeAudioThread::start()
{
    if (isThreadRunning())
        return;

    readPosition = 0;
    startThread (juce::Thread::Priority::highest);
}

void RealtimeAudioThread::stop()
{
    stopThread (2000);
}

void RealtimeAudioThread::fillNextBlock() noexcept
{
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.setSample (ch, i, mix.getSample (juce::jmin (ch, mix.getNumChannels() - 1), readPosition));

        readPosition = (readPosition + 1) % mix.getNumSamples();
    }
}

void RealtimeAudioThread::run()
{
    auto deadline = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        fillNextBlock();
        midi.clear();
        instance.processBlock (block, midi);
        blocksProcessed.fetch_add (1);

        deadline += blockMilliseconds;
        const auto now = juce::Time::getMillisecondCounterHiRes();

        // A thread that fell behind (a loaded machine) picks up from now rather than catching up in
        // a burst, as an audio device would after an underrun.
        if (now - deadline > blockMilliseconds)
            deadline = now;
        else if (deadline > now)
            wait ((int) std::ceil (deadline - now));
    }
}
