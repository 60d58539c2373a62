#include "dsp/ReleaseShoulderTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof a) == 0;
    }
}

// The table must give exactly what the direct computation gives, for the clock of a release phase at
// any rate, and for a clock that does not run in step with it.
TEST (ReleaseShoulderTable, GivesTheComputedPowerAlongAPhasesClock)
{
    for (const auto sampleRate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        ReleaseShoulderTable table;
        const auto period = 1.0f / sampleRate;
        table.prepare (period);

        auto t = 0.0f;

        for (int n = 0; t < 0.25f; ++n, t += period)
        {
            ASSERT_TRUE (sameBits (table.powerAt (n, t), ReleaseShoulderTable::power (t))) << sampleRate << " Hz, sample " << n;
            ASSERT_TRUE (sameBits (table.powerAt (n, t + period), ReleaseShoulderTable::power (t + period)));
        }
    }
}

TEST (ReleaseShoulderTable, ShouldersFallFromOneToZero)
{
    ReleaseShoulderTable table;
    table.prepare (1.0f / 48000.0f);

    EXPECT_EQ (table.powerAt (0, 0.0f), 1.0f);
    EXPECT_EQ (ReleaseShoulderTable::power (ReleaseShoulderTable::firstLength), 1.0f); // the second shoulder begins
    EXPECT_EQ (ReleaseShoulderTable::power (ReleaseShoulderTable::firstLength + ReleaseShoulderTable::secondLength), 0.0f);
    EXPECT_EQ (table.powerAt (-1, 0.3f), 0.0f);
    EXPECT_NEAR (ReleaseShoulderTable::power (0.5f * ReleaseShoulderTable::firstLength), std::pow (0.5, 1.7674), 1.0e-4);
}
