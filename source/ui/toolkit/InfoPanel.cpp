/*
 * Paints the default panel style with its own corner radius and claims every point for the mouse.
 */
#include "InfoPanel.h"

#include "DrawingPrimitives.h"

namespace
{
    constexpr float panelCornerRadius = 12.0f;
}

bool InfoPanel::hitTest (int, int)
{
    return true;
}

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = makeDefaultPanelStyle();
    style.cornerRadius = panelCornerRadius;
    drawPanelWithShadow (g, getLocalBounds().toFloat(), style);
}
