#include "ReleaseShoulderTable.h"

#include "DspMath.h"

namespace
{
    constexpr float shoulderExponent = (1.0f - 0.05f) * 21.98f / 11.95f + 0.02f; // 1.7674, both shoulders

    // Longer phases are rare and beyond any usable sample rate's table; their powers are computed.
    constexpr std::size_t maxEntries = 1u << 18;
}

float ReleaseShoulderTable::power (float t) noexcept
{
    if (t < firstLength)
        return DspMath::unitPower (1.0f - t / firstLength, shoulderExponent);

    if (t < firstLength + secondLength)
        return DspMath::unitPower (1.0f - (t - firstLength) / secondLength, shoulderExponent);

    return 0.0f;
}

void ReleaseShoulderTable::prepare (float secondsPerSample)
{
    times.clear();
    powers.clear();

    // The same sum the envelope follower's clock forms, sample by sample.
    for (auto t = 0.0f; t < firstLength + secondLength && times.size() < maxEntries; t += secondsPerSample)
    {
        times.push_back (t);
        powers.push_back (power (t));
    }
}
