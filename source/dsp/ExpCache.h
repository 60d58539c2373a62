#pragma once

#include <array>
#include <cstddef>

/** Remembers the exponentials of the engine's time constants and two dB conversions, so that a value
    is recomputed only when its key changes (a host block rarely changes a control). Audio thread only.
*/
class ExpCache
{
public:
    /** The slots and what each one holds. */
    enum Slot : std::size_t
    {
        releaseCandidate, // c (tauR)
        fastRelease,      // c (10 ms), floor of the fast release coefficient
        slowRelease,      // c (12 ms), floor of the slow release coefficient
        rms,              // c (7.76 ms)
        levelMemory,      // c (64.75 ms)
        density,          // c (124.5 ms)
        slowMemory,       // c (90 ms)
        peakMemory,       // c (12 ms)
        releaseBump,      // c (35 ms)
        fastAttack,       // c (0.18 tauA)
        slowAttack,       // c (3.3 tauA)
        gainAttack,       // c (tauA)
        gainRelease,      // c (tauR)
        pushMakeup,       // dB -> gain
        glowMakeup,       // dB -> gain
        numSlots
    };

    /** exp (key) for a key of -1 / (time constant in samples). */
    float exponential (Slot slot, float key) noexcept;

    /** The gain factor of key dB (0 at -100 dB and below). */
    float decibelsToGain (Slot slot, float key) noexcept;

    /** The coefficient of a one-pole with the given time constant: exp (-1 / (seconds x sampleRate)). */
    float onePole (Slot slot, float seconds, float sampleRate) noexcept
    {
        return exponential (slot, -1.0f / (seconds * sampleRate));
    }

private:
    struct Entry
    {
        float key, value;
    };

    static std::array<Entry, numSlots> unusedEntries() noexcept;

    // NaN keys never compare equal, so the first use of every slot computes its value.
    std::array<Entry, numSlots> entries { unusedEntries() };
};
