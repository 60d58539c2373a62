/*
 * Draws knobs and faders from preloaded images, looked up by string keys in each slider's
 * properties. Both draw methods take the same path: find the image, fall back to the V4 drawing
 * when there is none, then pass a local drawing lambda to drawVintageCrossFade or call it once for
 * a single image. The fade amount and direction are shared by all sliders using this object, so
 * they have to be set before those sliders repaint. getSliderLayout supplies the strip within
 * which the framework places a vertical fader's value.
 */
#include "OstKestorLookAndFeel.h"

#include <BinaryData.h>

namespace
{
    const juce::Identifier knobTypeProperty ("knob_type");
    const juce::Identifier vintageAssetProperty ("vintage_asset");

    // Vertical faders keep this much of their height above and below the value strip.
    constexpr int verticalStripTop = 32;
    constexpr int verticalStripBottom = 48;

    // Opacities this close to 0 or 1 draw one image alone.
    constexpr float fadeEpsilon = 0.001f;

    /** Draws the base image, the Vintage image or a cross-fade of both by the amount: the image being
        faded towards lies fully underneath, the other one over it at its remaining opacity. */
    template <typename DrawImage>
    void drawVintageCrossFade (const juce::Image& base, const juce::Image& vintage, float amount,
                               bool fadingToVintage, DrawImage&& draw)
    {
        const auto v = juce::jlimit (0.0f, 1.0f, amount);

        if (v <= fadeEpsilon)
            draw (base, 1.0f);
        else if (v >= 1.0f - fadeEpsilon)
            draw (vintage, 1.0f);
        else if (fadingToVintage)
        {
            // One image stays fully opaque so that the background does not shine through mid-fade;
            // two layers at 0.5 would cover only 75 % of it. At amount 0.3 this branch draws
            // Vintage at 1 and the base at 0.7 over it, while the other draws the base at 1 and
            // Vintage at 0.3. Where both images are opaque the mix is the same; the direction
            // matters where their outlines differ.
            draw (vintage, 1.0f);
            draw (base, 1.0f - v);
        }
        else
        {
            draw (base, 1.0f);
            draw (vintage, v);
        }
    }

    bool isVerticalStyle (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
            || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
    }
}

OstKestorLookAndFeel::OstKestorLookAndFeel()
{
    const auto load = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };

    // These keys are what the "knob_type" property is matched against. A new fader key also has to
    // be added to the list in drawLinearSlider, or its slider gets the V4 drawing.
    images = {
        { "green",        load (BinaryData::Torvel_KNOB_GREEN_png,    BinaryData::Torvel_KNOB_GREEN_pngSize) },
        { "yellow",       load (BinaryData::Torvel_KNOB_YELLOW_png,   BinaryData::Torvel_KNOB_YELLOW_pngSize) },
        { "black",        load (BinaryData::Torvel_KNOB_BLACK_png,    BinaryData::Torvel_KNOB_BLACK_pngSize) },
        { "smallBlack",   load (BinaryData::SMALL_KNOB_BLACK_png,     BinaryData::SMALL_KNOB_BLACK_pngSize) },
        { "sliderGreen",  load (BinaryData::Torvel_SLIDER_GREEN_png,  BinaryData::Torvel_SLIDER_GREEN_pngSize) },
        { "sliderYellow", load (BinaryData::Torvel_SLIDER_YELLOW_png, BinaryData::Torvel_SLIDER_YELLOW_pngSize) },
        { "sliderBlack",  load (BinaryData::Torvel_SLIDER_BLACK_png,  BinaryData::Torvel_SLIDER_BLACK_pngSize) },
    };
}

void OstKestorLookAndFeel::setSliderCapSize (float scale, float base)
{
    // Only stores the factors for the next drawing; the caller has to repaint the sliders. The
    // initial 0.5 and 70 give a cap 35 pixels high.
    capScale = scale;
    capBase = base;
}

juce::Image OstKestorLookAndFeel::findImage (const juce::String& key) const
{
    // Uses find because indexing the map would insert an empty entry for an unknown key. Callers
    // recognise a miss by the invalid image.
    const auto found = images.find (key);
    return found != images.end() ? found->second : juce::Image();
}

void OstKestorLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto image = findImage (slider.getProperties()[knobTypeProperty].toString());

    if (! image.isValid())
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    // sliderPos is the proportion from 0 to 1, so 0.5 between start angle 4 and end angle 8 gives
    // 6 radians.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto centreX = (float) x + (float) width * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto drawKnob = [&] (const juce::Image& knob, float opacity)
    {
        if (opacity <= fadeEpsilon)
            return;

        // The smaller ratio fits the whole knob without distortion: a 100 x 100 image in a 60 x 40
        // area is scaled by 0.4 and drawn 40 x 40 in the middle.
        const auto scale = juce::jmin ((float) width / (float) knob.getWidth(), (float) height / (float) knob.getHeight());
        // The order matters: the image's centre is moved to the origin first, so that scaling and
        // rotation act about it, and only then to the slider's centre. Rotating before that first
        // move would swing the knob around its corner.
        const auto transform = juce::AffineTransform::translation (-(float) knob.getWidth() * 0.5f, -(float) knob.getHeight() * 0.5f)
                                   .scaled (scale)
                                   .rotated (angle)
                                   .translated (centreX, centreY);
        g.setOpacity (opacity);
        g.drawImageTransformed (knob, transform);
    };

    const auto vintage = findImage ("yellow");

    if (slider.getProperties()[vintageAssetProperty].toString() == "knob" && vintage.isValid())
        drawVintageCrossFade (image, vintage, vintageAmount, fadingToVintage, drawKnob);
    else
        drawKnob (image, 1.0f);

    // The cross-fade can leave a partial opacity behind, which would carry over to later drawing
    // in this graphics context.
    g.setOpacity (1.0f);
}

void OstKestorLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                             juce::Slider& slider)
{
    juce::ignoreUnused (minSliderPos, maxSliderPos, style);
    const auto key = slider.getProperties()[knobTypeProperty].toString();
    // Only fader caps are accepted here, so a linear slider carrying a knob key such as "green"
    // gets the V4 drawing.
    const auto isCapKey = key == "sliderGreen" || key == "sliderBlack" || key == "sliderYellow";
    const auto image = isCapKey ? findImage (key) : juce::Image();

    if (! image.isValid())
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, 0.0f, 0.0f,
                                                slider.getSliderStyle(), slider);
        return;
    }

    const auto capHeight = juce::jmax (1.0f, capScale * capBase);
    // The width keeps the image's aspect: for an 80 x 140 image, a cap 35 high is 20 wide. It is
    // centred across the slider and may be wider than it.
    const auto capWidth = capHeight / (float) image.getHeight() * (float) image.getWidth();

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto drawCap = [&] (const juce::Image& cap, float opacity)
    {
        if (opacity <= fadeEpsilon)
            return;

        // The cap's centre sits on the value's position.
        const juce::Rectangle<float> area ((float) x + ((float) width - capWidth) * 0.5f, sliderPos - capHeight * 0.5f,
                                           capWidth, capHeight);
        g.setOpacity (opacity);
        g.drawImage (cap, area, juce::RectanglePlacement::stretchToFit);
    };

    const auto vintage = findImage ("sliderYellow");

    // Unlike a knob, a fader must also have the green key, so black and yellow caps ignore
    // "vintage_asset".
    if (slider.getProperties()[vintageAssetProperty].toString() == "slider" && key == "sliderGreen" && vintage.isValid())
        drawVintageCrossFade (image, vintage, vintageAmount, fadingToVintage, drawCap);
    else
        drawCap (image, 1.0f);

    g.setOpacity (1.0f);
}

juce::Slider::SliderLayout OstKestorLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();

    if (isVerticalStyle (slider.getSliderStyle()))
    {
        // A slider 200 high gets a strip of 200 - 32 - 48 = 120, from y = 32 to 152. Below a
        // height of 80 the strip is empty rather than negative. The margins leave room for the
        // cap, whose centre can reach either end of the strip: one 35 high extends 17.5 beyond it.
        const auto height = juce::jmax (0, juce::jmax (0, slider.getHeight() - verticalStripTop) - verticalStripBottom);
        layout.sliderBounds = { 0, verticalStripTop, slider.getWidth(), height };
    }

    return layout;
}
