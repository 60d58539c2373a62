// The toolkit's drawing costs: the standard panel from its composed image, layer by layer, and with
// nothing cached, the stack blur that the caches save, and a whole bar-button paint.
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/DrawingPrimitives.h"
#include "ui/toolkit/Fonts.h"

#include <benchmark/benchmark.h>

namespace
{
    // The editor's largest panel, the developer panel, painted as the info panel paints.
    const juce::Rectangle<float> largestPanel { 240.0f, 72.0f, 576.0f, 328.0f };

    PanelShadowStyle panelStyle()
    {
        auto style = makeDefaultPanelStyle();
        style.cornerRadius = 12.0f;
        return style;
    }

    juce::Image editorSizedImage()
    {
        return juce::Image (juce::Image::ARGB, 832, 480, true, juce::NativeImageType());
    }

    using PanelPainter = void (*) (juce::Graphics&, juce::Rectangle<float>, const PanelShadowStyle&);

    // The largest panel painted again and again after a first paint has filled the caches.
    void repaintAfterAFirstPaint (benchmark::State& state, PanelPainter paintPanel)
    {
        auto image = editorSizedImage();
        juce::Graphics g (image);
        const auto style = panelStyle();
        paintPanel (g, largestPanel, style);

        for (auto _ : state)
        {
            paintPanel (g, largestPanel, style);
            benchmark::ClobberMemory();
        }
    }
}

static void panelWithWarmCache (benchmark::State& state)
{
    repaintAfterAFirstPaint (state, drawPanelWithShadow);
}
BENCHMARK (panelWithWarmCache)->Unit (benchmark::kMicrosecond);

// What a panel costs where its composed image cannot be laid onto the device pixel for pixel: two
// masked shadow fills from the cached shadow images, three gradient fills and a stroke.
static void panelLayersWithWarmShadowCache (benchmark::State& state)
{
    repaintAfterAFirstPaint (state, drawPanelLayers);
}
BENCHMARK (panelLayersWithWarmShadowCache)->Unit (benchmark::kMicrosecond);

// Each paint misses both caches: a corner radius a hundredth of a pixel apart is another entry, so
// both shadow layers are made and blurred again and the panel composed again. Entries are never
// freed, so the run is kept short.
static void panelWithColdCache (benchmark::State& state)
{
    auto image = editorSizedImage();
    juce::Graphics g (image);
    auto style = panelStyle();

    // Shared by every run of the benchmark, so a repetition never meets an earlier run's entries.
    static int nextHundredths = 1100;

    for (auto _ : state)
    {
        style.cornerRadius = (float) nextHundredths++ / 100.0f;
        drawPanelWithShadow (g, largestPanel, style);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (panelWithColdCache)->Unit (benchmark::kMillisecond)->Iterations (40);

static void stackBlurArgb (benchmark::State& state)
{
    const auto radius = (int) state.range (0);
    const auto width = (int) state.range (1), height = (int) state.range (2);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::NativeImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (image.getBounds().reduced (width / 4, height / 4).toFloat(), 12.0f);
    }

    for (auto _ : state)
    {
        stackBlur (image, radius);
        benchmark::ClobberMemory();
    }
}
// The editor's size at the two standard shadow radii, and a plain blur of the largest panel's size.
BENCHMARK (stackBlurArgb)->Args ({ 32, 832, 480 })->Args ({ 52, 832, 480 })->Args ({ 52, 576, 328 })->Unit (benchmark::kMillisecond);

static void barButtonPaint (benchmark::State& state)
{
    BarButton button ("Factory/Default", makeMontserratBoldFont (14.0f));
    button.setBounds (0, 0, 240, 34);
    button.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
    button.setAlwaysActiveText (true);

    juce::Image image (juce::Image::ARGB, 240, 34, true, juce::NativeImageType());
    juce::Graphics g (image);

    for (auto _ : state)
    {
        button.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (barButtonPaint)->Unit (benchmark::kMicrosecond);
