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
    constexpr int fadeMs = 250;

    /** A white parent the size of the editor, so the darkening shows in its pixels. */
    struct WhiteParent : juce::Component
    {
        WhiteParent() { setSize (832, 480); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    };

    std::unique_ptr<ModalTransitionHost> addHost (juce::Component& parent)
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize (100, 50);
        auto host = std::make_unique<ModalTransitionHost> (content.release());
        parent.addAndMakeVisible (*host);
        host->setBounds (parent.getLocalBounds());
        return host;
    }

    bool waitUntilIdle (ModalTransitionHost& host)
    {
        return TestSupport::pumpMessagesUntil ([&host] { return ! host.isFading(); });
    }

    /** Pumps until the host is idle, recording the lowest darkening level seen on the way. */
    float lowestDimUntilIdle (const ModalTransitionHost& host)
    {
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
    EXPECT_TRUE (second->ownsDimming());
    EXPECT_FALSE (first->ownsDimming());
    EXPECT_EQ (lowestDimUntilIdle (*second), 1.0f);

    int finished = 0;
    second->dismiss ([&finished] { ++finished; });
    EXPECT_TRUE (first->ownsDimming());
    EXPECT_FALSE (second->ownsDimming());
    EXPECT_EQ (first->getDimLevel(), 1.0f);

    ASSERT_TRUE (waitUntilIdle (*second));
    EXPECT_EQ (finished, 1);
    EXPECT_EQ (second->getContent()->getAlpha(), 0.0f);
    EXPECT_EQ (first->getDimLevel(), 1.0f);
    EXPECT_NEAR (TestSupport::snapshot (parent).getPixelAt (5, 5).getRed(), 255 - 140, 1);
}

TEST (ModalTransitionHost, DismissDuringFadeInFadesOutFromWhereItIsOverAFullFade)
{
    WhiteParent parent;
    auto host = addHost (parent);
    auto& content = *host->getContent();
    host->present();
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return content.getAlpha() > 0.2f; }));

    const auto alphaAtDismiss = content.getAlpha();
    ASSERT_LT (alphaAtDismiss, 1.0f);

    int finished = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    host->dismiss ([&] { ++finished; });
    EXPECT_FALSE (content.isEnabled());

    auto highest = 0.0f;
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&]
    {
        highest = juce::jmax (highest, content.getAlpha());
        return finished > 0;
    }));

    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, (double) fadeMs);
    EXPECT_LE (highest, alphaAtDismiss);
    EXPECT_EQ (content.getAlpha(), 0.0f);
    EXPECT_EQ (host->getDimLevel(), 0.0f);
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

    ASSERT_TRUE (waitUntilIdle (*host));
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 0);
}

TEST (ModalTransitionHost, TheFinishFunctionMayDeleteTheHost)
{
    WhiteParent parent;
    auto host = addHost (parent);
    host->present();

    auto* raw = host.release();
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
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&hostPresses] { return hostPresses.getPresses() == 1; }));
    EXPECT_EQ (clicks, 1);
}
