/*
 * Paints the dialog's panel in the default panel style with its own corner radius. The component
 * is not opaque, so whatever lies behind shows around the rounded corners.
 */
#include "OstModalContent.h"

#include "DrawingPrimitives.h"

namespace OstDialog
{
namespace
{
    constexpr float panelCornerRadius = 12.0f;
}

OstModalContent::OstModalContent()
{
    dialogLookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff4c4c4c));
    setOpaque (false);
}

void OstModalContent::paint (juce::Graphics& g)
{
    auto style = makeDefaultPanelStyle();
    style.cornerRadius = panelCornerRadius;
    drawPanelWithShadow (g, getLocalBounds().toFloat(), style);
}
}
