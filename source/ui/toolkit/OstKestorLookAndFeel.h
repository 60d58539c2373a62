#pragma once

#include "OstGlobalLNF.h"

#include <map>

/** The editor's look-and-feel: every knob and fader is drawn from an embedded PNG chosen by the
    slider's component property "knob_type" ("green", "yellow", "black", "smallBlack" knobs, rotated to
    the value; "sliderGreen", "sliderYellow", "sliderBlack" fader caps, moved along the slider). The
    track and scale belong to the editor's background artwork, so nothing else is drawn. Controls marked
    with "vintage_asset" ("knob" or "slider") cross-fade their green image to the yellow one by
    `vintageAmount`. A slider without a known image gets the framework's V4 drawing.
    Message thread only.
*/
class OstKestorLookAndFeel : public OstGlobalLNF
{
public:
    /** Loads the seven images (each decoded once per process). */
    OstKestorLookAndFeel();

    /** The fader cap is max(1, scale x base) pixels high, its width following the image's aspect. */
    void setSliderCapSize (float scale, float base);

    /** The Vintage cross-fade: 0 draws the Classic images, 1 the Vintage ones. Written by the editor's
        mode fade, which then repaints the affected controls. */
    float vintageAmount = 0.0f;
    /** Direction of the running mode fade: the image being faded towards is drawn fully underneath. */
    bool fadingToVintage = true;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    /** No text box; vertical sliders map their range onto a strip 32 pixels below the top and 48 above
        the bottom. */
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

private:
    juce::Image findImage (const juce::String& key) const;

    std::map<juce::String, juce::Image> images;
    float capScale = 0.5f;
    float capBase = 70.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstKestorLookAndFeel)
};
