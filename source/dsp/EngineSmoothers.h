#pragma once

#include "LinearSmoother.h"
#include "ParameterSnapshot.h"

/** The engine's linear smoothers. Gains, mix, release shape, saturation and SMASH amounts and every
    switch-like control (transformers, Vintage, sidechain filters, stereo link, limiter) glide over
    20 ms, the limiter's release coefficient over 23 ms. All are zero until prepared.
*/
struct EngineSmoothers
{
    using Smoother = LinearSmoother;

    Smoother inputGain, outputGain;
    Smoother inputTransformer, outputTransformer, vintage;
    Smoother push, glow, smash;
    Smoother sidechainHpf, sidechainLpf, stereoLink;
    Smoother limiter, limiterRelease;
    Smoother releaseShape, mix;

    /** Ramp lengths for the sample rate, and every value set at once (no fade) from the parameters. */
    void prepare (double sampleRate, const ParameterSnapshot& parameters, bool linked, float limiterReleaseCoefficient) noexcept;

    /** Advances every smoother by the given number of samples. */
    void skip (int numSamples) noexcept;

private:
    template <typename Function>
    void forEach (Function&& function)
    {
        for (auto* smoother : { &inputGain, &outputGain, &inputTransformer, &outputTransformer, &vintage,
                                &push, &glow, &smash, &sidechainHpf, &sidechainLpf, &stereoLink,
                                &limiter, &limiterRelease, &releaseShape, &mix })
            function (*smoother);
    }
};
