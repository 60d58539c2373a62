/*
 * Covers readSmoother for a caller that keeps one buffer and one HeldValues from read to read.
 * Both tests fill the buffer from a settled smoother, disturb the value, the length or the
 * contents, read again through the same pair, and then compare the samples with the constant the
 * smoother rests at.
 */
#include "dsp/SmootherRead.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
    // No case reads this value, so a sample that a read left out stands out in the comparison.
    constexpr float stale = -12345.0f;

    struct HeldRead
    {
        const char* what;
        float firstValue;
        int firstLength;
        float secondValue;
        int secondLength;
    };

    // A buffer that stays in place between reads must end up as a plain read would leave it.
    TEST (SmootherRead, HeldReadLeavesTheBufferAsAPlainReadWould)
    {
        // The third case grows from 37 to 128 samples: samples 37 to 127 are still stale then, and
        // the second read has to fill them.
        const HeldRead cases[] {
            { "the same value over the same length", 0.5f, 64, 0.5f, 64 },
            { "the same value over a shorter length", 0.5f, 128, 0.5f, 37 },
            { "the same value over a longer length", 0.5f, 37, 0.5f, 128 },
            { "a new value", 0.5f, 64, 0.25f, 64 },
            { "zero after negative zero", -0.0f, 64, 0.0f, 64 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            LinearSmoother smoother;
            std::array<float, 128> values;
            values.fill (stale);
            HeldValues held;

            smoother.setCurrentAndTargetValue (c.firstValue);
            EXPECT_TRUE (readSmoother (smoother, values.data(), c.firstLength, held));

            smoother.setCurrentAndTargetValue (c.secondValue);
            EXPECT_TRUE (readSmoother (smoother, values.data(), c.secondLength, held));

            for (int i = 0; i < c.secondLength; ++i)
            {
                ASSERT_EQ (values[(size_t) i], c.secondValue) << "at " << i;
                // Negative zero equals zero, so the comparison above cannot tell whether the old
                // sign stayed behind.
                ASSERT_EQ (std::signbit (values[(size_t) i]), std::signbit (c.secondValue)) << "at " << i;
            }
        }
    }

    TEST (SmootherRead, HeldReadAfterARampWritesTheHeldValueAgain)
    {
        LinearSmoother smoother;
        smoother.reset (100);
        std::array<float, 64> values;
        HeldValues held;

        smoother.setCurrentAndTargetValue (1.0f);
        readSmoother (smoother, values.data(), 64, held);

        // A ramp away and back to the same value: the buffer holds the ramp's values meanwhile.
        smoother.setTargetValue (0.0f);
        EXPECT_FALSE (readSmoother (smoother, values.data(), 64, held));
        smoother.setTargetValue (1.0f);
        // Runs past the end of the ramp, so the next read finds a settled smoother.
        smoother.skip (1000);
        EXPECT_TRUE (readSmoother (smoother, values.data(), 64, held));

        for (const auto v : values)
            ASSERT_EQ (v, 1.0f);
    }
}
