/*
 * Exercises the layer's drawing, level and fading through its public calls. Drawing is judged by
 * reading pixels of a snapshot, fading by stepping a clock that the test owns and then pumping
 * messages until the level arrives. Time and messages are both needed: moving the clock alone
 * changes nothing until the layer next runs and reads it.
 */
#include "ui/toolkit/ModBackgroundLayer.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace
{
    using TestSupport::pumpMessages;
    using TestSupport::pumpMessagesUntil;

    // A layer on a clock the test sets.
    class ClockedLayer : public ModBackgroundLayer
    {
    public:
        // Nothing but the test advances this, so a fade can be held at an exact moment for as long
        // as the messages take.
        juce::uint32 now = 5000;

    protected:
        juce::uint32 currentTimeMs() const override { return now; }
    };

    juce::Image solid (juce::Colour colour, int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), colour);
        return image;
    }

    bool isBlank (const juce::Image& image)
    {
        // One pixel with any alpha at all is enough to fail, however faint.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }
}

TEST (ModBackgroundLayer, DrawsItsImageAtHalfScaleAndItsLevel)
{
    ClockedLayer layer;
    layer.setSize (30, 20);
    layer.setImage (solid (juce::Colours::red, 40, 20));
    layer.setLevel (0.5f);

    // Half of 40 x 20 is 20 x 10, so (19, 9) is the last pixel inside and (20, 5) and (10, 10) are
    // just outside. Level 0.5 gives alpha 0.5 x 255, about 128.
    const auto picture = TestSupport::snapshot (layer);
    EXPECT_NEAR (picture.getPixelAt (10, 5).getAlpha(), 128, 1);
    EXPECT_EQ (picture.getPixelAt (10, 5).getRed(), 255);
    EXPECT_NEAR (picture.getPixelAt (19, 9).getAlpha(), 128, 1);
    EXPECT_EQ (picture.getPixelAt (20, 5).getAlpha(), 0);
    EXPECT_EQ (picture.getPixelAt (10, 10).getAlpha(), 0);
}

TEST (ModBackgroundLayer, PaintsNothingWithoutAnImageOrAtANegligibleLevel)
{
    ClockedLayer layer;
    layer.setSize (30, 20);
    layer.setLevel (1.0f);
    EXPECT_TRUE (isBlank (TestSupport::snapshot (layer)));

    layer.setImage (solid (juce::Colours::white, 60, 40));
    layer.setLevel (0.001f);
    EXPECT_TRUE (isBlank (TestSupport::snapshot (layer)));

    layer.setLevel (-2.0f);
    EXPECT_EQ (layer.getLevel(), 0.0f);
    layer.setLevel (2.0f);
    EXPECT_EQ (layer.getLevel(), 1.0f);
}

TEST (ModBackgroundLayer, FadeEasesWithSmoothstepOverAQuarterSecondThenStops)
{
    ClockedLayer layer;
    layer.setLevel (0.3f);
    const auto start = layer.now;
    layer.fadeTo (false);

    // At 50 ms t is 0.2, so smoothstep gives (3 - 0.4) x 0.04 = 0.104 and the level is 0.3 x 0.896
    // = 0.2688. At 125 ms half of 0.3 is left.
    const struct { juce::uint32 elapsed; float level; } steps[] = {
        { 50, 0.3f * (1.0f - (3.0f - 0.4f) * 0.04f) },
        { 125, 0.15f },
        { 250, 0.0f },
    };

    for (const auto& step : steps)
    {
        layer.now = start + step.elapsed;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return std::abs (layer.getLevel() - step.level) < 1.0e-6f; }))
            << step.elapsed << " ms: " << layer.getLevel();
    }

    // Stopped at its end: the clock going back moves nothing.
    layer.now = start;
    pumpMessages (80);
    EXPECT_EQ (layer.getLevel(), 0.0f);
}

TEST (ModBackgroundLayer, SetLevelEndsAFadeAndFadingToWhereItIsDoesNothing)
{
    ClockedLayer layer;
    layer.fadeTo (true);
    layer.setLevel (0.4f);
    // Half a fade's time: a fade still running would have moved the level off 0.4.
    layer.now += 125;
    pumpMessages (80);
    EXPECT_EQ (layer.getLevel(), 0.4f);

    layer.setLevel (1.0f);
    layer.fadeTo (true);
    layer.now += 1000;
    pumpMessages (80);
    EXPECT_EQ (layer.getLevel(), 1.0f);

    // A new fade starts from the current level.
    layer.setLevel (0.6f);
    const auto start = layer.now;
    layer.fadeTo (true);
    // Halfway from 0.6 to 1.0 is 0.8.
    layer.now = start + 125;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (layer.getLevel() - 0.8f) < 1.0e-6f; }));
}
