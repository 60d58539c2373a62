#pragma once

#include "LinearSmoother.h"

#include <cmath>

/** A smoother's course over one sub-block as a straight line: the smoother is advanced once for the
    whole block and each sample reads first + i x step. This replaces a smoothing call per sample for the
    switch-like controls; it differs from per-sample smoothing only in the block where a ramp ends.
*/
struct BlockRamp
{
    float first = 0.0f, step = 0.0f;

    static BlockRamp take (LinearSmoother& smoother, int numSamples) noexcept
    {
        BlockRamp ramp;

        // A smoother at rest sits on its target: the ramp is flat without advancing it.
        if (! smoother.isSmoothing() && std::isfinite (smoother.getTargetValue()))
        {
            ramp.first = smoother.getTargetValue();
            return ramp;
        }

        ramp.first = smoother.getNextValue();

        if (numSamples >= 2)
        {
            smoother.skip (numSamples - 1);
            ramp.step = (smoother.getCurrentValue() - ramp.first) / (float) (numSamples - 1);
        }

        return ramp;
    }

    float at (int sample) const noexcept { return first + (float) sample * step; }

    /** True when the value moves within this block. */
    bool isRamping() const noexcept { return step != 0.0f; }
};
