/*
 * Produces per-sample drift gains by cutting each block where a new random target falls and
 * reading the ramps in runs between those points. The hold counter carries over between reads, so
 * block boundaries don't move the draws.
 */
#include "GainDrift.h"

#include "SmootherRead.h"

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
        // At 48 kHz this gives 1104 steps against a hold of 2400 samples, so a ramp ends before
        // the next draw.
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

void GainDrift::read (const std::array<float*, 2>& gains, int numChannels, int length, bool advancing, bool linked) noexcept
{
    for (int i = 0; i < length;)
    {
        // The draw must precede the read, so this sample already belongs to the new ramp. With a
        // hold of 2400, advance leaves 2399, and the next draw comes 2400 samples after this one.
        if (advancing && driftHoldCounter < 1)
        {
            advance (linked);

            for (int k = 0; k < numChannels; ++k)
                gains[(size_t) k][i] = getNextValue (k);

            ++i;
            continue;
        }

        // Up to the next new target advancing only counts down, so each channel reads a run on its own.
        const auto run = advancing ? std::min (length - i, driftHoldCounter) : length - i;

        if (numChannels == 2 && driftSmoothers[0].isSmoothing() && driftSmoothers[1].isSmoothing())
        {
            driftSmoothers[0].readAlongside (driftSmoothers[1], gains[0] + i, gains[1] + i, run);
        }
        else
        {
            for (int k = 0; k < numChannels; ++k)
                readSmoother (driftSmoothers[(size_t) k], gains[(size_t) k] + i, run);
        }

        // Equals run calls of advance that draw nothing.
        if (advancing)
            driftHoldCounter -= run;

        i += run;
    }
}
