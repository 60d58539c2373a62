#pragma once

#include "DspMath.h"

#include <algorithm>

/** The "SMASH" ratio's colour: the deeper the gain reduction, the harder an asymmetric clipper drives
    the reduced signal; cross-faded in by the stage's amount.
*/
struct SmashStage
{
    /** y is the reduced sample, gain the detector's gain for it; call only while amount is above 1e-6. */
    static float processSample (float y, float gain, float amount, float makeupGain) noexcept
    {
        auto depth = (1.0f - DspMath::clamp (gain, 0.0f, 1.0f)) * 1.25f;

        if (! (depth >= 0.0f && std::min (depth, 1.0f) > 1.0e-6f))
            return y;

        depth = std::min (depth, 1.0f);
        const auto drive = 1.0f + 4.25f * depth;
        const auto bias = 0.02f + 0.088f * depth;
        const auto z = DspMath::softClipRational3 (drive * (bias + y)) - DspMath::softClipRational3 (drive * bias);
        return y + (((z - y) * depth + y) * makeupGain - y) * amount;
    }

    /** -3 dB at full amount; 1 while the stage is off. */
    static float makeup (float amount) noexcept
    {
        return amount > 1.0e-6f ? DspMath::dbToGain (-3.0f * amount) : 1.0f;
    }
};
