// One paint of a knob and of a fader at 1x on the editor's look-and-feel, as the editor's sliders paint
// them (headless, into an image of the control's size).
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/OstKestorLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
    struct PaintedControl
    {
        PaintedControl (juce::Slider::SliderStyle style, const char* knobType, const char* vintageAsset, int width, int height)
            : image (juce::Image::ARGB, width, height, true)
        {
            lookAndFeel.setSliderCapSize (0.5f, 70.0f);
            slider.setLookAndFeel (&lookAndFeel);
            slider.setSliderStyle (style);
            slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
            slider.getProperties().set ("knob_type", knobType);
            slider.getProperties().set ("vintage_asset", vintageAsset);
            slider.setRange (0.0, 1.0);
            slider.setValue (0.37, juce::dontSendNotification);
            slider.setSize (width, height);
        }

        ~PaintedControl() { slider.setLookAndFeel (nullptr); }

        void paintOnce()
        {
            juce::Graphics g (image);
            slider.paintEntireComponent (g, false);
        }

        OstKestorLookAndFeel lookAndFeel;
        InteractiveSlider slider;
        juce::Image image;
    };

    /** Paints the control over and over; with the argument 1 halfway through the mode fade, where a
        green control draws two images. */
    void run (benchmark::State& state, PaintedControl& control)
    {
        control.lookAndFeel.vintageAmount = state.range (0) != 0 ? 0.5f : 0.0f;
        state.SetLabel (state.range (0) != 0 ? "cross-fading" : "");

        for (auto _ : state)
        {
            control.paintOnce();
            benchmark::ClobberMemory();
        }
    }
}

static void BM_KnobPaint (benchmark::State& state)
{
    PaintedControl knob (juce::Slider::RotaryVerticalDrag, "green", "knob", 112, 112);
    run (state, knob);
}
BENCHMARK (BM_KnobPaint)->Arg (0)->Arg (1);

static void BM_FaderPaint (benchmark::State& state)
{
    PaintedControl fader (juce::Slider::LinearVertical, "sliderBlack", "", 80, 328);
    run (state, fader);
}
BENCHMARK (BM_FaderPaint)->Arg (0);

static void BM_GreenFaderPaint (benchmark::State& state)
{
    PaintedControl fader (juce::Slider::LinearVertical, "sliderGreen", "slider", 48, 256);
    run (state, fader);
}
BENCHMARK (BM_GreenFaderPaint)->Arg (0)->Arg (1);
