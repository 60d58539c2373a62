#pragma once

#include <array>
#include <cstddef>

/** The fields of the detector's follower memories, in one list for every place that goes through
    all of them: FIELD (name) for each.
*/
#define TORVEL_DETECTOR_MEMORY_FIELDS(FIELD) \
    FIELD (envelope) FIELD (releaseReference) FIELD (inRelease) FIELD (slowMemory) FIELD (peakMemory) \
    FIELD (meanSquare) FIELD (levelMemory) FIELD (density) FIELD (releaseBump) FIELD (releaseTime) \
    FIELD (releaseSamples) FIELD (releaseStartLevel) FIELD (attackHold) FIELD (inAttack)

/** The fields of the detector's follower memories, each of type Lanes: one value per follower. */
template <typename Lanes>
struct DetectorMemoryFields
{
    Lanes envelope, releaseReference, inRelease, slowMemory, peakMemory;
    Lanes meanSquare; // the square of the running RMS, rmsState
    Lanes levelMemory, density, releaseBump, releaseTime;
    Lanes releaseSamples; // release samples since the phase began: releaseTime's step count
    Lanes releaseStartLevel, attackHold, inAttack;

    /** Calls visit with the same field of each of the objects, for every field in turn. */
    template <typename Visit, typename... Objects>
    static void eachField (Visit&& visit, Objects&... objects)
    {
#define TORVEL_VISIT_FIELD(name) visit (objects.name...);
        TORVEL_DETECTOR_MEMORY_FIELDS (TORVEL_VISIT_FIELD)
#undef TORVEL_VISIT_FIELD
    }
};

/** The memories of the detector's three envelope followers: 0 the linked detector, 1 and 2 the
    dual-mono detectors of channels 0 and 1. Each field holds one value per follower in the lanes of a
    four-float array (lane 3 is unused), the layout in which the detector's kernel runs all three side
    by side. Flags are 0 or 1, counts whole numbers. Audio thread only.
*/
struct alignas (16) DetectorMemories : DetectorMemoryFields<std::array<float, 4>>
{
    static constexpr int numLanes = 4;
    static constexpr std::size_t linked = 0, firstChannel = 1;

    using Lanes = std::array<float, (std::size_t) numLanes>;

    /** Every field to its prepared value: memories 0, flags false. */
    void reset() noexcept { *this = DetectorMemories {}; }

    /** Forgets the running release phase of every follower (used when the topology changes). */
    void forgetReleasePhases() noexcept
    {
        releaseReference = {};
        inRelease = {};
        releaseTime = {};
        releaseSamples = {};
        releaseStartLevel = {};
    }
};
