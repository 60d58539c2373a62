/*
 * Checks a host that fades its content in and out over a darkened parent, and how several hosts
 * share that darkening. A test adds a host to a parent, calls present() and later dismiss(), and
 * pumps messages until the fade is over. Tests that need only the end state use the real clock,
 * while the one that follows a fade's course steps its own. Where darkening is read from pixels,
 * the parent is white, so the expected grey can be worked out.
 */
#include "ui/toolkit/ModalTransitionHost.h"

#include "support/MessagePump.h"
#include "support/PressCounter.h"
#include "support/Snapshot.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

using Ostrel::ui::ModalTransitionHost;

namespace
{
    // The expected levels are worked out from this length, so it has to agree with the host's own
    // fade time.
    constexpr int fadeMs = 250;

    /** A white parent the size of the editor, so the darkening shows in its pixels. */
    struct WhiteParent : juce::Component
    {
        WhiteParent() { setSize (832, 480); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    };

    // A host on a clock the test steps, so a fade's course does not depend on how loaded the machine is.
    class ClockedHost : public ModalTransitionHost
    {
    public:
        using ModalTransitionHost::ModalTransitionHost;
        double now = 5000.0;

    protected:
        double millisecondCounterHiRes() const override { return now; }
    };

    // The caller owns the returned host, because a JUCE parent does not own its children. The
    // tests create it after the parent, so it is destroyed first.
    template <typename Host = ModalTransitionHost>
    std::unique_ptr<Host> addHost (juce::Component& parent)
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize (100, 50);
        // release() gives up this function's hold on the content, so from here on nothing in the
        // test deletes it.
        auto host = std::make_unique<Host> (content.release());
        parent.addAndMakeVisible (*host);
        host->setBounds (parent.getLocalBounds());
        return host;
    }

    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with a level slope at both ends. For t = 0.4 it gives
    // 2.2 x 0.16 = 0.352.
    float smoothstep (float t) { return (3.0f - 2.0f * t) * t * t; }

    bool waitUntilIdle (ModalTransitionHost& host)
    {
        return TestSupport::pumpMessagesUntil ([&host] { return ! host.isFading(); });
    }

    /** Pumps until the host is idle, recording the lowest darkening level seen on the way. */
    float lowestDimUntilIdle (const ModalTransitionHost& host)
    {
        // Read before any message is pumped, so a drop made by present() itself is caught as well.
        auto lowest = host.getDimLevel();
        TestSupport::pumpMessagesUntil ([&]
        {
            lowest = juce::jmin (lowest, host.getDimLevel());
            return ! host.isFading();
        });
        return lowest;
    }
}

TEST (ModalTransitionHost, FadesInToFullContentAndA55PercentBlackDarkening)
{
    WhiteParent parent;
    auto host = addHost (parent);

    EXPECT_EQ (host->getContent()->getAlpha(), 0.0f);
    host->present();
    ASSERT_TRUE (waitUntilIdle (*host));

    EXPECT_EQ (host->getContent()->getAlpha(), 1.0f);
    EXPECT_EQ (host->getDimLevel(), 1.0f);

    // White under black at alpha round (0.55 x 255) = 140.
    const auto pixel = TestSupport::snapshot (parent).getPixelAt (5, 5);
    EXPECT_NEAR (pixel.getRed(), 255 - 140, 1);
    // Equal channels show that the darkening is neutral and leaves no tint.
    EXPECT_EQ (pixel.getRed(), pixel.getBlue());
}

TEST (ModalTransitionHost, StackedHostsHandTheDarkeningOverWithoutADip)
{
    WhiteParent parent;
    auto first = addHost (parent);
    first->present();
    ASSERT_TRUE (waitUntilIdle (*first));

    auto second = addHost (parent);
    second->present();
    // Checked without pumping: the darkening changes owner inside present(), not during the fade.
    EXPECT_TRUE (second->ownsDimming());
    EXPECT_FALSE (first->ownsDimming());
    EXPECT_EQ (lowestDimUntilIdle (*second), 1.0f);

    int finished = 0;
    second->dismiss ([&finished] { ++finished; });
    // Dismissing hands the darkening back at once and at full level, while the second host's
    // content is still fading out.
    EXPECT_TRUE (first->ownsDimming());
    EXPECT_FALSE (second->ownsDimming());
    EXPECT_EQ (first->getDimLevel(), 1.0f);

    ASSERT_TRUE (waitUntilIdle (*second));
    EXPECT_EQ (finished, 1);
    EXPECT_EQ (second->getContent()->getAlpha(), 0.0f);
    EXPECT_EQ (first->getDimLevel(), 1.0f);
    // One darkening leaves 115 of 255. If both hosts drew theirs, about 52 would remain.
    EXPECT_NEAR (TestSupport::snapshot (parent).getPixelAt (5, 5).getRed(), 255 - 140, 1);
}

TEST (ModalTransitionHost, DismissDuringFadeInFadesOutFromWhereItIsOverAFullFade)
{
    WhiteParent parent;
    auto host = addHost<ClockedHost> (parent);
    auto& content = *host->getContent();
    host->present();

    // The darkening is followed exactly; the content's alpha only to the component's 1/255 steps.
    constexpr float alphaStep = 1.0f / 255.0f;
    // 100 of 250 ms is t = 0.4, so the fade is caught at level 0.352.
    host->now += 100.0;
    const auto levelAtDismiss = smoothstep (0.4f);
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return std::abs (host->getDimLevel() - levelAtDismiss) < 1.0e-6f; }));
    // The fade out scales the alpha the content really holds, so it is read back here, already
    // rounded, and not taken from the formula.
    const auto alphaAtDismiss = content.getAlpha();
    EXPECT_NEAR (alphaAtDismiss, levelAtDismiss, alphaStep);

    int finished = 0;
    const auto start = host->now;
    host->dismiss ([&] { ++finished; });
    // The content is disabled as soon as dismiss() returns, before its fade has moved.
    EXPECT_FALSE (content.isEnabled());

    for (const auto elapsed : { 60.0f, 125.0f, 240.0f })
    {
        // The fade out takes the whole 250 ms although it starts at 0.352. At 60 ms t is 0.24 and
        // smoothstep 0.145, so 0.855 x 0.352 = 0.301 is left; at 125 ms it is half, 0.176.
        const auto remaining = 1.0f - smoothstep (elapsed / (float) fadeMs);
        host->now = start + elapsed;
        ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return std::abs (host->getDimLevel() - remaining * levelAtDismiss) < 1.0e-6f; }))
            << elapsed << " ms: " << host->getDimLevel();
        EXPECT_NEAR (content.getAlpha(), remaining * alphaAtDismiss, alphaStep) << elapsed << " ms";
        EXPECT_EQ (finished, 0) << elapsed << " ms";
    }

    host->now = start + fadeMs;
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return finished > 0; }));
    EXPECT_EQ (finished, 1);
    EXPECT_EQ (content.getAlpha(), 0.0f);
    EXPECT_EQ (host->getDimLevel(), 0.0f);
    EXPECT_FALSE (host->isFading());
}

TEST (ModalTransitionHost, ASecondDismissNeverCallsItsFunction)
{
    WhiteParent parent;
    auto host = addHost (parent);
    host->present();

    int first = 0, second = 0;
    host->dismiss ([&] { ++first; });
    host->dismiss ([&] { ++second; });
    EXPECT_TRUE (host->isClosing());

    // Waiting for the end gives both functions their chance to run, so a count of 0 for the second
    // means that it was dropped.
    ASSERT_TRUE (waitUntilIdle (*host));
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 0);
}

TEST (ModalTransitionHost, TheFinishFunctionMayDeleteTheHost)
{
    WhiteParent parent;
    auto host = addHost (parent);
    host->present();

    // The finish function deletes the host, so the unique_ptr has to let go first or the host
    // would be deleted twice.
    auto* raw = host.release();
    // Turns null when the component is destroyed, so the deletion can be observed without touching
    // the dead pointer.
    juce::Component::SafePointer<juce::Component> watch (raw);
    raw->dismiss ([raw] { delete raw; });

    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return watch == nullptr; }));
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (ModalTransitionHost, ClicksBesideTheContentReachNothingBeneath)
{
    WhiteParent parent;
    juce::TextButton beneath ("beneath");
    parent.addAndMakeVisible (beneath);
    beneath.setBounds (parent.getLocalBounds());
    int clicks = 0;
    beneath.onClick = [&clicks] { ++clicks; };

    TestSupport::TestWindow window (parent);
    ASSERT_TRUE (window.waitUntilReady());

    // Without a host the click path works...
    ASSERT_TRUE (TestSupport::XInput::moveTo (parent, { 400, 300 }));
    ASSERT_TRUE (TestSupport::XInput::click());
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&clicks] { return clicks == 1; }));

    // ...and with one, the same click lands on the host.
    auto host = addHost (parent);
    host->present();
    TestSupport::PressCounter hostPresses (*host);

    ASSERT_TRUE (TestSupport::XInput::click());
    // The host's press is awaited first. By then the click has been delivered, and an unchanged
    // button count means something.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&hostPresses] { return hostPresses.getPresses() == 1; }));
    EXPECT_EQ (clicks, 1);
}
