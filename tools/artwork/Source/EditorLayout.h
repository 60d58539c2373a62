#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor places its controls, in pixels of the 832 x 480 window.

    The artwork is drawn around these places: the background carries the scales and tracks of the
    controls, so a control that moves in the editor has to move here as well.
*/
namespace EditorLayout
{
    constexpr int width = 832;
    constexpr int height = 480;
    constexpr int artScale = 2; // the backgrounds are stored at twice the editor's size

    inline juce::Rectangle<float> logoArea()       { return { 32.0f, 0.0f, 128.0f, 64.0f }; }
    inline juce::Rectangle<float> topBarButtons()  { return { 172.0f, 15.0f, 612.0f, 34.0f }; }

    inline juce::Rectangle<float> inputKnob()      { return { 48.0f, 128.0f, 112.0f, 112.0f }; }
    inline juce::Rectangle<float> outputKnob()     { return { 48.0f, 288.0f, 112.0f, 112.0f }; }
    inline juce::Rectangle<float> attackKnob()     { return { 176.0f, 128.0f, 112.0f, 112.0f }; }
    inline juce::Rectangle<float> releaseKnob()    { return { 176.0f, 288.0f, 112.0f, 112.0f }; }

    inline juce::Rectangle<float> thresholdFader() { return { 304.0f, 104.0f, 80.0f, 328.0f }; }
    inline juce::Rectangle<float> ratioFader()     { return { 424.0f, 176.0f, 48.0f, 256.0f }; }
    inline juce::Rectangle<float> pushFader()      { return { 488.0f, 176.0f, 48.0f, 256.0f }; }
    inline juce::Rectangle<float> glowFader()      { return { 552.0f, 176.0f, 48.0f, 256.0f }; }

    inline juce::Rectangle<float> threshLabel()    { return { 296.0f, 402.0f, 96.0f, 32.0f }; }
    inline juce::Rectangle<float> ratioLabel()     { return { 416.0f, 408.0f, 64.0f, 24.0f }; }
    inline juce::Rectangle<float> pushLabel()      { return { 480.0f, 408.0f, 64.0f, 24.0f }; }
    inline juce::Rectangle<float> glowLabel()      { return { 544.0f, 408.0f, 64.0f, 24.0f }; }

    inline juce::Rectangle<float> grMeter()        { return { 648.0f, 128.0f, 48.0f, 272.0f }; }
    inline juce::Rectangle<float> peakMeter()      { return { 728.0f, 128.0f, 48.0f, 272.0f }; }

    inline juce::Rectangle<float> infoPanel()      { return { 392.0f, 72.0f, 432.0f, 240.0f }; }

    /** Rotary travel of every knob, clockwise from 12 o'clock. */
    constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.25f;
    constexpr float rotaryEnd   = juce::MathConstants<float>::pi * 2.75f;

    inline float knobAngle (float proportion) { return rotaryStart + proportion * (rotaryEnd - rotaryStart); }

    /** Fader caps are drawn 35 pixels high; a vertical fader's value range maps onto its height
        less 32 pixels at the top and 48 at the bottom. */
    constexpr float capHeight = 35.0f;
    constexpr float faderTopInset = 32.0f;
    constexpr float faderBottomInset = 48.0f;

    /** The y of a vertical fader's cap centre for a value proportion (0 bottom, 1 top). */
    inline float faderCapCentreY (juce::Rectangle<float> fader, float proportion)
    {
        const auto top = fader.getY() + faderTopInset;
        const auto travel = fader.getHeight() - faderTopInset - faderBottomInset;
        return top + (1.0f - proportion) * travel;
    }

    /** The meters' LEDs: 17-pixel squares with 1.5-pixel gaps, two columns, 14 rows. */
    constexpr float ledSize = 17.0f;
    constexpr float ledGap = 1.5f;
    constexpr int ledCount = 14;

    inline juce::Rectangle<float> ledColumns (juce::Rectangle<float> meter)
    {
        const auto columnsWidth = 2.0f * ledSize + ledGap;
        const auto columnsHeight = (float) ledCount * ledSize + (float) (ledCount - 1) * ledGap;
        const auto x = meter.getX() + (meter.getWidth() - 2.0f - columnsWidth) * 0.5f + 1.0f;
        const auto y = meter.getY() + (meter.getHeight() - 2.0f - columnsHeight) * 0.5f + 1.0f;
        return { x, y, columnsWidth, columnsHeight };
    }

    /** Centre y of LED row r, counted from the top. */
    inline float ledRowCentreY (juce::Rectangle<float> meter, int row)
    {
        return ledColumns (meter).getY() + (float) row * (ledSize + ledGap) + ledSize * 0.5f;
    }
}
