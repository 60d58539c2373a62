/*
 * Checks that the vector forms of tanh and of the envelope follower's saturation give the same
 * bits as the scalar forms. Both tests draw their inputs from one sweep that mixes ordinary
 * magnitudes with zeros, infinities and NaN. The first compares four lanes at a time; the second
 * runs a whole stretch and also looks at the elements just outside it.
 */
#include "dsp/EnvelopeFollower.h"
#include "dsp/PreciseMathLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    template <typename T>
    bool sameBits (T a, T b)
    {
        // Unlike ==, this accepts a NaN with the same bits as equal and tells 0.0 from -0.0.
        return std::memcmp (&a, &b, sizeof a) == 0;
    }

    /** A logarithmic sweep of both signs with the special values among them. */
    std::vector<double> arguments (double from, double to, int points)
    {
        // 0.62499997 and 20.000002 sit right beside 0.625 and 20, so both sides of those values
        // are tried. As a float, 1.0e-300 becomes zero.
        std::vector<double> values { 0.0, -0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(), 1.0e-300, 0.625, 0.62499997, 20.0, 20.000002 };

        for (int i = 0; i <= points; ++i)
        {
            const auto v = from * std::pow (to / from, (double) i / points);
            values.push_back (v);
            values.push_back (-v);
        }

        return values;
    }
}

// The lanes must give each sample exactly the scalar result, branches included.
TEST (SaturationLanes, LaneTanhMatchesTheScalarOne)
{
    const auto values = arguments (1.0e-9, 750.0, 200000);

    // The sweep holds 10 + 2 * 200001 = 400012 values, a multiple of four, so no value is left
    // over.
    for (size_t i = 0; i + 3 < values.size(); i += 4)
    {
        // _mm_load_ps and _mm_store_ps require addresses aligned to 16 bytes.
        alignas (16) float x[4], t[4];

        for (size_t lane = 0; lane < 4; ++lane)
            x[lane] = (float) values[i + lane];

        _mm_store_ps (t, PreciseMathLanes::tanh (_mm_load_ps (x)));

        for (size_t lane = 0; lane < 4; ++lane)
            ASSERT_TRUE (sameBits (t[lane], PreciseMath::tanh (x[lane]))) << "tanh " << x[lane];
    }
}

TEST (SaturationLanes, StretchMatchesTheScalarSaturation)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<float> rectified { 0.0f, std::numeric_limits<float>::denorm_min(), nan, inf, 1.0f, 1.0e30f },
                       rms { 0.0f, nan, 0.5f, 0.5f, inf, 64.0f };

    for (const auto v : arguments (1.0e-12, 1.0e31, 30000))
        for (const auto w : { 0.0f, 0.3f, 64.0f })
        {
            rectified.push_back ((float) std::abs (v));
            rms.push_back (w);
        }

    // A length that is not a multiple of four, starting off the first element, covers the tail.
    const auto begin = 1, end = (int) rectified.size() - 2;
    // Guards the choice of stretch: should the inputs change so that the length becomes a multiple
    // of four, the tail would no longer be tested. Now it is 180039, which leaves three.
    ASSERT_NE ((end - begin) % 4, 0);
    // The pass takes mean squares and gives back their square roots with the saturated levels.
    std::vector<float> meanSquares;

    for (const auto v : rms)
        meanSquares.push_back (v * v);

    // No square root is -1, so this filler shows which elements were left alone.
    std::vector<float> saturated (rectified.size(), -1.0f), roots (rectified.size(), -1.0f);
    EnvelopeFollower::saturate (rectified.data(), meanSquares.data(), roots.data(), saturated.data(), begin, end);

    EXPECT_EQ (saturated[0], -1.0f);
    EXPECT_EQ (saturated[(size_t) end], -1.0f);

    for (auto i = begin; i < end; ++i)
    {
        // The root is taken from the float square that the pass received, not from rms, because
        // squaring has already rounded it.
        const auto root = std::sqrt (meanSquares[(size_t) i]);
        ASSERT_TRUE (sameBits (roots[(size_t) i], root)) << meanSquares[(size_t) i];
        ASSERT_TRUE (sameBits (saturated[(size_t) i], EnvelopeFollower::saturate (rectified[(size_t) i], root)))
            << rectified[(size_t) i] << ", " << root;
    }
}
