/*
 * Drives two smoothers and two framework smoothers through the same random sequence of operations
 * and demands identical bits after each one. The framework side is stepped one value at a time
 * where the tested side reads a block, so the block reads are held to the single-step results.
 * Both pairs are checked after every operation, including the smoother that was not addressed.
 */
#include "dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

namespace
{
    using Reference = juce::SmoothedValue<float>;

    // Stricter than ==: 0 and -0 count as different, while two NaNs with the same bits count as
    // equal.
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    void expectSameState (const LinearSmoother& smoother, const Reference& reference)
    {
        ASSERT_TRUE (sameBits (smoother.getCurrentValue(), reference.getCurrentValue()));
        ASSERT_TRUE (sameBits (smoother.getTargetValue(), reference.getTargetValue()));
        ASSERT_EQ (smoother.isSmoothing(), reference.isSmoothing());
    }

    /** Reads of every kind, with new targets, skips and ramp lengths in between, on a pair of smoothers
        and the framework's smoothers they must follow bit for bit.
    */
    TEST (LinearSmoother, EveryReadGivesTheFrameworkSmoothersValuesBitForBit)
    {
        // The fixed seed and the generator's standardised sequence make a run repeatable, so the
        // operation number in a failure message leads back to the same state.
        std::mt19937 random (3);
        // Gives 0 to n - 1, so n must be above 0. A length from below (300) is at most 299 and
        // fits the 300-element value arrays, and it can be 0, which covers empty reads and skips.
        const auto below = [&random] (int n) { return (int) (random() % (unsigned) n); };
        std::array<LinearSmoother, 2> smoothers;
        std::array<Reference, 2> references;
        std::array<std::array<float, 300>, 2> values;

        for (size_t k = 0; k < 2; ++k)
        {
            // A ramp of 1103 steps outlasts the longest read of 299, so it has to carry on
            // correctly across at least four reads.
            smoothers[k].reset (1103);
            references[k].reset (1103);
        }

        for (int operation = 0; operation < 4000; ++operation)
        {
            SCOPED_TRACE (operation);
            const auto k = (size_t) below (2);
            const auto length = below (300);

            switch (below (7))
            {
                case 0:
                {
                    // Targets that repeat, so that setting the same target again is covered too.
                    const auto target = (float) below (5) * 0.37f - 0.5f;
                    // Five targets are possible, from -0.5 to 0.98, so about one draw in five
                    // repeats the present one.
                    smoothers[k].setTargetValue (target);
                    references[k].setTargetValue (target);
                    break;
                }
                case 1:
                    EXPECT_TRUE (sameBits (smoothers[k].skip (length), references[k].skip (length)));
                    break;
                case 2:
                {
                    // Short ramps land within one read; a length of 0 jumps.
                    const auto steps = below (4) == 0 ? 0 : below (700);
                    // A reset also ends a ramp in progress by jumping to its target; the new
                    // length applies from the next change of target.
                    smoothers[k].reset (steps);
                    references[k].reset (steps);
                    break;
                }
                case 3:
                    EXPECT_TRUE (sameBits (smoothers[k].getNextValue(), references[k].getNextValue()));
                    break;
                case 4:
                case 5:
                {
                    smoothers[k].read (values[k].data(), length);

                    for (int i = 0; i < length; ++i)
                        ASSERT_TRUE (sameBits (values[k][(size_t) i], references[k].getNextValue())) << "sample " << i;

                    break;
                }
                default:
                {
                    // Always uses both smoothers, whatever k was drawn. They may be at different
                    // points, one in mid-ramp and the other settled, and each must still follow
                    // its own reference.
                    smoothers[0].readAlongside (smoothers[1], values[0].data(), values[1].data(), length);

                    for (size_t j = 0; j < 2; ++j)
                        for (int i = 0; i < length; ++i)
                            ASSERT_TRUE (sameBits (values[j][(size_t) i], references[j].getNextValue())) << "smoother " << j << ", sample " << i;

                    break;
                }
            }

            for (size_t j = 0; j < 2; ++j)
                expectSameState (smoothers[j], references[j]);
        }
    }
}
