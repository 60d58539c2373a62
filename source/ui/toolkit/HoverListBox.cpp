/*
 * Tracks the row under the mouse and repaints only the rows whose hover state changes. The first
 * layout that finds the row container registers the list as a mouse listener on it, since moves
 * over the rows go to the row components. Each move or drag is then turned into a row number, and
 * leaving resets it to -1. The destructor takes the listener off again.
 */
#include "HoverListBox.h"

#include <utility>

namespace OstDialog
{
HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* model)
    : juce::ListBox (name, model)
{
}

HoverListBox::~HoverListBox()
{
    if (listeningToContent)
        if (auto* rows = getRowContainer())
            rows->removeMouseListener (this);
}

juce::Component* HoverListBox::getRowContainer() const
{
    auto* viewport = getViewport();
    return viewport != nullptr ? viewport->getViewedComponent() : nullptr;
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)  { trackHover (e); }
void HoverListBox::mouseDrag (const juce::MouseEvent& e)  { trackHover (e); }

void HoverListBox::trackHover (const juce::MouseEvent& e)
{
    // Events forwarded from a row carry that row's coordinates, so they are converted to the
    // list's first.
    const auto position = e.getEventRelativeTo (this).getPosition();
    auto row = -1;

    if (position.x >= 0 && position.x < getWidth() && getRowHeight() > 0)
    {
        auto* viewport = getViewport();
        const auto viewY = viewport != nullptr ? viewport->getViewPositionY() : 0;
        const auto top = viewport != nullptr ? viewport->getY() : 0;
        const auto numRows = getModel() != nullptr ? getModel()->getNumRows() : 0;
        // With rows 20 high, the view scrolled by 30 and its top at 0, a y of 15 gives (15 + 30) /
        // 20 = row 2.
        row = (position.y + viewY - top) / getRowHeight();

        if (row < 0 || row >= numRows)
            row = -1;
    }

    setHoveredRow (row);
}

void HoverListBox::setHoveredRow (int row)
{
    // Moves within one row cause no repaint.
    if (row == hoveredRow)
        return;

    const auto old = std::exchange (hoveredRow, row);
    repaintRow (old);
    repaintRow (row);
}

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    setHoveredRow (-1);

    if (onMouseExit)
        onMouseExit();
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Listening to the rows brings their wheel events here too, after the viewport has already
    // scrolled for them; taking them again would scroll twice as far.
    if (auto* rows = getRowContainer(); rows != nullptr && (e.eventComponent == rows || rows->isParentOf (e.eventComponent)))
        return;

    juce::ListBox::mouseWheelMove (e, wheel);
}

void HoverListBox::resized()
{
    juce::ListBox::resized();

    if (listeningToContent)
        return;

    if (auto* rows = getRowContainer())
    {
        // True includes nested children, so events from the row components arrive as well.
        rows->addMouseListener (this, true);
        listeningToContent = true;
    }
}
}
