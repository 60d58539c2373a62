#pragma once

#include "DetectorConstants.h"
#include "DetectorMemories.h"

#include <array>
#include <tuple>

/** The detector's per-sample work on its three envelope followers (0 linked, 1 and 2 dual mono, the
    lanes of DetectorMemories), in two steps over a stretch of samples.

    detectLevels works out, for one or two followers, everything of a sample that does not depend on its
    envelope: the level detector and the level's attack and release targets, in passes over the
    whole stretch that run several samples at a time. followEnvelopes then takes the envelope steps of
    up to three followers side by side, one sample after another: what is left there is the chain
    from one envelope to the next, which bounds the detector's speed. staticGains turns envelopes into
    target gains, several samples at a time.

    Compiled for several instruction sets; the best one the processor has is chosen at run time.
    Audio thread only: nothing here allocates or locks.
*/
namespace DetectorKernel
{
    /** A value per sample of a chunk, with room after the last for a vector that runs past it. */
    using Row = std::array<float, (size_t) DspMath::maxChunkSamples + 16>;

    /** One follower's values for each sample of a stretch. */
    struct LaneRows
    {
        alignas (32) Row input;       // in: the signed sidechain sample (the louder channel's, linked)
        alignas (32) Row rectified;   // the level detector's passes
        alignas (32) Row meanSquare;
        alignas (32) Row rms;
        alignas (32) Row saturated;
        alignas (32) Row level;       // for the envelope step, from the level alone
        alignas (32) Row slowMemory;
        alignas (32) Row slowExcess;  // 0.05 max (slowMemory - level, 0)
        alignas (32) Row attackTarget, attackScale, overshoot, attackExponent; // tgt, 1 / max (tgt, 1e-6)
        alignas (32) std::array<int, std::tuple_size_v<Row>> attackCurve;    // 0 for a sample of 0 or more, else 1
        alignas (32) Row fastKey, slowKey; // the release keys of the sample's sign

        alignas (32) Row envelope;    // out
    };

    /** The ReleaseShape and Vintage controls' per-sample effect on the followers. */
    struct ShapeRows
    {
        alignas (32) Row attackAsym, releaseShapeBlend, curveSplit, curveAsym;
    };

    /** The level detector and the envelope-free parts of the envelope step of the count followers in
        lanes (one or two), for samples begin to end of their rows.
    */
    void detectLevels (DetectorMemories& memories, const DetectorConstants& constants, const ShapeRows& shapes,
                       std::array<LaneRows, DetectorMemories::numLanes>& rows, const size_t* lanes, int count, int begin, int end) noexcept;

    /** The static curve (threshold, ratio, knee, the shape's extra depth) for the levels of samples
        begin to end, u being each sample's pre-gain sample (its sign matters): the target gains.
    */
    void staticGains (const DetectorConstants& constants, const ShapeRows& shapes, const Row& level, const Row& u, Row& gain,
                      int begin, int end) noexcept;

    /** The envelope steps of the followers in lanes (their rows prepared by detectLevels), for samples
        begin to end; each follower's envelopes go to its rows.
    */
    void followEnvelopes (DetectorMemories& memories, const DetectorConstants& constants, const ShapeRows& shapes,
                          std::array<LaneRows, DetectorMemories::numLanes>& rows, const std::array<bool, DetectorMemories::numLanes>& lanes,
                          int begin, int end) noexcept;
}
