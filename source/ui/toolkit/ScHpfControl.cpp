/*
 * Shows and edits one frequency value that lives with the owner: the mouse handlers work out a new
 * value, applyValue writes it through the bound setter, and refresh reads it back through the
 * bound getter, so the tile shows what the owner reports and not what was asked for. refresh
 * notices a changed colour or text and starts a fade, advanceFades moves the running fades by the
 * clock, and paint draws the result. The poll starts in bind, and until then the control reads as
 * off.
 */
#include "ScHpfControl.h"

#include "Easing.h"
#include "Fonts.h"

namespace
{
    // Equal to minHz, so exactly 10 Hz is the lowest value that counts as on.
    constexpr float offBelowHz = 10.0f;
    constexpr int minHz = 10;
    constexpr int maxHz = 250;

    constexpr float dragHzPerPixel = 0.4f;
    constexpr float fineDragHzPerPixel = 0.2f;
    constexpr float wheelStepHz = 1.0f;

    constexpr double fadeMs = 250.0;
    constexpr int pollMs = 16;

    const juce::Colour offColour { 0xff2d2d2d };
    const juce::Colour offHoverColour { 0xff4c4c4c };
    const juce::Colour onColour { 0xff21833c };
    const juce::Colour onHoverColour { 0xff519d6a };

    // The tile's outline and its text area.
    constexpr float tileInset = 1.0f;
    constexpr float tileCornerRadius = 12.0f;
    constexpr int textInset = 3;
    constexpr float textHeight = 15.0f;

    juce::Colour whiteAt (float alpha)
    {
        // Clamped before the conversion to eight bits, where a level above 255 would wrap; an
        // alpha of 0.5 gives 128.
        const auto level = alpha <= 0.0f ? 0 : (alpha >= 1.0f ? 255 : juce::roundToInt (alpha * 255.0f));
        return juce::Colours::white.withAlpha ((juce::uint8) level);
    }
}

ScHpfControl::~ScHpfControl()
{
    // Stops the poll before the bound functions it calls are destroyed.
    stopTimer();
}

void ScHpfControl::bind (std::function<float()> newGetValue, std::function<void (float)> newSetValue,
                         std::function<void()> newBeginGesture, std::function<void()> newEndGesture)
{
    getValue = std::move (newGetValue);
    setValue = std::move (newSetValue);
    beginGesture = std::move (newBeginGesture);
    endGesture = std::move (newEndGesture);

    setWantsKeyboardFocus (false);
    // Start, target and present colour are made equal, and so are both texts, so the first refresh
    // finds no change and starts no fade.
    currentColour = colourFrom = colourTo = colourForState();
    previousText = currentText = textForValue (readValue());
    startTimer (pollMs);
}

void ScHpfControl::restartTicks()
{
    if (isTimerRunning())
        startTimer (pollMs);
}

double ScHpfControl::millisecondCounterHiRes() const { return juce::Time::getMillisecondCounterHiRes(); }

float ScHpfControl::readValue() const
{
    return getValue != nullptr ? getValue() : 0.0f;
}

juce::Colour ScHpfControl::colourForState() const
{
    const auto on = readValue() >= offBelowHz;
    // Counts a drag as hovering, so the tile keeps its hover colour while the pointer is dragged
    // outside it.
    const auto hover = isMouseOverOrDragging();
    return on ? (hover ? onHoverColour : onColour) : (hover ? offHoverColour : offColour);
}

juce::String ScHpfControl::textForValue (float hz)
{
    return hz < offBelowHz ? juce::String ("SC HPF: OFF") : "SC HPF: " + juce::String (juce::roundToInt (hz)) + "hz";
}

void ScHpfControl::applyValue (float hz)
{
    // The off test comes before the rounding: 9.7 is written as 0, not as 10. Other values become
    // whole hertz, so 10.4 gives 10 and 300 gives 250.
    const auto written = hz < offBelowHz ? 0.0f : (float) juce::jlimit (minHz, maxHz, juce::roundToInt (hz));

    if (setValue != nullptr)
        setValue (written);

    refresh();
    repaint();
}

void ScHpfControl::refresh()
{
    // Brings currentColour up to this moment first, so that a colour change in the middle of a
    // fade starts from the colour now reached and does not jump.
    advanceFades();
    const auto now = millisecondCounterHiRes();

    // Compared with the target, not with the present colour; otherwise a running fade would
    // restart at each poll and never finish.
    if (const auto colour = colourForState(); colour != colourTo)
    {
        colourFrom = currentColour;
        colourTo = colour;
        colourFadeStartMs = now;
        colourFading = true;
        repaint();
    }

    if (const auto text = textForValue (readValue()); text != currentText)
    {
        previousText = currentText;
        currentText = text;
        textFade = 0.0f;
        textFadeStartMs = now;
        textFading = true;
        repaint();
    }
}

void ScHpfControl::advanceFades()
{
    const auto now = millisecondCounterHiRes();

    if (colourFading)
    {
        const auto s = smoothstep ((float) ((now - colourFadeStartMs) / fadeMs));
        currentColour = colourFrom.interpolatedWith (colourTo, s);

        // The fade ends by the eased position, not by a count of ticks, so late ticks don't
        // lengthen it. After 125 ms of the 250 the fraction eased is 0.5.
        if (s >= 1.0f)
            colourFading = false;
    }
    else
    {
        currentColour = colourTo;
    }

    if (textFading)
    {
        textFade = smoothstep ((float) ((now - textFadeStartMs) / fadeMs));

        if (textFade >= 1.0f)
        {
            textFade = 1.0f;
            previousText.clear();
            textFading = false;
        }
    }
    else
    {
        textFade = 1.0f;
    }
}

void ScHpfControl::beginChange()
{
    if (beginGesture != nullptr)
        beginGesture();
}

void ScHpfControl::endChange()
{
    if (endGesture != nullptr)
        endGesture();
}

//==============================================================================
void ScHpfControl::mouseEnter (const juce::MouseEvent&) { refresh(); }
void ScHpfControl::mouseExit (const juce::MouseEvent&) { refresh(); }

void ScHpfControl::mouseDown (const juce::MouseEvent&)
{
    dragging = true;
    // Drag offsets are measured from the mouse-down point, so they are added to this value and not
    // to the latest one; rounding to whole hertz therefore doesn't add up over a drag.
    dragStartValue = readValue();
    beginChange();
    refresh();
}

void ScHpfControl::mouseDrag (const juce::MouseEvent& e)
{
    const auto perPixel = e.mods.isShiftDown() ? fineDragHzPerPixel : dragHzPerPixel;
    const auto offset = e.position - e.mouseDownPosition;
    const auto dx = juce::roundToInt (offset.x);
    const auto dy = juce::roundToInt (offset.y);

    // A drag that starts from off starts at the lowest frequency.
    const auto base = dragStartValue >= offBelowHz ? dragStartValue : offBelowHz;
    // Screen y grows downwards, hence the minus. From 80 Hz, 30 pixels right and 20 up give (30 +
    // 20) x 0.4 = 20, so 100 Hz is written.
    applyValue (base + (float) (dx - dy) * perPixel);
}

void ScHpfControl::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    endChange();
    refresh();
    repaint();
}

void ScHpfControl::mouseDoubleClick (const juce::MouseEvent&)
{
    // The framework reports a double click after the second mouseUp, which has already ended its
    // gesture, so this write needs a pair of its own.
    beginChange();
    applyValue (0.0f);
    endChange();
}

void ScHpfControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    beginChange();
    // Off counts as 10 here: one notch up from off writes 11, and one notch down from 10 gives 9,
    // which applyValue turns into off.
    const auto value = juce::jmax (readValue(), offBelowHz);
    applyValue (wheel.deltaY > 0.0f ? value + wheelStepHz : value - wheelStepHz);
    endChange();
}

void ScHpfControl::timerCallback()
{
    refresh();
    advanceFades();

    // During a drag applyValue asks for its own repaints, so a tick adds one only while a fade is
    // running.
    if (! dragging || colourFading || textFading)
        repaint();
}

//==============================================================================
void ScHpfControl::paint (juce::Graphics& g)
{
    // Reads the value and the clock again, since a repaint can come between two polls.
    refresh();
    advanceFades();

    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (currentColour);
    g.fillRoundedRectangle (tileInset, tileInset, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2),
                            tileCornerRadius);

    g.setFont (makeMontserratFont (textHeight));
    const juce::Rectangle<int> textArea (textInset, 0, juce::jmax (0, width - 2 * textInset), juce::jmax (0, height));

    if (textFading && previousText.isNotEmpty())
    {
        // The two opacities add up to 1: at a textFade of 0.25 the old text is drawn at 0.75.
        g.setColour (whiteAt (1.0f - textFade));
        g.drawFittedText (previousText, textArea, juce::Justification::centred, 1);
    }

    g.setColour (whiteAt (textFading ? textFade : 1.0f));
    g.drawFittedText (currentText, textArea, juce::Justification::centred, 1);
}
