#pragma once

#include "ChannelPair.h"
#include "DspMath.h"

#include <algorithm>

/** The "SMASH" ratio's colour: the deeper the gain reduction, the harder an asymmetric clipper drives
    the reduced signal; cross-faded in by the stage's amount.
*/
struct SmashStage
{
    /** y holds reduced samples (several of one channel, in a ChannelPair or a wider vector of the same
        operations), gain the detector's gains for them, amount and makeupGain the stage's values for
        them; call only while the amount is above 1e-6. A sample whose gain reduces nothing (or is
        NaN) passes unchanged; the clipper is worked out in every lane and kept only where it applies.
    */
    template <typename Lanes>
    static Lanes process (Lanes y, Lanes gain, Lanes amount, Lanes makeupGain) noexcept
    {
        const auto unclipped = (1.0f - clamp (gain, 0.0f, 1.0f)) * 1.25f;
        const auto depth = min (unclipped, Lanes::of (1.0f));
        const auto engaged = greaterOrEqual (unclipped, Lanes::of (0.0f)) & greater (depth, Lanes::of (1.0e-6f));

        if (! anyLane (engaged))
            return y;

        const auto drive = 1.0f + 4.25f * depth;
        const auto bias = 0.02f + 0.088f * depth;
        const auto z = DspMath::softClipRational3 (drive * (bias + y)) - DspMath::softClipRational3 (drive * bias);
        return select (engaged, y + (((z - y) * depth + y) * makeupGain - y) * amount, y);
    }

    /** -3 dB at full amount; 1 while the stage is off. */
    static float makeup (float amount) noexcept
    {
        return amount > 1.0e-6f ? DspMath::dbToGain (-3.0f * amount) : 1.0f;
    }
};
