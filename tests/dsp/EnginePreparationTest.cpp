/*
 * Checks what an engine holds right after prepare and how the next blocks change it. A test writes
 * parameter values into the harness, calls prepare, optionally runs silent blocks, then reads the
 * detector, smoothers, drift and limiter through the engine's getters. Parameter writes take
 * effect at the next prepare or processed block, so that order matters throughout. The helpers at
 * the top turn filter coefficients into comparable vectors and measure a smoother's ramp by
 * stepping it.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

using namespace DspTest;

namespace
{
    /** The six values a coefficient object holds for a high-pass design at hz (normalised by a0). */
    std::vector<float> highPassDesign (double sampleRate, float hz)
    {
        // Building the object from the raw array applies the same division by a0 as in any other
        // coefficient object, which is why the tests can compare for exact equality instead of
        // within a tolerance.
        const juce::dsp::IIR::Coefficients<float> design (
            juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (sampleRate, hz, 0.707f));
        return { design.coefficients.begin(), design.coefficients.end() };
    }

    // Copies the values out, so a result stays as it was when a later block overwrites the
    // coefficient object. The pointer must not be null.
    std::vector<float> valuesOf (const juce::dsp::IIR::Coefficients<float>* coefficients)
    {
        return { coefficients->coefficients.begin(), coefficients->coefficients.end() };
    }

    /** Steps a copy of the smoother through a new ramp and counts them. */
    int rampLength (LinearSmoother smoother)
    {
        // A target equal to the present one would start no ramp, so the new one lies 1 above it.
        // The smoother is taken by value, which leaves the engine's own smoother where it was.
        smoother.setTargetValue (smoother.getTargetValue() + 1.0f);
        int steps = 0;

        while (smoother.isSmoothing())
        {
            smoother.getNextValue();
            ++steps;
        }

        return steps;
    }

    TEST (EnginePreparation, PrepareLoadsTheSidechainHighPassRowOfTheCurrentIndex)
    {
        struct Case { float index; float expectedHz; };

        // From index 1 up, the cut-off is the index plus 9 Hz: 1 gives 10 Hz and 241 gives 250 Hz.
        // Index 0 loads the 10 Hz row as well, and the fraction in 100.4 is dropped, giving 109
        // Hz.
        for (const auto& c : { Case { 0.0f, 10.0f }, Case { 1.0f, 10.0f }, Case { 100.4f, 109.0f }, Case { 241.0f, 250.0f } })
        {
            EngineHarness harness;
            harness.parameters.sidechainHpf = c.index;
            harness.engine.prepare (48000.0, 512, 2);

            const auto& sidechain = harness.engine.getDetector().getSidechain();
            EXPECT_EQ (sidechain.getLastCutoffHz(), c.expectedHz) << c.index;
            EXPECT_EQ (valuesOf (sidechain.getHighPassCoefficients()), highPassDesign (48000.0, c.expectedHz)) << c.index;
        }
    }

    TEST (EnginePreparation, MovingTheSidechainHighPassCopiesARowOnlyForANewIndex)
    {
        EngineHarness harness;
        harness.engine.prepare (48000.0, 512, 2);
        const auto& sidechain = harness.engine.getDetector().getSidechain();
        // Taken after prepare and compared after each block: a change of cut-off must alter the
        // values inside this object and not swap in another one, or holders of the pointer would
        // keep the old design.
        const auto* sharedObject = sidechain.getHighPassCoefficients();

        struct Step { float index; float expectedHz; };
        const Step steps[] {
            { 100.0f, 109.0f }, // a new cut-off: its row is copied
            { 100.2f, 109.0f }, // the same index: nothing changes
            { 101.0f, 110.0f },
            { 0.0f, 110.0f },   // off keeps the last design while the filter fades out
            { 241.0f, 250.0f },
        };

        for (const auto& step : steps)
        {
            harness.parameters.sidechainHpf = step.index;
            harness.processSilence (64);

            EXPECT_EQ (sidechain.getLastCutoffHz(), step.expectedHz) << step.index;
            EXPECT_EQ (valuesOf (sidechain.getHighPassCoefficients()), highPassDesign (48000.0, step.expectedHz)) << step.index;
            EXPECT_EQ (sidechain.getHighPassCoefficients(), sharedObject) << "rows are copied in place";
        }
    }

    TEST (EnginePreparation, RampsAndDriftHoldFollowTheSampleRate)
    {
        struct Case { double sampleRate; int switchRamp, limiterReleaseRamp, driftHold; };

        // The sample counts correspond to 20 ms, 23 ms and 50 ms. At 44100 Hz that is 882, 1014
        // (from 1014.3, fraction dropped) and 2205 samples.
        for (const auto& c : { Case { 48000.0, 960, 1104, 2400 }, Case { 44100.0, 882, 1014, 2205 }, Case { 96000.0, 1920, 2208, 4800 } })
        {
            EngineHarness harness;
            harness.engine.prepare (c.sampleRate, 512, 2);
            const auto& smoothers = harness.engine.getSmoothers();

            for (const auto* smoother : { &smoothers.inputGain, &smoothers.outputGain, &smoothers.mix, &smoothers.glow,
                                          &smoothers.stereoLink, &smoothers.limiter, &smoothers.releaseShape })
                EXPECT_EQ (rampLength (*smoother), c.switchRamp) << c.sampleRate;

            EXPECT_EQ (rampLength (smoothers.limiterRelease), c.limiterReleaseRamp) << c.sampleRate;
            EXPECT_EQ (harness.engine.getDrift().getHoldSamples(), c.driftHold) << c.sampleRate;
        }
    }

    TEST (EnginePreparation, ASecondPrepareStartsEverySmootherAtTheNewValuesWithoutARamp)
    {
        EngineHarness harness;
        harness.engine.prepare (48000.0, 512, 2);
        // Runs the engine on the default values first, so the second prepare has to replace
        // smoother states that are already in use.
        harness.processSilence (512);

        auto& p = harness.parameters;
        p.inputGain = -6.0f;
        // Expected as a gain of exactly silence: -100 dB by the plain formula would be 0.00001,
        // which the tolerance of 0.000001 below would reject.
        p.outputGain = -100.0f;
        p.mix = 0.25f;
        p.inputTransformer = 0.0f;
        p.mode = 1.0f;
        p.evenSaturation = 40.0f;
        p.oddSaturation = 50.0f;
        p.ratio = 7.0f;
        p.dualMono = 1.0f;
        p.safeLimiterMode = 0.0f;
        harness.engine.prepare (44100.0, 256, 2);

        const auto& s = harness.engine.getSmoothers();
        struct Expected { const LinearSmoother* smoother; float value; };

        // Gains are linear, so -6 dB becomes 10^(-6/20) = 0.5011872. The saturation amounts are
        // percentages, so 40 becomes 0.4 and 50 becomes 0.5. Dual mono at 1 gives a stereo link of
        // 0.
        for (const auto& e : { Expected { &s.inputGain, 0.5011872f }, Expected { &s.outputGain, 0.0f },
                               Expected { &s.mix, 0.25f }, Expected { &s.inputTransformer, 0.0f },
                               Expected { &s.vintage, 1.0f }, Expected { &s.push, 0.4f },
                               Expected { &s.glow, 0.5f }, // unmapped: the first block ramps it to 0.3
                               Expected { &s.smash, 1.0f }, Expected { &s.stereoLink, 0.0f },
                               Expected { &s.limiter, 0.0f } })
        {
            // Current and target value are both checked, because a smoother with the right target
            // but an old current value would still ramp from the previous settings.
            EXPECT_NEAR (e.smoother->getCurrentValue(), e.value, 1.0e-6);
            EXPECT_NEAR (e.smoother->getTargetValue(), e.value, 1.0e-6);
            EXPECT_FALSE (e.smoother->isSmoothing());
        }

        EXPECT_FALSE (harness.engine.getDetector().isLinked());
        EXPECT_EQ (harness.engine.getLimiter().getActiveMode(), 0);

        harness.processSilence (64);
        // The ramp takes 882 samples at 44100 Hz, so it is still under way after a block of 64.
        EXPECT_TRUE (s.glow.isSmoothing());
        EXPECT_NEAR (s.glow.getTargetValue(), 0.3f, 1.0e-6);
    }
}

namespace
{
    // Guards against a block that skips its updates because the parameters equal those of the
    // block before. Prepare puts glow back to the unmapped 0.5, so the next block has to set the
    // 0.3 target again although no parameter moved.
    TEST (EnginePreparation, ASecondPrepareWithUnchangedParametersSetsTheTargetsAndConstantsOnTheNextBlock)
    {
        EngineHarness harness;
        harness.parameters.oddSaturation = 50.0f;
        harness.engine.prepare (48000.0, 512, 2);
        harness.processSilence (512);
        // Together the two blocks cover 1024 samples, more than the 960 of a ramp at 48000 Hz, so
        // glow has settled at 0.3 before the second prepare.
        harness.processSilence (512);

        harness.engine.prepare (44100.0, 512, 2);
        const auto& glow = harness.engine.getSmoothers().glow;
        // Without this check, the ramp seen after the next block could be one left over from
        // before the prepare.
        ASSERT_FALSE (glow.isSmoothing());

        harness.processSilence (64);
        EXPECT_TRUE (glow.isSmoothing());
        EXPECT_NEAR (glow.getTargetValue(), 0.3f, 1.0e-6);
        EXPECT_EQ (harness.engine.getDetector().getConstants().sampleRate, 44100.0f);
    }

    // Linking needs two channels as well as dual mono being off. The parameters stay at their
    // defaults here, so the channel count of the block alone has to trigger the update, in both
    // directions and without another prepare.
    TEST (EnginePreparation, AChangeOfChannelCountWithUnchangedParametersUnlinksTheDetector)
    {
        EngineHarness harness;
        harness.engine.prepare (48000.0, 512, 2);
        harness.processSilence (64, 2);
        ASSERT_TRUE (harness.engine.getDetector().isLinked());

        harness.processSilence (64, 1);
        EXPECT_FALSE (harness.engine.getDetector().isLinked());

        harness.processSilence (64, 2);
        EXPECT_TRUE (harness.engine.getDetector().isLinked());
    }
}
