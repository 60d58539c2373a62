/*
 * Checks which images the look-and-feel draws for knobs and faders, in what order, at what opacity
 * and where. Most tests paint a real slider into a context that records its image draws, then
 * compare the record with the expected layers or map image corners through the recorded transform.
 * Controls without a known image are compared pixel by pixel with the framework's own drawing. The
 * slider layout is checked directly, and its margins are the same ones that bound the fader cap's
 * travel.
 */
#include "ui/toolkit/OstKestorLookAndFeel.h"

#include "support/Snapshot.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
    /** A software context that also records every image it draws, with the opacity at the time. */
    class DrawRecorder : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        struct Draw
        {
            juce::Image image;
            float opacity;
            juce::AffineTransform transform;
        };

        explicit DrawRecorder (const juce::Image& target) : juce::LowLevelGraphicsSoftwareRenderer (target) {}

        // Keeps a copy that can be read when an image is drawn and after painting. Only calls to
        // setOpacity change it; restoring a saved graphics state does not bring back an earlier
        // value here.
        void setOpacity (float newOpacity) override
        {
            opacity = newOpacity;
            juce::LowLevelGraphicsSoftwareRenderer::setOpacity (newOpacity);
        }

        void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override
        {
            // Recorded in drawing order, so the first entry is the bottom layer.
            draws.push_back ({ image, opacity, transform });
            juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
        }

        float opacity = 1.0f;
        std::vector<Draw> draws;
    };

    // The cache hands out one shared image for the same data, and the statics below keep it alive.
    // The layer checks depend on this, as they ask whether two images share their pixels.
    juce::Image embedded (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }
    const juce::Image& green()       { static auto i = embedded (BinaryData::Torvel_KNOB_GREEN_png, BinaryData::Torvel_KNOB_GREEN_pngSize); return i; }
    const juce::Image& yellow()      { static auto i = embedded (BinaryData::Torvel_KNOB_YELLOW_png, BinaryData::Torvel_KNOB_YELLOW_pngSize); return i; }
    const juce::Image& black()       { static auto i = embedded (BinaryData::Torvel_KNOB_BLACK_png, BinaryData::Torvel_KNOB_BLACK_pngSize); return i; }
    const juce::Image& capGreen()    { static auto i = embedded (BinaryData::Torvel_SLIDER_GREEN_png, BinaryData::Torvel_SLIDER_GREEN_pngSize); return i; }
    const juce::Image& capYellow()   { static auto i = embedded (BinaryData::Torvel_SLIDER_YELLOW_png, BinaryData::Torvel_SLIDER_YELLOW_pngSize); return i; }
    const juce::Image& capBlack()    { static auto i = embedded (BinaryData::Torvel_SLIDER_BLACK_png, BinaryData::Torvel_SLIDER_BLACK_pngSize); return i; }

    /** A knob or fader as the editor sets them up, on the look-and-feel. */
    struct Control
    {
        // An empty knobType or vintageAsset leaves that property unset, which is a different case
        // from setting it to an unknown value.
        Control (OstKestorLookAndFeel& lnf, juce::Slider::SliderStyle style, const juce::String& knobType,
                 const juce::String& vintageAsset, int width, int height)
        {
            slider.setSliderStyle (style);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // The sweep is 270 degrees, from 1.25 pi at lower left to 2.75 pi at lower right. The
            // middle, 2 pi, points straight up.
            slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
            if (knobType.isNotEmpty())
                slider.getProperties().set ("knob_type", knobType);
            if (vintageAsset.isNotEmpty())
                slider.getProperties().set ("vintage_asset", vintageAsset);
            slider.setRange (0.0, 1.0);
            slider.setLookAndFeel (&lnf);
            slider.setSize (width, height);
        }

        // The look-and-feel belongs to the test and is shared by its controls, so each slider lets
        // go of it before it is destroyed.
        ~Control() { slider.setLookAndFeel (nullptr); }

        // Sets the value and paints once, without a window. The slider's own paint() picks the
        // look-and-feel's rotary or linear drawing by style. If finalOpacity is given, it receives
        // the opacity left set when painting ended.
        std::vector<DrawRecorder::Draw> paint (double value, float* finalOpacity = nullptr)
        {
            slider.setValue (value, juce::dontSendNotification);
            // Cleared to transparent and as large as the slider, so recorded transforms are in the
            // slider's own coordinates.
            juce::Image target (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
            DrawRecorder recorder (target);
            {
                juce::Graphics g (recorder);
                slider.paint (g);
            }
            if (finalOpacity != nullptr)
                *finalOpacity = recorder.opacity;
            return recorder.draws;
        }

        juce::Slider slider;
    };

    using Layer = std::pair<const juce::Image*, float>;

    void expectLayers (const std::vector<DrawRecorder::Draw>& draws, const std::vector<Layer>& expected)
    {
        // A wrong count ends this function before the loop can index past the shorter list. The
        // calling test carries on.
        ASSERT_EQ (draws.size(), expected.size());

        for (size_t i = 0; i < draws.size(); ++i)
        {
            // Image equality asks whether both refer to the same pixel data. It does not compare
            // colours.
            EXPECT_TRUE (draws[i].image == *expected[i].first) << "layer " << i;
            EXPECT_NEAR (draws[i].opacity, expected[i].second, 1.0e-5f) << "layer " << i;
        }
    }
}

TEST (OstKestorLookAndFeel, VintageCrossFadeDrawsTheTargetUnderneath)
{
    // The image being faded to lies opaque underneath, and the old one is drawn over it with what
    // is left of its opacity. At 0.25 towards Vintage that is yellow at 1 under green at 0.75;
    // towards Classic it is green at 1 under yellow at 0.25. Amounts within a thousandth of either
    // end, or beyond it, draw a single image.
    const struct { float amount; bool towardsVintage; std::vector<Layer> knob; std::vector<Layer> cap; } cases[] = {
        { 0.0f, true, { { &green(), 1.0f } }, { { &capGreen(), 1.0f } } },
        { 0.0009f, false, { { &green(), 1.0f } }, { { &capGreen(), 1.0f } } },
        { -2.0f, true, { { &green(), 1.0f } }, { { &capGreen(), 1.0f } } },
        { 0.5f, true, { { &yellow(), 1.0f }, { &green(), 0.5f } }, { { &capYellow(), 1.0f }, { &capGreen(), 0.5f } } },
        { 0.5f, false, { { &green(), 1.0f }, { &yellow(), 0.5f } }, { { &capGreen(), 1.0f }, { &capYellow(), 0.5f } } },
        { 0.25f, true, { { &yellow(), 1.0f }, { &green(), 0.75f } }, { { &capYellow(), 1.0f }, { &capGreen(), 0.75f } } },
        { 0.25f, false, { { &green(), 1.0f }, { &yellow(), 0.25f } }, { { &capGreen(), 1.0f }, { &capYellow(), 0.25f } } },
        { 0.9995f, true, { { &yellow(), 1.0f } }, { { &capYellow(), 1.0f } } },
        { 3.0f, false, { { &yellow(), 1.0f } }, { { &capYellow(), 1.0f } } },
    };

    OstKestorLookAndFeel lnf;
    Control knob (lnf, juce::Slider::RotaryVerticalDrag, "green", "knob", 112, 112);
    Control fader (lnf, juce::Slider::LinearVertical, "sliderGreen", "slider", 48, 256);

    for (const auto& c : cases)
    {
        // Names the case in any failure reported from inside expectLayers, whose own messages give
        // only the layer.
        SCOPED_TRACE (juce::String (c.amount) + (c.towardsVintage ? " to Vintage" : " to Classic"));
        lnf.vintageAmount = c.amount;
        lnf.fadingToVintage = c.towardsVintage;

        float opacityAfter = 0.0f;
        expectLayers (knob.paint (0.3, &opacityAfter), c.knob);
        // After a cross-fade the opacity must be back at 1, or whatever is drawn next in the same
        // context would come out faint.
        EXPECT_FLOAT_EQ (opacityAfter, 1.0f);
        expectLayers (fader.paint (0.3, &opacityAfter), c.cap);
        EXPECT_FLOAT_EQ (opacityAfter, 1.0f);
    }
}

TEST (OstKestorLookAndFeel, OnlyMarkedGreenControlsTakePartInTheFade)
{
    OstKestorLookAndFeel lnf;
    lnf.vintageAmount = 0.5f;

    // As the editor sets them: the black knobs carry no "vintage_asset".
    Control blackKnob (lnf, juce::Slider::RotaryVerticalDrag, "black", {}, 112, 112);
    Control unmarkedGreen (lnf, juce::Slider::RotaryVerticalDrag, "green", {}, 112, 112);
    // Carries the marker but is not green, so it shows that the marker alone is not enough. The
    // yellow cap below is the same case.
    Control blackCap (lnf, juce::Slider::LinearVertical, "sliderBlack", "slider", 80, 328);
    Control yellowCap (lnf, juce::Slider::LinearVertical, "sliderYellow", "slider", 48, 256);
    // Green and marked, but with the knob's marker on a fader, so the two do not match and it
    // stays out of the fade.
    Control knobMarkedAsSlider (lnf, juce::Slider::LinearVertical, "sliderGreen", "knob", 48, 256);

    expectLayers (blackKnob.paint (0.5), { { &black(), 1.0f } });
    // Full Vintage is tried as well as the halfway point, since a single replacement image and a
    // two-layer fade are separate outcomes.
    lnf.vintageAmount = 1.0f;
    expectLayers (blackKnob.paint (0.5), { { &black(), 1.0f } });
    expectLayers (blackCap.paint (0.5), { { &capBlack(), 1.0f } });
    lnf.vintageAmount = 0.5f;
    expectLayers (unmarkedGreen.paint (0.5), { { &green(), 1.0f } });
    expectLayers (blackCap.paint (0.5), { { &capBlack(), 1.0f } });
    expectLayers (yellowCap.paint (0.5), { { &capYellow(), 1.0f } });
    expectLayers (knobMarkedAsSlider.paint (0.5), { { &capGreen(), 1.0f } });
}

TEST (OstKestorLookAndFeel, KnobIsScaledIntoItsBoundsAndTurnedToTheValue)
{
    OstKestorLookAndFeel lnf;
    Control knob (lnf, juce::Slider::RotaryVerticalDrag, "green", {}, 112, 112);
    Control small (lnf, juce::Slider::RotaryVerticalDrag, "smallBlack", {}, 64, 64);

    // Angles are in multiples of pi: 1.25 + 0.5 x 1.5 = 2.0 for the middle value. The 224-pixel
    // image in a 112-pixel knob and the 128-pixel one in 64 are both halved.
    const struct { Control* control; double value; float angle; float imageSize; } cases[] = {
        { &knob, 0.0, 1.25f, 224.0f },
        { &knob, 0.5, 2.0f, 224.0f },
        { &knob, 1.0, 2.75f, 224.0f },
        { &small, 1.0, 2.75f, 128.0f },
    };

    for (const auto& c : cases)
    {
        const auto draws = c.control->paint (c.value);
        ASSERT_EQ (draws.size(), 1u);
        const auto& t = draws[0].transform;
        const auto size = (float) c.control->slider.getWidth();

        // The image's centre lands on the slider's centre; its top centre turns by the angle.
        auto centre = juce::Point<float> (c.imageSize / 2.0f, c.imageSize / 2.0f).transformedBy (t);
        EXPECT_NEAR (centre.x, size / 2.0f, 1.0e-3f);
        EXPECT_NEAR (centre.y, size / 2.0f, 1.0e-3f);

        const auto top = juce::Point<float> (c.imageSize / 2.0f, 0.0f).transformedBy (t);
        const auto angle = c.angle * juce::MathConstants<float>::pi;
        // The angle runs clockwise from the top and y grows downwards, hence sine for x and minus
        // cosine for y. For the large knob at value 1, 2.75 pi gives 56 + 39.6 = 95.6 for both, at
        // the lower right.
        EXPECT_NEAR (top.x, size / 2.0f + size / 2.0f * std::sin (angle), 1.0e-3f) << c.value;
        EXPECT_NEAR (top.y, size / 2.0f - size / 2.0f * std::cos (angle), 1.0e-3f) << c.value;
    }
}

TEST (OstKestorLookAndFeel, FaderCapCentresOnTheValueWithinTheStrip)
{
    OstKestorLookAndFeel lnf;
    // The cap height is the product, 0.5 x 70 = 35 pixels. The width follows from the image's
    // proportions: 148 x 35 / 82 = 63.17 for the black cap and 84 x 35 / 82 = 35.85 for the green
    // one.
    lnf.setSliderCapSize (0.5f, 70.0f);
    Control threshold (lnf, juce::Slider::LinearVertical, "sliderBlack", {}, 80, 328);
    Control ratio (lnf, juce::Slider::LinearVertical, "sliderGreen", {}, 48, 256);

    // The 328-pixel threshold fader moves its cap centre over y 32 to 280; a 256-pixel fader over 32 to 208.
    const struct { Control* control; double value; float centreY; float capWidth; float imageWidth; } cases[] = {
        { &threshold, 0.0, 280.0f, 63.17f, 148.0f },
        { &threshold, 1.0, 32.0f, 63.17f, 148.0f },
        { &threshold, 0.5, 156.0f, 63.17f, 148.0f },
        { &ratio, 0.0, 208.0f, 35.85f, 84.0f },
        { &ratio, 1.0, 32.0f, 35.85f, 84.0f },
    };

    for (const auto& c : cases)
    {
        const auto draws = c.control->paint (c.value);
        ASSERT_EQ (draws.size(), 1u);
        const auto& t = draws[0].transform;
        const auto topLeft = juce::Point<float> (0.0f, 0.0f).transformedBy (t);
        // The cap images are 82 pixels high, so this is the corner opposite the origin.
        const auto bottomRight = juce::Point<float> (c.imageWidth, 82.0f).transformedBy (t);

        EXPECT_NEAR ((topLeft.y + bottomRight.y) / 2.0f, c.centreY, 0.01f) << c.value;
        EXPECT_NEAR (bottomRight.y - topLeft.y, 35.0f, 0.01f);
        EXPECT_NEAR (bottomRight.x - topLeft.x, c.capWidth, 0.01f);
        // Whatever its width, the cap stays centred across the slider.
        EXPECT_NEAR ((topLeft.x + bottomRight.x) / 2.0f, (float) c.control->slider.getWidth() / 2.0f, 0.01f);
    }

    // A tiny cap size is held at one pixel.
    lnf.setSliderCapSize (0.0f, 70.0f);
    const auto draws = ratio.paint (0.5);
    ASSERT_EQ (draws.size(), 1u);
    // The image's full height of 82 maps to one pixel, although 0 x 70 would give none.
    EXPECT_NEAR (juce::Point<float> (0.0f, 82.0f).transformedBy (draws[0].transform).y
                     - juce::Point<float> (0.0f, 0.0f).transformedBy (draws[0].transform).y, 1.0f, 1.0e-4f);
}

TEST (OstKestorLookAndFeel, SlidersWithoutAKnownImageGetTheFrameworkLook)
{
    OstKestorLookAndFeel lnf;
    juce::LookAndFeel_V4 framework;

    // Each call gets its own transparent image of the same size, so two results differ only by
    // what was painted.
    const auto draw = [] (auto&& paint)
    {
        juce::Image image (juce::Image::ARGB, 112, 112, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    };

    const auto start = juce::MathConstants<float>::pi * 1.25f, end = juce::MathConstants<float>::pi * 2.75f;

    // "Green" differs from a known type only by its capital, so the match is case-sensitive. The
    // empty entry leaves the property unset.
    for (const auto* type : { "", "purple", "Green" })
    {
        juce::Slider rotary (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        rotary.setSize (112, 112);
        if (juce::String (type).isNotEmpty())
            rotary.getProperties().set ("knob_type", type);

        const auto ours = draw ([&] (juce::Graphics& g) { lnf.drawRotarySlider (g, 0, 0, 112, 112, 0.3f, start, end, rotary); });
        const auto theirs = draw ([&] (juce::Graphics& g) { framework.drawRotarySlider (g, 0, 0, 112, 112, 0.3f, start, end, rotary); });
        EXPECT_TRUE (TestSupport::imagesEqual (ours, theirs)) << "rotary " << type;
    }

    // "green" is known for knobs but not for faders, so a type counts only for its own kind of
    // slider.
    for (const auto* type : { "", "green", "slider" })
    {
        juce::Slider linear (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        linear.setSize (48, 112);
        if (juce::String (type).isNotEmpty())
            linear.getProperties().set ("knob_type", type);

        // The minimum and maximum positions differ between the two calls, 10 and 90 against 0 and
        // 0, yet the pictures must match: a single-value slider is drawn from its current
        // position, 40.
        const auto ours = draw ([&] (juce::Graphics& g) { lnf.drawLinearSlider (g, 0, 0, 48, 112, 40.0f, 10.0f, 90.0f, juce::Slider::LinearVertical, linear); });
        const auto theirs = draw ([&] (juce::Graphics& g) { framework.drawLinearSlider (g, 0, 0, 48, 112, 40.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, linear); });
        EXPECT_TRUE (TestSupport::imagesEqual (ours, theirs)) << "linear " << type;
    }
}

TEST (OstKestorLookAndFeel, LayoutHasNoTextBoxAndVerticalSlidersKeepTheirMargins)
{
    OstKestorLookAndFeel lnf;

    // Vertical styles lose 32 pixels above and 48 below: 328 - 80 = 248 and 256 - 80 = 176. At
    // heights 70 and 10 that would be negative, so the height is held at 0 while y stays 32.
    // Rotary and horizontal sliders keep their full bounds.
    const struct { juce::Slider::SliderStyle style; int width, height; juce::Rectangle<int> expected; } cases[] = {
        { juce::Slider::LinearVertical, 80, 328, { 0, 32, 80, 248 } },
        { juce::Slider::LinearBarVertical, 48, 256, { 0, 32, 48, 176 } },
        { juce::Slider::TwoValueVertical, 48, 256, { 0, 32, 48, 176 } },
        { juce::Slider::ThreeValueVertical, 48, 256, { 0, 32, 48, 176 } },
        { juce::Slider::LinearVertical, 48, 70, { 0, 32, 48, 0 } },
        { juce::Slider::LinearVertical, 48, 10, { 0, 32, 48, 0 } },
        { juce::Slider::RotaryVerticalDrag, 112, 112, { 0, 0, 112, 112 } },
        { juce::Slider::LinearHorizontal, 200, 40, { 0, 0, 200, 40 } },
    };

    for (const auto& c : cases)
    {
        // A text box is asked for here, so the empty text box bounds come from the look-and-feel
        // and not from the slider's style.
        juce::Slider slider (c.style, juce::Slider::TextBoxBelow);
        slider.setSize (c.width, c.height);
        const auto layout = lnf.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.expected) << (int) c.style << " " << c.height;
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    }
}
