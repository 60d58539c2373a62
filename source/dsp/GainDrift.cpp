#include "GainDrift.h"

#include <cmath>

void GainDrift::prepare (double sampleRate)
{
    driftRandom.setSeedRandomly();

    // The larger of the two hold times wins: one new target every 50 ms.
    const auto sr = (float) sampleRate;
    driftHoldSamples = std::max ({ 1, (int) std::lround (0.035f * sr), (int) std::lround (0.05f * sr) });
    driftHoldCounter = driftHoldSamples;

    for (auto& smoother : driftSmoothers)
    {
        smoother.reset ((int) std::floor (0.023 * sampleRate));
        smoother.setCurrentAndTargetValue (1.0f);
    }
}

void GainDrift::holdAtUnity() noexcept
{
    for (auto& smoother : driftSmoothers)
        smoother.setTargetValue (1.0f);

    driftHoldCounter = driftHoldSamples;
}

void GainDrift::skip (int numSamples) noexcept
{
    for (auto& smoother : driftSmoothers)
        smoother.skip (numSamples);
}
