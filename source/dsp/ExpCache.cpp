/*
 * Looks up exp and dB-to-gain results in one shared table, a single key and value per slot; a slot
 * must stay with one conversion, since an equal key returns whatever the other stored.
 */
#include "ExpCache.h"

#include "DspMath.h"

#include <cmath>
#include <limits>

std::array<ExpCache::Entry, ExpCache::numSlots> ExpCache::unusedEntries() noexcept
{
    std::array<Entry, numSlots> unused {};

    for (auto& entry : unused)
        entry = { std::numeric_limits<float>::quiet_NaN(), 0.0f };

    return unused;
}

float ExpCache::exponential (Slot slot, float key) noexcept
{
    auto& entry = entries[slot];

    if (entry.key != key)
        entry = { key, std::exp (key) };

    return entry.value;
}

float ExpCache::decibelsToGain (Slot slot, float key) noexcept
{
    auto& entry = entries[slot];

    if (entry.key != key)
        entry = { key, DspMath::dbToGain (key) };

    return entry.value;
}
