/*
 * Sets up the presence peak and hands already tilted samples to the shaping kernel, one channel at
 * a time.
 */
#include "PushSaturator.h"

#include "ShaperKernels.h"

#include <cmath>

void PushSaturator::prepare (double sampleRate)
{
    constexpr float tiltHz = 1500.0f, tiltQ = 0.707f;
    tilt.setStage (0, juce::dsp::IIR::Coefficients<float>::makePeakFilter (sampleRate, tiltHz, tiltQ,
                                                                           std::pow (10.0f, 0.25f))); // +5 dB
}

void PushSaturator::shapeTilted (FilterChain<1>::Channels y, int numChannels, int begin, int end, const float* amount,
                                 const Statics& s) noexcept
{
    // y still holds the unfiltered input, while tilted must already hold its filtered samples
    // begin to end.
    for (int k = 0; k < numChannels; ++k)
        ShaperKernels::push (y[(size_t) k], tilted[(size_t) k].data(), amount, s, begin, end);
}
