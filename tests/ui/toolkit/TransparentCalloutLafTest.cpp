/*
 * Checks that a juce::CallOutBox with this look shrinks to the size of its content, keeps the
 * content at its origin and paints nothing itself.
 */
#include "ui/toolkit/TransparentCalloutLaf.h"

#include "support/Snapshot.h"

#include <gtest/gtest.h>

TEST (TransparentCalloutLaf, CallOutShowsOnlyItsContentWithNoFrameArrowOrMargin)
{
    juce::Component parent;
    parent.setSize (400, 300);

    auto content = std::make_unique<juce::Component>();
    content->setSize (120, 80);
    auto* contentPointer = content.get();

    juce::CallOutBox box (*content, { 150, 20, 40, 20 }, &parent);
    box.setLookAndFeel (&OstDialog::TransparentCalloutLaf::getInstance());
    box.setArrowSize (0.0f);
    // The constructor laid the box out before the look and arrow size were set, so it has to be
    // laid out again before it is measured.
    box.updatePosition ({ 150, 20, 40, 20 }, parent.getLocalBounds());

    EXPECT_EQ (box.getWidth(), contentPointer->getWidth());
    EXPECT_EQ (box.getHeight(), contentPointer->getHeight());
    EXPECT_EQ (contentPointer->getPosition(), juce::Point<int> (0, 0));

    // The box itself paints nothing at all.
    juce::Image picture (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g (picture);
        // Calling paint directly leaves the child components out.
        box.paint (g);
    }

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    box.setLookAndFeel (nullptr);
}
