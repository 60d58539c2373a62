// One frame of both LED meters at 1x while the level moves: each meter's 16 ms timer tick and the
// repaint it asks for. "core_percent" is the share of one core at the meters' 62.5 frames a second.
#include "ui/toolkit/GRLedBar.h"
#include "ui/toolkit/PeakLedBar.h"

#include "../../tests/support/FakeMeterSource.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

namespace
{
    constexpr double framesPerSecond = 62.5;

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    /** Runs the frame over and over and reports its cost as the share of one core, in percent, at the
        meters' frame rate. */
    template <typename Frame>
    void measureFrames (benchmark::State& state, Frame&& frame)
    {
        const auto start = threadCpuSeconds();

        for (auto _ : state)
        {
            frame();
            benchmark::ClobberMemory();
        }

        const auto perFrame = (threadCpuSeconds() - start) / (double) juce::jmax<benchmark::IterationCount> (1, state.iterations());
        state.counters["core_percent"] = perFrame * framesPerSecond * 100.0;
    }

    /** A block's worth of movement: levels sweeping up and down across the whole scale. */
    void nextBlock (TestSupport::FakeMeterSource& source)
    {
        ++source.serial;
        const auto phase = (float) source.serial * 0.05f;
        source.peak[0] = -27.0f + 26.0f * std::sin (phase);
        source.peak[1] = -27.0f + 26.0f * std::sin (phase + 0.7f);
        source.reduction[0] = -14.0f + 14.0f * std::cos (phase);
        source.reduction[1] = -14.0f + 14.0f * std::cos (phase + 0.7f);
    }

    /** The meters at the editor's size, painted as the framework repaints them: every frame the meters
        change, both meters repaint; with the artwork, the editor's background under them first. */
    void runFrames (benchmark::State& state, bool withArtwork)
    {
        TestSupport::FakeMeterSource source;
        GRLedBar gr (&source);
        PeakLedBar peak (&source);
        gr.stopTimer();
        peak.stopTimer();
        gr.setSize (48, 272);
        peak.setSize (48, 272);

        const auto artwork = juce::ImageCache::getFromMemory (BinaryData::Torvel_BG_png, BinaryData::Torvel_BG_pngSize);
        juce::Image grImage (juce::Image::ARGB, 48, 272, true), peakImage (juce::Image::ARGB, 48, 272, true);
        const juce::Point<int> grAt (648, 128), peakAt (728, 128);

        const auto paint = [&] (juce::Component& meter, juce::Image& image, juce::Point<int> editorPosition)
        {
            juce::Graphics g (image);

            if (withArtwork)
                g.drawImage (artwork, 0, 0, 48, 272, editorPosition.x * 2, editorPosition.y * 2, 96, 544);

            meter.paintEntireComponent (g, false);
        };

        measureFrames (state, [&]
        {
            nextBlock (source);
            gr.timerCallback();
            peak.timerCallback();
            paint (gr, grImage, grAt);
            paint (peak, peakImage, peakAt);
        });
    }
}

static void BM_LedMetersFrame (benchmark::State& state) { runFrames (state, false); }
BENCHMARK (BM_LedMetersFrame);

static void BM_LedMetersFrameWithArtwork (benchmark::State& state) { runFrames (state, true); }
BENCHMARK (BM_LedMetersFrameWithArtwork);

// Steady level: the ticks find nothing visibly changed, so there is nothing to paint.
static void BM_LedMetersSteadyTick (benchmark::State& state)
{
    TestSupport::FakeMeterSource source;
    nextBlock (source);
    GRLedBar gr (&source);
    PeakLedBar peak (&source);
    gr.stopTimer();
    peak.stopTimer();

    for (int i = 0; i < 500; ++i)
    {
        ++source.serial;
        gr.timerCallback();
        peak.timerCallback();
    }

    measureFrames (state, [&]
    {
        ++source.serial;
        gr.timerCallback();
        peak.timerCallback();
    });
}
BENCHMARK (BM_LedMetersSteadyTick);
