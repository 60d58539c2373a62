/*
 * Gives every engine ramp its length and starting value, then moves them all on together. prepare
 * sets the lengths first and then puts each smoother straight at its parameter's value, so nothing
 * fades in at the start.
 */
#include "EngineSmoothers.h"

#include "DspMath.h"

#include <cmath>

void EngineSmoothers::prepare (double sampleRate, const ParameterSnapshot& p, bool linked,
                               float limiterReleaseCoefficient) noexcept
{
    // Whole samples, rounded down: at 44100 Hz these are 882 and 1014.
    const auto switchRamp = (int) std::floor (0.02 * sampleRate);
    const auto limiterReleaseRamp = (int) std::floor (0.023 * sampleRate);

    forEach ([switchRamp] (Smoother& smoother) { smoother.reset (switchRamp); });
    // Has to follow the loop, which has just given this smoother the 20 ms length too.
    limiterRelease.reset (limiterReleaseRamp);

    const auto onOff = [] (bool on) { return on ? 1.0f : 0.0f; };
    using DspMath::clamp;

    inputGain.setCurrentAndTargetValue (DspMath::dbToGain (p.inputGainDb));
    outputGain.setCurrentAndTargetValue (DspMath::dbToGain (p.outputGainDb));
    inputTransformer.setCurrentAndTargetValue (onOff (p.inputTransformer));
    outputTransformer.setCurrentAndTargetValue (onOff (p.outputTransformer));
    vintage.setCurrentAndTargetValue (onOff (p.vintage));
    // Percent to 0..1: 35 gives 0.35, and 120 is held at 1.
    push.setCurrentAndTargetValue (clamp (p.evenSaturation / 100.0f, 0.0f, 1.0f));
    // The unmapped fraction: the first block ramps it to its mapped target.
    glow.setCurrentAndTargetValue (clamp (p.oddSaturation / 100.0f, 0.0f, 1.0f));
    smash.setCurrentAndTargetValue (onOff (p.smash()));
    // Holds just whether a row above 0 is chosen, not which one.
    sidechainHpf.setCurrentAndTargetValue (onOff (p.sidechainHpfRow() > 0));
    sidechainLpf.setCurrentAndTargetValue (onOff (p.sidechainLpf));
    stereoLink.setCurrentAndTargetValue (onOff (linked));
    limiter.setCurrentAndTargetValue (onOff (p.limiterMode != 0));
    limiterRelease.setCurrentAndTargetValue (limiterReleaseCoefficient);
    releaseShape.setCurrentAndTargetValue (clamp (p.releaseShape, 0.0f, 1.0f));
    // Bypass overrides the mix parameter with 0.
    mix.setCurrentAndTargetValue (p.bypass ? 0.0f : clamp (p.mix, 0.0f, 1.0f));
}

void EngineSmoothers::skip (int numSamples) noexcept
{
    forEach ([numSamples] (Smoother& smoother) { smoother.skip (numSamples); });
}
