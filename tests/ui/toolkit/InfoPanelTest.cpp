/*
 * Checks the panel without a window, by hit testing and by pixels. Hits are asked of the parent,
 * which shows whether a point reaches the panel, its child or what lies beneath.
 */
#include "ui/toolkit/DrawingPrimitives.h"
#include "ui/toolkit/InfoPanel.h"

#include "support/Snapshot.h"

#include <gtest/gtest.h>

TEST (InfoPanel, ClicksOnItsEmptyAreasStopAtThePanelEvenInItsRoundedCorners)
{
    juce::Component parent, child;
    InfoPanel panel;
    parent.setSize (300, 200);
    parent.setVisible (true);
    parent.addAndMakeVisible (panel);
    panel.setBounds (50, 40, 200, 120);
    panel.addAndMakeVisible (child);
    // In the parent's coordinates the child covers 130 to 169 across and 80 to 119 down, so (150,
    // 100) hits it.
    child.setBounds (80, 40, 40, 40);

    // Even when told to let its own clicks through, the panel keeps them from what lies beneath.
    panel.setInterceptsMouseClicks (false, true);

    // The panel's outermost corner pixels, which lie outside its rounded outline.
    EXPECT_EQ (parent.getComponentAt (50, 40), &panel);
    EXPECT_EQ (parent.getComponentAt (249, 159), &panel);
    EXPECT_EQ (parent.getComponentAt (150, 100), &child);
    EXPECT_EQ (parent.getComponentAt (49, 40), &parent);
}

TEST (InfoPanel, PaintsTheStandardPanelWithCornerRadiusTwelve)
{
    InfoPanel panel;
    panel.setSize (200, 120);

    auto style = makeDefaultPanelStyle();
    style.cornerRadius = 12.0f;
    juce::Image expected (juce::Image::ARGB, 200, 120, true);
    {
        // The inner scope ends the drawing before the pixels are read.
        juce::Graphics g (expected);
        drawPanelWithShadow (g, { 0.0f, 0.0f, 200.0f, 120.0f }, style);
    }

    const auto painted = TestSupport::snapshot (panel);

    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
}
