/*
 * Runs the overlay's fades on the real message loop and checks the alpha values they set, tick by
 * tick. A recording subclass logs each change, the tests pump messages until a count or a state is
 * reached, and settle() then shows that nothing more follows. Expected values are rounded to 255
 * steps, because a JUCE component stores its alpha in one byte. Tests that run several fades clear
 * the log between them. The last test compares the two looks by pixels and needs no fade.
 */
#include "ui/toolkit/EphemeralOverlay.h"

#include "support/MessagePump.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace
{
    using TestSupport::pumpMessages;
    using TestSupport::pumpMessagesUntil;

    // Records every alpha the fades set: one entry per timer tick while the alpha moves.
    class RecordingOverlay : public EphemeralOverlay
    {
    public:
        void alphaChanged() override
        {
            // The base class still gets its call, so recording doesn't change how the overlay
            // reacts to a new alpha.
            EphemeralOverlay::alphaChanged();
            alphas.push_back (getAlpha());
        }

        std::vector<float> alphas;
    };

    // An overlay over a sibling in a parent, as the editor stacks them.
    class EphemeralOverlayTest : public ::testing::Test
    {
    protected:
        EphemeralOverlayTest()
        {
            parent.setSize (200, 100);
            parent.addAndMakeVisible (sibling);
            // Added without being made visible, unlike the sibling, so the tests see the overlay's
            // own starting state.
            parent.addChildComponent (overlay);
            sibling.setBounds (parent.getLocalBounds());
            overlay.setBounds (parent.getLocalBounds());
        }

        // JUCE draws children in index order, so the last one is in front.
        bool isInFront() const { return parent.getIndexOfChildComponent (&overlay) == parent.getNumChildComponents() - 1; }

        // Waits until the overlay's alpha has held still for a few ticks.
        void settle()
        {
            // The count is compared after every 16 ms of pumping, and a new entry sets the run of
            // quiet rounds back to 0. Four quiet rounds end the wait, so it also returns when no
            // fade is running.
            auto count = overlay.alphas.size();
            auto still = 0;
            pumpMessagesUntil ([&]
            {
                pumpMessages (16);
                still = overlay.alphas.size() == count ? still + 1 : 0;
                count = overlay.alphas.size();
                return still >= 4;
            });
        }

        // Rounds as the component does when it stores an alpha: 0.5 becomes 128 / 255, not exactly
        // one half.
        static float quantised (float alpha) { return (float) juce::roundToInt (alpha * 255.0f) / 255.0f; }

        juce::Component parent, sibling;
        RecordingOverlay overlay;
    };
}

TEST_F (EphemeralOverlayTest, StartsHiddenAndLetsClicksThrough)
{
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);

    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
}

TEST_F (EphemeralOverlayTest, FadeInRisesLinearlyInFifteenTicksComesToTheFrontAndHolds)
{
    overlay.fadeIn (0.6f);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (isInFront());

    ASSERT_TRUE (pumpMessagesUntil ([&] { return overlay.alphas.size() == 15; }));
    settle();

    // Counted again after settling, so a sixteenth change would fail here. The first step is 0.6 /
    // 15 = 0.04, stored as 10 / 255.
    ASSERT_EQ (overlay.alphas.size(), 15u);
    for (size_t i = 0; i < overlay.alphas.size(); ++i)
        EXPECT_FLOAT_EQ (overlay.alphas[i], quantised (0.6f * (float) (i + 1) / 15.0f)) << "tick " << i + 1;

    EXPECT_TRUE (overlay.isVisible());
}

TEST_F (EphemeralOverlayTest, FadeInToTheTargetItHoldsRestartsNothingAndAnotherTargetFadesFromWhereItIs)
{
    overlay.fadeIn (0.6f);
    settle();
    // Puts the overlay behind its sibling, so that a repeated fadeIn would give itself away by
    // coming to the front again.
    sibling.toFront (false);
    overlay.alphas.clear();

    overlay.fadeIn (0.6f);
    settle();
    EXPECT_TRUE (overlay.alphas.empty());
    EXPECT_FALSE (isInFront());

    overlay.fadeIn (0.2f);
    settle();
    EXPECT_TRUE (isInFront());
    ASSERT_EQ (overlay.alphas.size(), 15u);
    // The new fade starts from the stored alpha and covers a fifteenth of the way down to 0.2:
    // about 0.573, stored as 146 / 255.
    EXPECT_FLOAT_EQ (overlay.alphas.front(), quantised (quantised (0.6f) + (0.2f - quantised (0.6f)) / 15.0f));
    EXPECT_FLOAT_EQ (overlay.alphas.back(), quantised (0.2f));
}

TEST_F (EphemeralOverlayTest, FadeInTargetsOutsideTheRangeAreClamped)
{
    overlay.fadeIn (3.0f);
    settle();
    EXPECT_EQ (overlay.getAlpha(), 1.0f);

    overlay.fadeIn (-1.0f);
    settle();
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    // Fading in to 0 isn't the same as fading out: the overlay stays visible at alpha 0.
    EXPECT_TRUE (overlay.isVisible());
}

TEST_F (EphemeralOverlayTest, FadeOutFallsFromTheCurrentAlphaThenHides)
{
    overlay.fadeIn (0.5f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return overlay.alphas.size() == 6; }));

    // Mid-rise: the fall starts from where the rise got to.
    overlay.fadeOut();
    // Read from the overlay and not assumed to be 0.5 * 6 / 15 = 0.2, so the check follows the
    // point the rise had reached.
    const auto from = overlay.getAlpha();
    overlay.alphas.clear();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! overlay.isVisible(); }));

    // The fall takes the full fifteen ticks even from a low alpha; the steps get smaller, not
    // fewer.
    EXPECT_EQ (overlay.alphas.size(), 15u);
    EXPECT_FLOAT_EQ (overlay.alphas.front(), quantised (from * (1.0f - 1.0f / 15.0f)));
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    settle();
}

TEST_F (EphemeralOverlayTest, FadeOutOfAnInvisibleOverlayHidesAtOnce)
{
    // Already hidden, and visible at an alpha that rounds to nothing.
    overlay.fadeOut();
    EXPECT_FALSE (overlay.isVisible());

    // 0.001 * 255 rounds to 0, so the overlay is visible while its stored alpha is 0.
    overlay.fadeIn (0.001f);
    settle();
    ASSERT_TRUE (overlay.isVisible());
    overlay.alphas.clear();

    overlay.fadeOut();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    settle();
    // No fade was started, since there was nothing to see falling.
    EXPECT_TRUE (overlay.alphas.empty());
}

TEST_F (EphemeralOverlayTest, PulsesRiseAndFallTheirCountThenHide)
{
    // A count of 0 still gives one pulse.
    const struct { int pulses, peaks; } cases[] = { { 2, 2 }, { 1, 1 }, { 0, 1 } };

    for (const auto& c : cases)
    {
        overlay.alphas.clear();
        overlay.pulse (0.5f, 100, 200, c.pulses);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! overlay.isVisible(); }));

        int peaks = 0, ticks = 0;

        for (auto alpha : overlay.alphas)
        {
            // The peak is hit exactly once per pulse: the rise ends on it, and the first step of
            // the fall is already lower.
            peaks += alpha == quantised (0.5f) ? 1 : 0;
            ticks += alpha > 0.0f ? 1 : 0;
        }

        // A rise of 100 ms is 6 ticks, a fall of 200 ms 12, the last of them at 0.
        EXPECT_EQ (peaks, c.peaks) << c.pulses << " pulses";
        // Each pulse leaves 17 entries above 0, so two pulses give 34.
        EXPECT_EQ (ticks, c.peaks * (6 + 11)) << c.pulses << " pulses";
        EXPECT_EQ (overlay.getAlpha(), 0.0f);
    }
}

TEST_F (EphemeralOverlayTest, ShadowPanelLookPaintsTheStandardPanelAndThePlainLookItsColour)
{
    overlay.setColour (juce::Colours::red);
    overlay.setCornerRadius (0.0f);
    // The overlay is still hidden at alpha 0 here; the snapshot shows what it paints, without its
    // fade state.
    auto plain = TestSupport::snapshot (overlay);
    EXPECT_EQ (plain.getPixelAt (0, 0), juce::Colours::red);

    // A shadowed panel needs round corners; with radius 0 it stays plain.
    overlay.useShadowPanel();
    EXPECT_EQ (TestSupport::snapshot (overlay).getPixelAt (0, 0), juce::Colours::red);

    overlay.setCornerRadius (16.0f);
    const auto panel = TestSupport::snapshot (overlay);
    // With a radius of 16 the corner pixel lies outside the rounded panel, so it must be empty.
    EXPECT_EQ (panel.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_NE (panel.getPixelAt (100, 50).getRed(), 255);
    EXPECT_GT (panel.getPixelAt (100, 50).getAlpha(), 200);
}
