/*
 * Draws a flat button and runs its hover highlight as a timed fade. Mouse events set a fade target
 * through animateHighlightTo, the timer moves the highlight towards it and repaints, and
 * paintButton turns the highlight, flags and component properties into a fill and a text colour
 * before drawing the body and then the label. Right presses take a separate path: mouseDown marks
 * them as pending and mouseUp drops the matching release, so the base class sees neither.
 */
#include "BarButton.h"

#include "DrawingPrimitives.h"

namespace
{
    constexpr int highlightFadeMs = 250;
    constexpr int frameIntervalMs = 16;
    constexpr juce::uint8 disabledFillAlpha = 140;
    constexpr float highlightThreshold = 0.001f;

    const juce::Colour darkText { 0xFF1C1C1Cu };
    const juce::Colour litText { 0xFFF2F0E9u };
    const juce::Colour disabledText { 0xFF8E8E8Eu };
    const juce::Colour barFill { 0xFF383838u };
    const juce::Colour barHoverFill { 0xFF4C4C4Cu };
    const juce::Colour tileFill { 0xFF2D2D2Du };
    const juce::Colour tileHoverFill { 0xFF4C4C4Cu };
    const juce::Colour green { 0xFF21833Cu };
    const juce::Colour greenHover { 0xFF519D6Au };
    const juce::Colour whiteHover { 0xFF7DB68Fu };
    const juce::Colour pink { 0xFFD368ACu };
    const juce::Colour pinkHover { 0xFFDC91C2u };

    struct TileColours
    {
        juce::Colour base, hover, text;
    };

    // The icon look's rows: the limiter and mode tiles follow "modeIndex", the help tiles light pink,
    // the knee tile is lit while its toggle is off, every other tile is lit while it is on.
    TileColours tileColoursFor (const juce::String& role, int modeIndex, bool toggledOn, bool active)
    {
        const TileColours unlit { tileFill, tileHoverFill, juce::Colours::white };
        const TileColours lit { green, greenHover, juce::Colours::white };

        if (role == "clip" || role == "clean")
        {
            // Index 1 gives the green tile and 2 the white tile with green text; any other value,
            // including the -1 used when the property is missing, stays unlit.
            if (modeIndex == 1)
                return lit;

            if (modeIndex == 2)
                return { juce::Colours::white, whiteHover, green };

            return unlit;
        }

        // Within the icon look, only these roles respond to the active flag; the others go by the
        // toggle state or the mode index.
        if (role == "manual" || role == "website" || role == "shortcut")
            return toggledOn || active ? TileColours { pink, pinkHover, juce::Colours::white } : unlit;

        if (role == "knee")
            return toggledOn ? unlit : lit;

        return toggledOn ? lit : unlit;
    }
}

BarButton::BarButton (const juce::String& name, const juce::Font& initialFont)
    : juce::Button (name), font (initialFont)
{
}

BarButton::~BarButton() = default;

void BarButton::setActive (bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;

    active = shouldBeActive;
    repaint();
}

void BarButton::setAlwaysActiveText (bool shouldAlwaysBeLit) { alwaysActiveText = shouldAlwaysBeLit; }
void BarButton::setJustification (int justificationFlags)    { justification = justificationFlags; }
void BarButton::setFont (const juce::Font& newFont)          { font = newFont; }
void BarButton::setTextInset (int pixels)                    { textInset = pixels; }
void BarButton::setIconStyle()                               { iconStyle = true; }

void BarButton::setCornerRadius (float radius)
{
    setCornerRadii (radius, radius, radius, radius);
}

void BarButton::setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight)
{
    cornerRadii = { topLeft, topRight, bottomLeft, bottomRight };
    repaint();
}

void BarButton::animateHighlightTo (float target)
{
    // The fade starts from the value now showing, so reversing it halfway causes no jump. It still
    // takes the full 250 ms, however short the remaining distance.
    highlightFrom = highlight;
    highlightTo = juce::jlimit (0.0f, 1.0f, target);
    highlightStartMs = currentTimeMs();
    startTimer (frameIntervalMs);
}

juce::uint32 BarButton::currentTimeMs() const
{
    return juce::Time::getMillisecondCounter();
}

void BarButton::timerCallback()
{
    // The unsigned subtraction stays correct when the millisecond counter wraps round to zero.
    const auto elapsed = (float) (currentTimeMs() - highlightStartMs);
    const auto t = juce::jlimit (0.0f, 1.0f, elapsed / (float) highlightFadeMs);
    // For example, 125 ms into a fade from 0.4 to 1.0, t is 0.5 and the highlight is 0.7.
    highlight = highlightFrom + (highlightTo - highlightFrom) * t;

    if (t >= 1.0f)
        stopTimer();

    repaint();
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHighlightTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // The owner holds the highlight up this way while a menu it opened from here is showing.
    if (! (bool) getProperties()["menuHoverLock"])
        animateHighlightTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        // Set before the callback runs, so the release is swallowed even if the callback handles
        // events of its own.
        rightClickPending = true;
        animateHighlightTo (1.0f);

        if (onRightClick != nullptr)
            onRightClick (e);

        return;
    }

    // Clears a mark left by a right press whose release never arrived; otherwise this press would
    // lose its mouse-up and not click.
    rightClickPending = false;

    // A button that triggers on mouse-down may be deleted by its own click.
    const juce::Component::SafePointer<BarButton> safeThis (this);
    juce::Button::mouseDown (e);

    if (safeThis != nullptr)
        animateHighlightTo (1.0f);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightClickPending)
    {
        rightClickPending = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    // False marks the key as unused, which lets it travel on to the parent.
    return false;
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto look = chooseLook();
    drawBody (g, look.fill);
    drawLabel (g, look.text);
}

BarButton::Look BarButton::chooseLook() const
{
    const auto& properties = getProperties();

    if (! isEnabled())
    {
        // The state menu's entries stay solid while disabled, so the menu keeps its shape.
        const auto fill = iconStyle ? tileFill : barFill;

        if ((bool) properties["ostStateMenuButton"])
            return { fill, darkText };

        // An alpha of 140 out of 255 leaves the fill about 55 percent opaque, so the background
        // shows through.
        return { fill.withAlpha (disabledFillAlpha), disabledText };
    }

    const auto amount = juce::jlimit (0.0f, 1.0f, highlight);

    if (! iconStyle)
    {
        // In the bar look each of the three flags is enough to light the text; the fill depends on
        // the highlight alone.
        const auto lit = getToggleState() || active || alwaysActiveText;
        return { barFill.interpolatedWith (barHoverFill, amount), lit ? litText : darkText };
    }

    const auto tile = tileColoursFor (properties["role"].toString(), (int) properties.getWithDefault ("modeIndex", -1),
                                      getToggleState(), active);
    // A dialog button changes only its hover colour to pink; the resting fill and the text still
    // come from its role.
    const auto hover = (bool) properties["isDialogButton"] ? pink : tile.hover;
    // Below the threshold the base colour is used exactly, without blending.
    const auto fill = highlight > highlightThreshold ? tile.base.interpolatedWith (hover, amount) : tile.base;

    return { fill, alwaysActiveText ? juce::Colours::white : tile.text };
}

void BarButton::drawBody (juce::Graphics& g, juce::Colour fill) const
{
    g.setColour (fill);
    fillWithCornerRadii (g, getLocalBounds().toFloat(), cornerRadii);
}

void BarButton::drawLabel (juce::Graphics& g, juce::Colour colour) const
{
    auto area = getLocalBounds().toFloat();
    // The inset comes off both sides: a 100 pixel wide button with an inset of 8 leaves 84 pixels
    // for the text.
    area.removeFromLeft ((float) textInset);
    area.removeFromRight ((float) textInset);

    // The preset display is centred whatever setJustification was given.
    const auto placement = (bool) getProperties()["isPresetDisplay"] ? juce::Justification (juce::Justification::centred)
                                                                     : juce::Justification (justification);
    g.setColour (colour);
    g.setFont (font);
    // The last argument shortens text that does not fit with an ellipsis.
    g.drawText (getButtonText(), area, placement, true);
}
