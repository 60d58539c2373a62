#pragma once

#include <vector>

/** The powers of the release's two early shoulders for every sample of a release phase.

    A phase's clock starts at 0 and adds one sample period per sample, so its n-th sample always reads
    the same time and needs the same power: the table computes them once per sample rate instead of
    once per sample. A clock that does not match the table's (set from outside) gets the power computed.
*/
class ReleaseShoulderTable
{
public:
    /** The first shoulder lasts 50.4 ms from the start of a phase, the second the 150.75 ms after it. */
    static constexpr float firstLength = 0.2f * 0.2495f + 0.0005f;
    static constexpr float secondLength = 0.25f * 0.599f + 0.001f;

    /** Computes the powers for the phase's clock at this sample period. Allocates. */
    void prepare (float secondsPerSample);

    /** The shoulder power at time t (s) of a phase, t being the clock's reading at its sample n:
        (1 - t / firstLength)^e for the first shoulder, the same over the second shoulder's length
        after it, 0 once both are over.
    */
    float powerAt (int n, float t) const noexcept
    {
        const auto index = (std::size_t) n;
        return index < times.size() && times[index] == t ? powers[index] : power (t);
    }

    static float power (float t) noexcept;

    /** The table: the clock's reading and the power at each sample of a phase. */
    int size() const noexcept { return (int) times.size(); }
    const float* clockReadings() const noexcept { return times.data(); }
    const float* shoulderPowers() const noexcept { return powers.data(); }

private:
    std::vector<float> times, powers;
};
