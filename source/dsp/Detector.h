#pragma once

#include "DetectorConstants.h"
#include "DetectorKernel.h"
#include "DetectorMemories.h"
#include "ExpCache.h"
#include "LastResultCache.h"
#include "ParameterSnapshot.h"
#include "PredictedLimits.h"
#include "SidechainFilters.h"

#include <array>
#include <limits>
#include <utility>

/** The detector and gain computer: from the two pre-gain samples of each sample it derives one gain
    per channel between -55 dB and 0 dB.

    A linked detector (one envelope from the louder channel) and a dual-mono pair (one envelope per
    channel) are cross-faded by the stereo-link amount; only one of them runs unless the link is
    moving. The static curve (threshold, ratio, knee, extra depth above two split points and on
    negative half-waves) turns the envelope into a target gain, and a one-pole attack/release on the
    gain smooths it. Audio thread only, apart from prepare.
*/
class Detector
{
public:
    /** The gain never falls below -55 dB. */
    static constexpr float gainFloor = 0.0017782794f;

    /** The longest stretch processChunk takes at once. */
    static constexpr int maxChunk = DspMath::maxChunkSamples;

    /** The controls the detector follows over one chunk of a sub-block: the release shape per sample
        of the chunk, the block-interpolated amounts by sample index within the sub-block.
    */
    struct ChunkControls
    {
        const float* releaseShape = nullptr;
        BlockRamp vintage, link, highPass, lowPass;
        int offset = 0; // the chunk's first sample within the sub-block
        bool releaseShapeHeld = false; // the caller knows every releaseShape value is the same
    };

    /** Fits the release's blend; allocates nothing afterwards. */
    Detector();

    /** Designs the sidechain filters and sets every memory to its prepared value. */
    void prepare (float sampleRate, int sidechainHpfRow, bool linked);

    /** Every detector memory to its prepared value; the topology flag stays. */
    void resetMemories() noexcept;

    void selectSidechainCutoff (int sidechainHpfRow) noexcept { sidechain.selectCutoff (sidechainHpfRow); }

    /** Rearranges the memories for the other topology, so that the reduction does not jump:
        becoming linked takes the larger channel values, becoming unlinked copies the linked ones.
    */
    void setLinked (bool shouldBeLinked) noexcept;
    bool isLinked() const noexcept { return detectorLinked; }

    /** Computes this block's constants and starts the gain-reduction record. */
    void beginBlock (const ParameterSnapshot& parameters, ExpCache& cache, float sampleRate, int numChannels) noexcept;
    /** Starts the gain-reduction record (beginBlock does too): alone, for a block whose parameters,
        sample rate and channel count are the last block's, so its constants stand.
    */
    void restartGainRecord() noexcept { smallestGain = { 1.0f, 1.0f }; }

    /** Up to maxChunk samples: pre-gain samples in, gains out (channel 1 copies channel 0 in mono).
        Each stage runs over the whole chunk before the next one, in the samples' order, so the work
        of neighbouring samples overlaps where the stages allow.
    */
    void processChunk (const float* u0, const float* u1, float* g0, float* g1, int numSamples,
                       const ChunkControls& controls) noexcept;

    /** The smallest gain applied to each channel since beginBlock. */
    const std::array<float, 2>& getSmallestGains() const noexcept { return smallestGain; }

    /** The static curve: the target gain for a level (linear, 0..64) with this block's constants; u
        is the pre-gain sample (its sign matters).
    */
    float staticGain (float level, float u, const DetectorShape& shape) const noexcept;

    const DetectorConstants& getConstants() const noexcept { return constants; }
    const SidechainFilters& getSidechain() const noexcept { return sidechain; }
    const DetectorMemories& getMemories() const noexcept { return memories; }
    const std::array<float, 2>& getPreviousGains() const noexcept { return previousGain; }

private:
    using ChunkArray = std::array<float, (size_t) maxChunk>;
    using Stretch = std::pair<int, int>; // samples begin to end of a chunk

    template <typename Predicate>
    static Stretch stretchWhere (int numSamples, Predicate&& holds) noexcept;

    void prepareShapes (const ChunkControls& controls, int numSamples) noexcept;
    /** Samples begin to end of the first c channels of u through one topology's sidechain filters,
        into filtered.
    */
    template <int c>
    void filterSidechain (SidechainFilters::Topology& topology, const std::array<const float*, 2>& u,
                          const ChunkControls& controls, int begin, int end, std::array<ChunkArray, 2>& filtered) noexcept;
    void computeGains (const float* u0, const float* u1, float* g0, float* g1, int numSamples) noexcept;
    /** computeGains for a chunk that is linked throughout in stereo, or dual mono throughout. */
    void computeLinkedGains (const float* u0, const float* u1, float* g0, float* g1, int numSamples) noexcept;
    void computeDualMonoGains (const float* u0, const float* u1, float* g0, float* g1, int numSamples) noexcept;
    SidechainFilters::Amounts sidechainAmounts (const ChunkControls& controls, int sample) const noexcept;
    float smoothGain (float target, float previous, float fallback) const noexcept;
    /** Ahead of the gain smoother's serial loop over channel k's n samples: each target gain clamped
        to gainFloor..1 and its share, (1 - coefficient) x target, for either coefficient, so that
        the loop's chain from one gain to the next is a product, a sum and the floor.
    */
    void prepareGainSteps (size_t k, int n) noexcept;
    /** The gain smoother's step from previous for sample i of channel k, prepared by prepareGainSteps. */
    float smoothGainStep (size_t k, int i, float previous) const noexcept
    {
        // With the target and previous within gainFloor..1 the step is 1 or less: (1 - c) rounds so that
        // (1 - c) + c is 1 or less for every coefficient c in 0..1. Only the floor needs a limit.
        const auto gNew = targetGains[k][(size_t) i];
        return PredictedLimits::maxOf (previous > gNew ? attackSteps[k][(size_t) i] + constants.gainAttack * previous
                                                       : releaseSteps[k][(size_t) i] + constants.gainRelease * previous,
                                       gainFloor);
    }

    SidechainFilters sidechain;
    ReleaseShoulderTable shoulderTable;
    ReleaseBlend releaseBlend;
    AttackPowerCurve attackPowers;
    DetectorMemories memories;
    std::array<float, 2> previousGain { 1.0f, 1.0f };
    bool detectorLinked = true;

    /** What the block constants are computed from; the sample rate starts as NaN, so the first block
        after prepare always computes them.
    */
    struct BlockInputs
    {
        float sampleRate = std::numeric_limits<float>::quiet_NaN(), thresholdDb = 0.0f, attackMs = 0.0f, releaseMs = 0.0f;
        int ratioIndex = 0;
        bool softKnee = false, vintage = false;

        bool operator== (const BlockInputs& other) const noexcept
        {
            return sampleRate == other.sampleRate && thresholdDb == other.thresholdDb && attackMs == other.attackMs
                   && releaseMs == other.releaseMs && ratioIndex == other.ratioIndex && softKnee == other.softKnee
                   && vintage == other.vintage;
        }
    };

    BlockInputs lastInputs;
    DetectorConstants constants;
    LastResultCache<1> thresholdGain, kneeStartGain; // the controls rarely move between blocks
    int numChannels = 2;
    std::array<float, 2> smallestGain { 1.0f, 1.0f };

    // Per-sample values of the chunk in progress. While ReleaseShape and Vintage hold still, the shape
    // rows hold one shape for every sample.
    DetectorShape heldShape;
    bool rowsHoldOneShape = false;
    Stretch linkedStretch, dualMonoStretch;
    ChunkArray link {};
    std::array<ChunkArray, 2> linkedFiltered {}, dualMonoFiltered {}; // the sidechain filters' output
    DetectorKernel::ShapeRows shapeRows;
    std::array<DetectorKernel::LaneRows, DetectorMemories::numLanes> laneRows; // the followers' per-sample values
    std::array<DetectorKernel::Row, 2> gainLevels {}, gainInputs {}, targetGains {}; // per channel
    std::array<DetectorKernel::Row, 2> attackSteps {}, releaseSteps {};               // per channel, for the gain smoother
};
