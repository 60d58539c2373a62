// The sidechain high-pass control repaints on every 16 ms poll, even while nothing changes: one idle
// frame is its tick and one paint of the 128 x 32 tile at 1x.
#include "ui/toolkit/ScHpfControl.h"

#include <benchmark/benchmark.h>

namespace
{
    class TickedScHpf : public ScHpfControl
    {
    public:
        void tick() { timerCallback(); }
    };
}

static void BM_ScHpfControlIdleFrame (benchmark::State& state)
{
    float hz = 120.0f;
    TickedScHpf control;
    control.setSize (128, 32);
    control.bind ([&hz] { return hz; }, [&hz] (float v) { hz = v; }, {}, {});
    juce::Image image (juce::Image::ARGB, 128, 32, true);

    for (auto _ : state)
    {
        control.tick();
        juce::Graphics g (image);
        control.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ScHpfControlIdleFrame);
