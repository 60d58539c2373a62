/*
 * Checks the detector at several levels: its constants and static curve directly, its chunk
 * processing with prepared signals, and its effect through the engine and the whole processor.
 * DetectorFixture serves tests that need one configured block, while SmootherRun keeps a detector
 * running over many chunks. Both call prepare() first and beginBlock() after it, and only then
 * read constants or process audio. Checks that could pass trivially are paired with one showing
 * that the detector really was reducing, releasing or recovering.
 */
#include "EngineHarness.h"
#include "FloatSteps.h"
#include "ProcessorHarness.h"
#include "support/EveryInstructionSet.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace DspTest;

namespace
{
    /** A detector set up for one block of the given parameters. */
    struct DetectorFixture
    {
        // Linked, at 48 kHz. beginBlock() comes after prepare(), and the tests read getConstants()
        // once both have run.
        explicit DetectorFixture (ParameterSnapshot parameters)
        {
            detector.prepare (48000.0f, 0, true);
            detector.beginBlock (parameters, cache, 48000.0f, 2);
        }

        // Positive result for a reduction. The sign of u selects the half-wave, which matters only
        // when releaseShape makes the curve asymmetric.
        float reductionDb (float levelAboveThresholdDb, float u = 0.5f, float releaseShape = 0.0f, float vintage = 0.0f) const
        {
            // Built from the detector's own threshold, so the cases can be stated relative to it:
            // 12 dB above -20 dB is -8 dB, a level of 0.398.
            const auto level = std::pow (10.0f, (detector.getConstants().thrDb + levelAboveThresholdDb) / 20.0f);
            const auto gain = detector.staticGain (level, u, DetectorShape::from (releaseShape, vintage));
            return -20.0f * std::log10 (gain);
        }

        // Declared ahead of the detector and so destroyed after it.
        ExpCache cache;
        Detector detector;
    };

    // Parameters for the static curve; everything else keeps the defaults of ParameterSnapshot.
    // ratioChoice is an index into the list of ratios, not a ratio.
    ParameterSnapshot curve (float thresholdDb, int ratioChoice, bool softKnee)
    {
        ParameterSnapshot p;
        p.thresholdDb = thresholdDb;
        p.ratioChoice = (float) ratioChoice;
        p.softKnee = softKnee;
        return p;
    }

    TEST (StaticCurve, ReducesByTheRatioAboveThresholdWithAQuadraticSoftKnee)
    {
        struct Case { int ratioChoice; bool softKnee; float aboveDb, u, releaseShape, vintage, expectedDb; };
        // The expected values follow from excess * (1 - 1/R), times 1 + releaseShape + 0.1 *
        // vintage, times the asymmetry for negative u. For example 12 * 0.75 * 2.1 = 18.9 dB. In
        // the last row the product would be about 166 dB, so it shows the limit.
        const Case cases[] {
            { 2, false, 12.0f, 0.5f, 0.0f, 0.0f, 9.0f },          // 4:1 hard knee: 12 dB over gives 9 dB
            { 2, false, -0.5f, 0.5f, 0.0f, 0.0f, 0.0f },
            { 2, true, -3.0f, 0.5f, 0.0f, 0.0f, 0.0f },           // soft knee, 6 dB wide
            { 2, true, 0.0f, 0.5f, 0.0f, 0.0f, 0.75f * 0.75f },   // 0.75 (1 - 1/R)
            { 2, true, 3.0f, 0.5f, 0.0f, 0.0f, 3.0f * 0.75f },    // the full 3 (1 - 1/R)
            { 7, false, 20.0f, 0.5f, 0.0f, 0.0f, 20.0f * 0.99f }, // SMASH is 100:1
            { 0, false, 12.0f, 0.5f, 0.0f, 0.0f, 4.0f },          // 1.5:1
            { 2, false, 12.0f, 0.5f, 1.0f, 0.0f, 18.0f },         // ReleaseShape 1 doubles the reduction
            { 2, false, 12.0f, 0.5f, 1.0f, 1.0f, 18.9f },         // and full Vintage adds 10 %
            { 2, false, 12.0f, -0.5f, 1.0f, 0.0f, 18.0f * 1.20000005f }, // negative half-waves go deeper
            { 2, false, 12.0f, -0.5f, 0.0f, 0.0f, 9.0f },
            { 7, false, 80.0f, 0.5f, 1.0f, 1.0f, 60.0f },         // at most 60 dB
        };

        for (const auto& c : cases)
        {
            const DetectorFixture fixture (curve (-20.0f, c.ratioChoice, c.softKnee));
            EXPECT_NEAR (fixture.reductionDb (c.aboveDb, c.u, c.releaseShape, c.vintage), c.expectedDb, 1.0e-3)
                << "ratio " << c.ratioChoice << (c.softKnee ? " soft" : " hard") << ", " << c.aboveDb << " dB over, u "
                << c.u << ", shape " << c.releaseShape << ", vintage " << c.vintage;
        }
    }

    TEST (Detector, ReleaseBlendStaysWithinFourFloatStepsOfTheLogistic)
    {
        const DetectorFixture fixture (ParameterSnapshot {});
        const auto& blend = *fixture.detector.getConstants().releaseBlend;
        // The same steepness expression as in DetectorReference::releaseStep(), about 19.12; the
        // two have to change together.
        const auto K = 22.0 - (0.8 - 0.01) * 21.85 / 5.99;
        auto worst = 0.0;

        // 200001 evenly spaced points, with both ends of the range included.
        for (int i = 0; i <= 200000; ++i)
        {
            const auto x = (float) i / 200000.0f;
            // Evaluated in double from the already rounded float x, so both sides get the same
            // argument and the rounding of x does not count as an error.
            const auto p = (3.0 - 2.0 * x) * x * x;
            worst = std::max (worst, floatStepsFrom (blend.at (x), 1.0 / (1.0 + std::exp (-K * (p - 0.5)))));
        }

        EXPECT_LE (worst, allowedFloatSteps);
    }

    TEST (Detector, AttackHoldIsHalfAMillisecondRoundedHalvesToEven)
    {
        struct Case { float sampleRate; int samples; };
        // 41000, 45000, 49000 and 9000 Hz fall exactly on halves: 20.5, 22.5, 24.5 and 4.5
        // samples. Rounding halves up would give 21, 23, 25 and 5 instead.
        const Case cases[] { { 44100.0f, 22 }, { 48000.0f, 24 }, { 96000.0f, 48 }, { 41000.0f, 20 },
                             { 45000.0f, 22 }, { 49000.0f, 24 }, { 9000.0f, 4 } };

        for (const auto& c : cases)
        {
            ExpCache cache;
            Detector detector;
            detector.prepare (c.sampleRate, 0, true);
            detector.beginBlock (ParameterSnapshot {}, cache, c.sampleRate, 2);
            EXPECT_EQ (detector.getConstants().attackHoldSamples, c.samples) << c.sampleRate;
        }
    }

    TEST (StaticCurve, EveryRatioChoiceMapsToItsRatio)
    {
        const float ratios[] { 1.5f, 2.0f, 4.0f, 6.0f, 8.0f, 12.0f, 20.0f, 100.0f };

        for (int choice = 0; choice < 8; ++choice)
            EXPECT_EQ (DetectorFixture (curve (-20.0f, choice, false)).detector.getConstants().ratio, ratios[choice]);
    }

    // Drives the whole processor far beyond the floor, with a hard knee at 100:1 and a low
    // threshold. Comparing the deepest reading with -55 dB from both sides fails a gain that goes
    // lower as well as one that stops short of the floor.
    TEST (Detector, TheGainNeverFallsBelowMinus55Db)
    {
        TorvelAudioProcessor processor;
        setParameter (processor, ParamIds::inputGain, 30.0f);
        setParameter (processor, ParamIds::threshold, -50.0f);
        setParameter (processor, ParamIds::ratio, 7.0f);
        setParameter (processor, ParamIds::kneeType, 0.0f);
        setParameter (processor, ParamIds::attack, 0.01f);
        processor.prepareToPlay (sampleRate, 256);

        auto buffer = makeSine (2, 256, 0.9f);
        auto deepest = 0.0f;

        for (int block = 0; block < 100; ++block)
        {
            // Works on a copy, so each round starts from the same sine and not from audio that has
            // already been compressed.
            auto copy = buffer;
            processInBlocks (processor, copy, 256);
            // The reading is negative under reduction, hence the minimum and the start at zero.
            deepest = std::min (deepest, processor.getGainReductionDb (0));
        }

        EXPECT_NEAR (deepest, -55.0f, 0.01f);
    }

    /** A linked or dual-mono detector at a sample rate and attack and release times, run chunk by chunk. */
    struct SmootherRun
    {
        SmootherRun (float rate, float attackMs, float releaseMs, bool linked) : sampleRate (rate)
        {
            // Replaces the whole snapshot, so the times and dualMono have to be set afterwards.
            p = curve (-40.0f, 7, false);
            p.attackMs = attackMs;
            p.releaseMs = releaseMs;
            p.dualMono = ! linked;
            detector.prepare (sampleRate, 0, linked);
            // Points into this object's own array. A copied SmootherRun would still point at the
            // shape of the one it was copied from, so runs are constructed in place and not
            // copied.
            controls.releaseShape = shape.data();
            // A starting value and its change per sample; a zero change keeps the link constant.
            controls.link = { linked ? 1.0f : 0.0f, 0.0f };
        }

        /** One chunk of a constant input; returns the largest gain of either channel. */
        float chunk (float input)
        {
            std::array<float, Detector::maxChunk> u, g0, g1;
            u.fill (input);
            // Each chunk counts as a block of its own. The detector and the cache persist between
            // calls, so successive chunks form one continuous signal.
            detector.beginBlock (p, cache, sampleRate, 2);
            detector.processChunk (u.data(), u.data(), g0.data(), g1.data(), Detector::maxChunk, controls);
            // Takes the maximum over the chunk rather than its last gain, so a single sample above
            // 1 is noticed.
            return std::max (*std::max_element (g0.begin(), g0.end()), *std::max_element (g1.begin(), g1.end()));
        }

        float sampleRate;
        ParameterSnapshot p;
        ExpCache cache;
        Detector detector;
        std::array<float, Detector::maxChunk> shape {};
        Detector::ChunkControls controls;
    };

    // The gain smoother limits its steps at the floor only: at unity, and on its way back there, a
    // gain must never pass 1, whatever its coefficients.
    TEST (Detector, TheGainNeverRisesAboveUnity)
    {
        // Ten attack times and eight release times at four rates, 320 fresh detectors in all. On
        // silence the gain starts at 1 and has to stay there, so a pair of smoothing weights that
        // rounds to a sum above 1 shows up at once.
        for (const auto sampleRate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
            for (auto attackMs = 0.01f; attackMs <= 50.0f; attackMs *= 2.5f)
                for (auto releaseMs = 1.0f; releaseMs <= 1500.0f; releaseMs *= 2.5f)
                {
                    SmootherRun run (sampleRate, attackMs, releaseMs, true);
                    ASSERT_EQ (run.chunk (0.0f), 1.0f) << sampleRate << " Hz, attack " << attackMs << " ms, release " << releaseMs << " ms";
                }

        struct Case { float sampleRate, attackMs, releaseMs; bool linked; };

        // The second part covers the way back from deep reduction, with the extremes of both times
        // and both link modes.
        for (const auto& c : { Case { 48000.0f, 0.01f, 1.0f, true }, Case { 44100.0f, 50.0f, 1500.0f, true },
                               Case { 192000.0f, 0.01f, 1500.0f, false }, Case { 96000.0f, 25.0f, 1.0f, false } })
        {
            SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, attack " << c.attackMs << " ms, release " << c.releaseMs << " ms");
            SmootherRun run (c.sampleRate, c.attackMs, c.releaseMs, c.linked);
            // Half a second of audio, in whole chunks.
            const auto loudChunks = (int) (0.5f * c.sampleRate) / Detector::maxChunk;

            for (int chunk = 0; chunk < loudChunks; ++chunk)
                run.chunk (0.9f);

            // An input of 0.9 lies about 39 dB above the -40 dB threshold. At 100:1 that asks for
            // some 38.7 dB of reduction, a gain near 0.012, so 0.02 shows that the attack has
            // practically finished.
            EXPECT_LT (run.detector.getPreviousGains()[0], 0.02f);

            // Eleven times the loud stretch, about 5.5 seconds, leaves room for the 1500 ms
            // release to finish.
            for (int chunk = 0; chunk < 11 * loudChunks; ++chunk)
                ASSERT_LE (run.chunk (0.0f), 1.0f) << "chunk " << chunk;

            // Without this, a gain that got stuck at a low value would also satisfy the limit
            // above.
            EXPECT_GT (run.detector.getPreviousGains()[0], 0.99f);
        }
    }

    TEST (Detector, SilenceLeavesTheGainAtUnity)
    {
        EngineHarness harness;
        harness.engine.prepare (48000.0, 512, 2);

        // The smallest gain of each block must be exactly 1, so even a dip of one rounding step
        // that recovers within the block fails.
        for (int block = 0; block < 20; ++block)
            EXPECT_EQ (harness.processSilence (512).smallestGain, (std::array<float, 2> { 1.0f, 1.0f }));

        const auto& previous = harness.engine.getDetector().getPreviousGains();
        EXPECT_EQ (previous[0], 1.0f);
        EXPECT_EQ (previous[1], 1.0f);
    }

    // Runs the channels apart at different levels, links them, then unlinks them again, and checks
    // after each change which memories are handed over and which are cleared or kept.
    TEST (Detector, ChangingTheLinkCarriesTheEnvelopesAcross)
    {
        DetectorFixture fixture (curve (-30.0f, 2, true));
        auto& detector = fixture.detector;
        // The fixture prepares a linked detector, so it has to be unlinked before the first chunk.
        detector.setLinked (false);

        // Different levels per channel while unlinked, then silence into the release.
        std::array<float, Detector::maxChunk> left {}, right {}, gains0 {}, gains1 {}, releaseShape {};
        Detector::ChunkControls unlinked;
        unlinked.releaseShape = releaseShape.data();

        // The bound leaves exactly one chunk that starts at or after sample 4800. The tone is
        // chosen by the chunk's start, so that last chunk is silent throughout and puts both
        // channels into release.
        for (int start = 0; start < 4800 + Detector::maxChunk; start += Detector::maxChunk)
        {
            for (int i = 0; i < Detector::maxChunk; ++i)
            {
                const auto tone = start < 4800 ? std::sin (0.13f * (float) (start + i)) : 0.0f;
                // The channels differ by 12 dB, and both peaks lie well above the -30 dB threshold
                // of about 0.032.
                left[(size_t) i] = 0.6f * tone;
                right[(size_t) i] = 0.15f * tone;
            }

            detector.processChunk (left.data(), right.data(), gains0.data(), gains1.data(), Detector::maxChunk, unlinked);
        }

        // A copy, taken before the link changes. The later m is a reference instead, because it is
        // read again after the second change.
        const auto before = detector.getMemories();
        constexpr size_t linkedLane = 0, leftLane = 1, rightLane = 2;
        // Preconditions: with equal envelopes the choice of the louder one could not be seen, and
        // without a running release the zeros expected below would prove nothing.
        ASSERT_GT (before.envelope[leftLane], before.envelope[rightLane]);
        ASSERT_TRUE (before.inRelease[leftLane] != 0.0f && before.inRelease[rightLane] != 0.0f);

        detector.setLinked (true);
        const auto& m = detector.getMemories();
        // The linked detector continues from the louder envelope. Slow and peak memory are each
        // the larger of the two channels, whichever channel that comes from.
        EXPECT_EQ (m.envelope[linkedLane], before.envelope[leftLane]);
        EXPECT_EQ (m.slowMemory[linkedLane], std::max (before.slowMemory[leftLane], before.slowMemory[rightLane]));
        EXPECT_EQ (m.peakMemory[linkedLane], std::max (before.peakMemory[leftLane], before.peakMemory[rightLane]));

        // The release phase is cleared in all three lanes, so the next falling sample starts a new
        // release instead of continuing one that began under the other link mode.
        for (size_t index : { linkedLane, leftLane, rightLane })
        {
            EXPECT_EQ (m.inRelease[index], 0.0f);
            EXPECT_EQ (m.releaseReference[index], 0.0f);
            EXPECT_EQ (m.releaseTime[index], 0.0f);
            EXPECT_EQ (m.releaseStartLevel[index], 0.0f);
        }

        EXPECT_EQ (m.meanSquare[rightLane], before.meanSquare[rightLane]) << "running levels stay with their detector";

        // On the way back both channels start from the linked state, which gives them the same
        // envelope at the moment of the change.
        detector.setLinked (false);
        for (size_t channel : { leftLane, rightLane })
        {
            EXPECT_EQ (m.envelope[channel], m.envelope[linkedLane]);
            EXPECT_EQ (m.slowMemory[channel], m.slowMemory[linkedLane]);
            EXPECT_EQ (m.peakMemory[channel], m.peakMemory[linkedLane]);
        }
    }

    TEST (Detector, EveryInstructionSetGivesTheSameGains)
    {
        // Tone bursts over noise, with a loud stretch and an overflowing sample, then noise alone long
        // enough for a release's tail, in chunks of varied length.
        constexpr int numSamples = 36000, burstSamples = 24000;
        std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
        juce::Random random (17);

        for (int i = 0; i < numSamples; ++i)
        {
            // Loud and quiet stretches of 3000 samples alternate four times. The last 12000
            // samples, a quarter of a second at 48 kHz, hold only noise within 0.01 of zero.
            const auto burst = i >= burstSamples ? 0.0f : (i / 3000) % 2 == 0 ? 0.8f : 0.05f;
            left[(size_t) i] = burst * std::sin (0.031f * (float) i) + 0.02f * (random.nextFloat() - 0.5f);
            right[(size_t) i] = 0.6f * burst * std::sin (0.017f * (float) i + 1.0f) + 0.02f * (random.nextFloat() - 0.5f);
        }

        // Both extreme samples fall in a quiet stretch, one per channel and one sample apart.
        // Non-finite input must also lead to the same bits everywhere.
        left[9000] = 50.0f;
        right[9001] = std::numeric_limits<float>::infinity();

        struct Case
        {
            const char* name;
            std::function<void (ParameterSnapshot&)> set;
            bool linked, moving; // moving: the link and ReleaseShape glide
        };

        const Case cases[] {
            { "linked", [] (ParameterSnapshot&) {}, true, false },
            { "dual mono, Vintage", [] (ParameterSnapshot& p) { p.vintage = true; }, false, false },
            { "dual mono, short release and attack", [] (ParameterSnapshot& p) { p.releaseMs = 20.0f; p.attackMs = 0.05f; }, false, false },
            { "dual mono, long release", [] (ParameterSnapshot& p) { p.releaseMs = 900.0f; p.thresholdDb = -30.0f; p.attackMs = 5.0f; }, false, false },
            { "short release and attack", [] (ParameterSnapshot& p) { p.releaseMs = 20.0f; p.attackMs = 0.05f; }, true, false },
            { "gliding link and shape", [] (ParameterSnapshot& p) { p.thresholdDb = -30.0f; }, true, true },
        };

        // Builds a new cache and detector on every call, so no state passes from one instruction
        // set to the next and any difference comes from the processing itself.
        const auto render = [&] (const Case& c)
        {
            ParameterSnapshot p;
            c.set (p);
            p.dualMono = ! c.linked;
            ExpCache cache;
            Detector detector;
            detector.prepare (48000.0f, 0, c.linked);
            std::vector<float> gains;
            std::array<float, Detector::maxChunk> g0 {}, g1 {}, shape {};

            for (int start = 0, chunk = 0; start < numSamples; ++chunk)
            {
                // Lengths of 37, 66, 95 and 124 samples in turn, as far as maxChunk and the
                // remaining input allow. Divided by four they leave 1, 2, 3 and 0 samples over, so
                // incomplete vectors at the end of a chunk are covered too.
                const auto n = std::min ({ Detector::maxChunk, 37 + 29 * (chunk % 4), numSamples - start });
                Detector::ChunkControls controls;
                controls.releaseShape = shape.data();
                controls.link = { c.linked ? 1.0f : 0.0f, 0.0f };

                if (c.moving)
                {
                    // The link falls from 1 to 0 over the whole signal, given as its value at the
                    // chunk's start and the step per sample. setLinked() switches over at the
                    // first chunk that starts at or beyond the middle, while the link is still
                    // partial.
                    controls.link = { 1.0f - (float) start / (float) numSamples, -1.0f / (float) numSamples };
                    detector.setLinked (start < numSamples / 2);

                    for (int i = 0; i < n; ++i)
                        shape[(size_t) i] = (float) (start + i) / (float) numSamples;
                }

                detector.beginBlock (p, cache, 48000.0f, 2);
                detector.processChunk (left.data() + start, right.data() + start, g0.data(), g1.data(), n, controls);
                // Only the n gains just written are kept, first one channel and then the other.
                // The chunk lengths do not depend on the instruction set, so equal positions in
                // two renders belong to the same sample and channel.
                gains.insert (gains.end(), g0.begin(), g0.begin() + n);
                gains.insert (gains.end(), g1.begin(), g1.begin() + n);
                start += n;
            }

            return gains;
        };

        for (const auto& c : cases)
        {
            const auto renders = renderOnEveryInstructionSet ([&] { return render (c); });
            const auto& first = renders.front().second;

            // Compares bytes instead of values: this tells -0 from +0, and accepts a NaN if its
            // bits agree, which a float comparison would always reject.
            for (const auto& [kind, gains] : renders)
                EXPECT_EQ (std::memcmp (first.data(), gains.data(), gains.size() * sizeof (float)), 0)
                    << c.name << ", instruction set " << kind;
        }
    }

    // Switches between linked and dual mono in the middle of a steady tone, in both directions,
    // and follows the reported reduction from block to block.
    TEST (Detector, SwitchingDualMonoDoesNotMakeTheReductionJump)
    {
        for (const auto startDualMono : { false, true })
        {
            TorvelAudioProcessor processor;
            setParameter (processor, ParamIds::threshold, -30.0f);
            setParameter (processor, ParamIds::dualMono, startDualMono ? 1.0f : 0.0f);
            processor.prepareToPlay (sampleRate, 64);

            auto signal = makeSine (2, 48000, 0.7f, 200.0f);
            juce::MidiBuffer midi;
            std::vector<float> reductions;

            // With whole cycles, every reading is taken at the same phase of the tone, so the
            // ripple of the envelope within a cycle does not appear as a change between blocks.
            for (int start = 0; start < signal.getNumSamples(); start += 240) // one 200 Hz cycle per block
            {
                // Set before the block is processed, so block 100 is the first one to run with the
                // new setting.
                if (start == 24000)
                    setParameter (processor, ParamIds::dualMono, startDualMono ? 0.0f : 1.0f);

                // Refers to the samples of signal without copying them; the processor overwrites
                // them in place.
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, 240);
                processor.processBlock (block, midi);
                reductions.push_back (processor.getGainReductionDb (0));
            }

            const auto switchBlock = 24000 / 240;
            // The tone must already be reduced by more than 6 dB, otherwise a smooth sequence of
            // readings would say nothing about the switch.
            ASSERT_LT (reductions[(size_t) switchBlock - 1], -6.0f);

            // The first comparison spans the switch itself, block 100 against block 99. The other
            // 19 catch a jump that arrives late, over 4800 samples in total.
            for (auto block = (size_t) switchBlock; block < (size_t) switchBlock + 20; ++block)
                EXPECT_NEAR (reductions[block], reductions[block - 1], 0.5f)
                    << (startDualMono ? "to stereo" : "to dual mono") << ", block " << block - switchBlock;
        }
    }
}
