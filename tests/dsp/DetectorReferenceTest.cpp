#include "DetectorReference.h"

#include "dsp/Detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace DspTest;

namespace
{
    constexpr float sampleRate = 48000.0f;

    /** Two channels of bursts, decays and pauses at levels around every threshold in the table, so that
        each detector keeps attacking, holding and releasing through all its phases.
    */
    std::vector<std::array<float, 2>> programme (int numSamples)
    {
        std::vector<std::array<float, 2>> samples ((size_t) numSamples);
        juce::Random random (3);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i / sampleRate;
            const auto phrase = std::fmod (t, 0.7);
            const auto level = phrase < 0.45 ? std::exp (-phrase * 4.0) * (0.2 + 0.8 * std::fmod (t * 1.3, 1.0)) : 0.002;
            const auto hit = std::exp (-std::fmod (t, 0.125) * 40.0) * (random.nextFloat() * 2.0f - 1.0f);
            const auto tone = std::sin (juce::MathConstants<double>::twoPi * 97.0 * t);
            samples[(size_t) i] = { (float) (level * (1.2 * tone + hit)), (float) (level * (0.6 * tone - 1.4 * hit)) };
        }

        return samples;
    }

    struct Case
    {
        const char* name;
        DetectorReference::Settings settings;
        int ratioChoice;
        /** The largest difference in dB allowed between the engine's gains and the reference's. The
            float detector rounds every step, and where an envelope lies within rounding of its level
            the two may take the attack and the release side on different samples; such flips stay a
            few times below these (a steep curve magnifies them most), while a constant off by a tenth
            of its value already exceeds them.
        */
        double toleranceDb;
    };

    TEST (DetectorReference, GainsFollowTheDoublePrecisionFormulasInEveryTopologyAndMode)
    {
        const Case cases[] {
            { "linked Classic", { -10.0, 4.0, true, false, true, 25.0, 100.0, 0.0 }, 2, 0.02 },
            { "linked Vintage", { -10.0, 4.0, true, true, true, 25.0, 100.0, 0.0 }, 2, 0.02 },
            { "dual mono Classic", { -10.0, 4.0, true, false, false, 25.0, 100.0, 0.0 }, 2, 0.02 },
            { "dual mono Vintage", { -20.0, 8.0, true, true, false, 10.0, 300.0, 0.5 }, 4, 0.02 },
            { "slow release, shaped", { -18.0, 6.0, true, false, true, 40.0, 800.0, 0.6 }, 3, 0.02 },
            { "fast, hard knee, SMASH", { -30.0, 100.0, false, false, true, 0.5, 5.0, 0.0 }, 7, 0.15 },
            { "full release shape", { -20.0, 2.0, true, false, true, 2.0, 1500.0, 1.0 }, 1, 0.02 },
        };

        const auto input = programme (3 * (int) sampleRate);

        for (const auto& c : cases)
        {
            const auto& s = c.settings;
            ParameterSnapshot p;
            p.thresholdDb = (float) s.thresholdDb;
            p.ratioChoice = (float) c.ratioChoice;
            p.softKnee = s.softKnee;
            p.attackMs = (float) s.attackMs;
            p.releaseMs = (float) s.releaseMs;
            p.vintage = s.vintage;

            ExpCache cache;
            Detector detector;
            detector.prepare (sampleRate, 0, s.linked);
            DetectorReference reference (s, sampleRate);

            std::array<float, Detector::maxChunk> u0 {}, u1 {}, g0 {}, g1 {}, releaseShape {};
            releaseShape.fill ((float) s.releaseShape);
            Detector::ChunkControls controls;
            controls.releaseShape = releaseShape.data();
            controls.vintage = { s.vintage ? 1.0f : 0.0f, 0.0f };
            controls.link = { s.linked ? 1.0f : 0.0f, 0.0f };

            auto worstDb = 0.0, deepestDb = 0.0;
            auto worstSample = 0;

            for (int start = 0; start + Detector::maxChunk <= (int) input.size(); start += Detector::maxChunk)
            {
                detector.beginBlock (p, cache, sampleRate, 2);

                for (int i = 0; i < Detector::maxChunk; ++i)
                {
                    u0[(size_t) i] = input[(size_t) (start + i)][0];
                    u1[(size_t) i] = input[(size_t) (start + i)][1];
                }

                detector.processChunk (u0.data(), u1.data(), g0.data(), g1.data(), Detector::maxChunk, controls);

                for (int i = 0; i < Detector::maxChunk; ++i)
                {
                    const auto expected = reference.process (u0[(size_t) i], u1[(size_t) i]);
                    const float gains[] { g0[(size_t) i], g1[(size_t) i] };

                    for (int k = 0; k < 2; ++k)
                    {
                        const auto differenceDb = std::abs (20.0 * std::log10 ((double) gains[k] / expected[(size_t) k]));
                        deepestDb = std::min (deepestDb, 20.0 * std::log10 (expected[(size_t) k]));

                        if (differenceDb > worstDb)
                        {
                            worstDb = differenceDb;
                            worstSample = start + i;
                        }
                    }
                }
            }

            EXPECT_LT (deepestDb, -6.0) << c.name << ": the programme must drive the detector into reduction";
            EXPECT_LE (worstDb, c.toleranceDb) << c.name << ", worst at sample " << worstSample;
        }
    }
}
