#include "ui/toolkit/GRLedBar.h"
#include "ui/toolkit/PeakLedBar.h"

#include "support/FakeMeterSource.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    /** Counts the repaints a component asks for, without a window. */
    struct RepaintCounter : public juce::CachedComponentImage
    {
        int* count;
        explicit RepaintCounter (int* c) : count (c) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++*count; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++*count; return true; }
        void releaseResources() override {}
    };

    /** A meter stepped by hand: its own timer is stopped; every step is one processed block and one tick. */
    template <typename Meter>
    struct SteppedMeter
    {
        TestSupport::FakeMeterSource source;
        Meter meter { &source };
        int repaints = 0;

        SteppedMeter()
        {
            meter.stopTimer();
            meter.setBounds (0, 0, 48, 272);
            meter.setVisible (true);
            meter.setCachedComponentImage (new RepaintCounter (&repaints));
            repaints = 0;
        }

        void step (int ticks = 1, bool newBlock = true)
        {
            for (int i = 0; i < ticks; ++i)
            {
                source.serial += newBlock ? 1 : 0;
                meter.timerCallback();
            }
        }
    };

    using GrMeter = SteppedMeter<GRLedBar>;
    using PeakMeter = SteppedMeter<PeakLedBar>;
}

TEST (LedMeters, AttackIsImmediateAndRecoveryMovesAFixedStepPerTick)
{
    GrMeter gr;
    gr.source.setBoth (-100.0f, -10.0f);
    gr.step();
    EXPECT_FLOAT_EQ (gr.meter.getDisplayedDb (0), -10.0f);

    gr.source.setBoth (-100.0f, 0.0f);
    for (int tick = 1; tick <= 5; ++tick)
    {
        gr.step();
        EXPECT_NEAR (gr.meter.getDisplayedDb (0), -10.0f + 0.6f * (float) tick, 1.0e-4f);
    }

    // More reduction shows at once, whatever the recovery was doing.
    gr.source.setBoth (-100.0f, -25.0f);
    gr.step();
    EXPECT_FLOAT_EQ (gr.meter.getDisplayedDb (1), -25.0f);

    PeakMeter peak;
    peak.source.setBoth (-4.0f, 0.0f);
    peak.step();
    EXPECT_FLOAT_EQ (peak.meter.getDisplayedDb (0), -4.0f);

    peak.source.setBoth (-100.0f, 0.0f);
    peak.step (4);
    EXPECT_NEAR (peak.meter.getDisplayedDb (0), -4.0f - 4.0f * 1.3125f, 1.0e-4f);

    // The fall ends on the target, not past it.
    peak.source.setBoth (-10.0f, 0.0f);
    peak.step (3);
    EXPECT_FLOAT_EQ (peak.meter.getDisplayedDb (1), -10.0f);
}

TEST (LedMeters, ValuesAreClampedToTheDisplayRangeAndNonFiniteOnesShowIdle)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    const struct { float reading; float grShown; float peakShown; } cases[] = {
        { nan, 0.0f, -100.0f },
        { inf, 0.0f, -100.0f },
        { -inf, 0.0f, -100.0f },
        { 20.0f, 0.0f, 6.0f },
        { -200.0f, -60.0f, -100.0f },
    };

    for (const auto& c : cases)
    {
        GrMeter gr;
        gr.source.setBoth (0.0f, -30.0f);
        gr.step();
        gr.source.setBoth (0.0f, c.reading);
        gr.step();
        // Idle and out-of-range readings are targets like any other: the recovery still applies.
        const auto expectedGr = c.grShown > -30.0f ? -30.0f + 0.6f : c.grShown;
        EXPECT_NEAR (gr.meter.getDisplayedDb (0), expectedGr, 1.0e-4f) << c.reading;

        PeakMeter peak;
        peak.source.setBoth (-30.0f, 0.0f);
        peak.step();
        peak.source.setBoth (c.reading, 0.0f);
        peak.step();
        const auto expectedPeak = c.peakShown < -30.0f ? -30.0f - 1.3125f : c.peakShown;
        EXPECT_NEAR (peak.meter.getDisplayedDb (0), expectedPeak, 1.0e-4f) << c.reading;
    }
}

TEST (LedMeters, StaleSerialDropsToIdleAfterSixTicks)
{
    GrMeter gr;
    gr.source.setBoth (-100.0f, -10.0f);
    gr.step();

    // Five ticks without a new block still show the reading.
    gr.step (5, false);
    EXPECT_FLOAT_EQ (gr.meter.getDisplayedDb (0), -10.0f);

    // The sixth reads idle, and the display recovers from there at its own rate.
    gr.step (1, false);
    EXPECT_NEAR (gr.meter.getDisplayedDb (0), -9.4f, 1.0e-4f);
    gr.step (5, false);
    EXPECT_NEAR (gr.meter.getDisplayedDb (0), -6.4f, 1.0e-3f);

    // A new block shows its reading again at once.
    gr.step();
    EXPECT_FLOAT_EQ (gr.meter.getDisplayedDb (0), -10.0f);

    PeakMeter peak;
    peak.source.setBoth (-3.0f, 0.0f);
    peak.step();
    peak.step (6, false);
    EXPECT_NEAR (peak.meter.getDisplayedDb (0), -3.0f - 1.3125f, 1.0e-4f);
    peak.step (100, false);
    EXPECT_FLOAT_EQ (peak.meter.getDisplayedDb (0), -100.0f);
}

TEST (LedMeters, MonoShowsTheFirstChannelInBothColumns)
{
    PeakMeter peak;
    peak.source.channels = 1;
    peak.source.peak[0] = -6.0f;
    peak.source.peak[1] = -40.0f;
    peak.step();
    EXPECT_FLOAT_EQ (peak.meter.getDisplayedDb (1), -6.0f);

    peak.source.channels = 2;
    peak.step();
    EXPECT_FLOAT_EQ (peak.meter.getDisplayedDb (1), -6.0f - 1.3125f);
}

TEST (LedMeters, SteadyLevelsLightTheirLedsFullyAndOnePartially)
{
    // -10 dB of reduction: LEDs 0-8 (to -9 dB) full, LED 9 (-12 dB) at x = 1/3.
    GrMeter gr;
    gr.source.setBoth (-100.0f, -10.0f);
    gr.step (200);

    for (int led = 0; led < 14; ++led)
    {
        const auto expected = led <= 8 ? 1.0f : (led == 9 ? 0.2598f : 0.0f);
        EXPECT_NEAR (gr.meter.getBrightness (0, led), expected, 1.0e-3f) << "GR LED " << led;
        EXPECT_FLOAT_EQ (gr.meter.getBrightness (1, led), gr.meter.getBrightness (0, led));
    }

    // A -4 dB peak: LEDs 0-11 (to -5 dB) full, LED 12 (-3 dB) at x = 1/2.
    PeakMeter peak;
    peak.source.setBoth (-4.0f, 0.0f);
    peak.step (200);

    for (int led = 0; led < 14; ++led)
    {
        const auto expected = led <= 11 ? 1.0f : (led == 12 ? 0.4743f : 0.0f);
        EXPECT_NEAR (peak.meter.getBrightness (0, led), expected, 1.0e-3f) << "peak LED " << led;
    }

    // A level exactly on a threshold lights that LED fully.
    PeakMeter onThreshold;
    onThreshold.source.setBoth (-12.0f, 0.0f);
    onThreshold.step (200);
    EXPECT_FLOAT_EQ (onThreshold.meter.getBrightness (0, 8), 1.0f);
    EXPECT_FLOAT_EQ (onThreshold.meter.getBrightness (0, 9), 0.0f);
}

TEST (LedMeters, BrightnessRisesFasterThanItFalls)
{
    PeakMeter peak;
    peak.source.setBoth (0.0f, 0.0f);
    peak.step();
    EXPECT_NEAR (peak.meter.getBrightness (0, 0), 0.45f, 1.0e-5f);
    peak.step();
    EXPECT_NEAR (peak.meter.getBrightness (0, 0), 0.45f + 0.55f * 0.45f, 1.0e-5f);
    peak.step (100);
    EXPECT_FLOAT_EQ (peak.meter.getBrightness (0, 0), 1.0f);

    // A peak far below LED 0 (-50 dB): the display falls 1.3125 dB a tick, so LED 0 goes dark only
    // once the display passes -50 dB; from then on it falls by 15 % of the way a tick.
    peak.source.setBoth (-100.0f, 0.0f);
    int ticks = 0;
    while (peak.meter.getBrightness (0, 0) >= 1.0f && ticks < 1000)
    {
        peak.step();
        ++ticks;
    }
    EXPECT_NEAR (peak.meter.getBrightness (0, 0), 0.85f, 1.0e-5f);
    EXPECT_EQ (ticks, 39); // 0 dB falls below -50 dB on tick 39 (38 x 1.3125 = 49.875)
}

TEST (LedMeters, PartialLedsStayBetweenTenAndNinetyTwoPercent)
{
    for (float x = 0.0f; x <= 1.0f; x += 0.001f)
    {
        const auto b = ledBrightness (x);
        EXPECT_TRUE (b == 0.0f || (b >= 0.1f && b <= 0.92f)) << x << " gives " << b;
    }

    EXPECT_FLOAT_EQ (ledBrightness (-1.0f), 0.0f);
    EXPECT_FLOAT_EQ (ledBrightness (2.0f), 0.92f);
    EXPECT_GT (ledBrightness (0.2f), 0.0f);

    // A sweep of steady levels across the whole scale: every LED ends dark, full or within the band.
    for (float level = -60.0f; level <= 0.0f; level += 0.25f)
    {
        GrMeter gr;
        gr.source.setBoth (-100.0f, level);
        gr.step (300);

        for (int led = 0; led < 14; ++led)
        {
            const auto b = gr.meter.getBrightness (0, led);
            EXPECT_TRUE (b == 0.0f || b == 1.0f || (b >= 0.1f && b <= 0.92f)) << level << " dB, LED " << led << ": " << b;
        }
    }
}

TEST (LedMeters, RepaintOnlyWhenAnLedVisiblyChanged)
{
    // Silence from the start: nothing ever changes.
    GrMeter idle;
    idle.step (50);
    EXPECT_EQ (idle.repaints, 0);

    // A moving level repaints every tick; once it holds still and the LEDs settle, no more repaints.
    PeakMeter peak;
    for (int tick = 0; tick < 30; ++tick)
    {
        peak.source.setBoth (-40.0f + (float) tick, 0.0f);
        peak.step();
    }
    EXPECT_EQ (peak.repaints, 30);

    peak.step (100);
    const auto settled = peak.repaints;
    peak.step (100);
    EXPECT_EQ (peak.repaints, settled);

    // A change within one LED that moves no LED by more than 0.003 does not repaint either.
    peak.source.setBoth (-40.0f + 29.0f + 0.0001f, 0.0f);
    peak.step (5);
    EXPECT_EQ (peak.repaints, settled);
}

TEST (LedMeters, NullSourceShowsIdle)
{
    GRLedBar gr (static_cast<MeterSource*> (nullptr));
    PeakLedBar peak (static_cast<MeterSource*> (nullptr));
    gr.stopTimer();
    peak.stopTimer();
    gr.timerCallback();
    peak.timerCallback();
    EXPECT_FLOAT_EQ (gr.getDisplayedDb (0), 0.0f);
    EXPECT_FLOAT_EQ (peak.getDisplayedDb (1), -100.0f);
}

TEST (LedMeters, PaintPlacesTheLedsOfTheEditorsSize)
{
    // Only LED 0 of channel 0 lit: GR draws it top left, the peak meter bottom left; the unlit LEDs
    // show the grey; the gaps show the background.
    GrMeter gr;
    gr.source.reduction[0] = -0.5f;
    gr.step (100);
    PeakMeter peak;
    peak.source.peak[0] = -50.0f;
    peak.step (100);

    const auto paintOnBlack = [] (juce::Component& meter)
    {
        juce::Image image (juce::Image::ARGB, 48, 272, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        meter.paint (g);
        return image;
    };

    const auto grImage = paintOnBlack (gr.meter);
    const auto peakImage = paintOnBlack (peak.meter);

    // LED squares: x 6.25 and 24.75, 17 wide; rows from y 7.25, 18.5 apart.
    const auto centre = [] (int column, int row) { return juce::Point<int> (column == 0 ? 14 : 33, 15 + row * 37 / 2); };
    const auto at = [] (const juce::Image& image, juce::Point<int> p) { return image.getPixelAt (p.x, p.y); };
    const auto unlit = juce::Colour (0xff4c4c4c).withAlpha ((juce::uint8) 230);
    const auto unlitOnBlack = juce::Colours::black.overlaidWith (unlit);

    EXPECT_EQ (at (grImage, centre (0, 0)), juce::Colour (0xfff5bf4d));
    EXPECT_EQ (at (grImage, centre (1, 0)), unlitOnBlack);
    EXPECT_EQ (at (grImage, centre (0, 13)), unlitOnBlack);
    EXPECT_EQ (at (peakImage, centre (0, 13)), juce::Colour (0xfff1eee7));
    EXPECT_EQ (at (peakImage, centre (0, 0)), unlitOnBlack);

    // The margins stay clear.
    EXPECT_EQ (at (grImage, { 3, 100 }), juce::Colours::black);
    EXPECT_EQ (at (grImage, { 44, 100 }), juce::Colours::black);
    EXPECT_EQ (at (grImage, { 14, 4 }), juce::Colours::black);
    EXPECT_EQ (at (grImage, { 14, 267 }), juce::Colours::black);
}
