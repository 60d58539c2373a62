/*
 * Composes a still of the editor from finished artwork images and drawn text. render sets one
 * scaling transform, so the paint methods work in editor units, with most positions taken from
 * EditorLayout. The background goes down first, then knobs and caps, then captions, top bar and
 * meters, and the info panel last so that it covers what lies beneath. The paint methods keep no
 * state between calls, but they share the Graphics, whose colour and font carry over from one to
 * the next.
 */
#include "PreviewPainter.h"

#include "EditorLayout.h"
#include "Palette.h"
#include "SoftShadow.h"

namespace
{
    // Runs clockwise from the end of the top left corner, with each curve using the true corner as
    // its control point. A radius of 0 puts the curve's start, control and end on one spot, which
    // leaves a square corner.
    void fillCorners (juce::Graphics& g, juce::Rectangle<float> r, float tl, float tr, float bl, float br)
    {
        // Four independent radii, as the toolkit's buttons draw them.
        juce::Path p;
        const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        p.startNewSubPath (x + tl, y);
        p.lineTo (x + w - tr, y);
        p.quadraticTo (x + w, y, x + w, y + tr);
        p.lineTo (x + w, y + h - br);
        p.quadraticTo (x + w, y + h, x + w - br, y + h);
        p.lineTo (x + bl, y + h);
        p.quadraticTo (x, y + h, x, y + h - bl);
        p.lineTo (x, y + tl);
        p.quadraticTo (x, y, x + tl, y);
        p.closeSubPath();
        g.fillPath (p);
    }

    // Brightness of a partly lit LED for its progress x from the previous threshold to its own. A
    // smoothstep eases x, results under 0.08 stay dark, and the rest maps to 0.1..0.92, so a
    // partial LED stays below the 1.0 of a full one. For x = 0.5 the smoothstep gives 0.5 and the
    // result is 0.42 / 0.92 * 0.82 + 0.1, about 0.47.
    float ledBrightness (float x)
    {
        x = juce::jlimit (0.0f, 1.0f, x);
        const auto s = (3.0f - 2.0f * x) * x * x;
        return s < 0.08f ? 0.0f : juce::jlimit (0.0f, 0.92f, (s - 0.08f) / 0.92f * 0.82f + 0.1f);
    }
}

// Both arguments are kept as references, so they must outlive the painter.
PreviewPainter::PreviewPainter (const ArtworkTypefaces& typefaces, const ArtworkSet& artwork)
    : fonts (typefaces), art (artwork)
{
}

juce::Image PreviewPainter::render (const Scene& scene, float scale) const
{
    using namespace EditorLayout;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    // From here on coordinates are editor units; the scale must not be applied again further down.
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The backgrounds are stored at two pixels per editor unit, so half size fits them to the
    // panel. At a render scale of 2 the two factors cancel and the pixels map one to one.
    g.drawImageTransformed (scene.vintage ? art.vintageBackground : art.background, juce::AffineTransform::scale (0.5f));

    // Only these two images follow the mode. The attack and release knobs and the threshold cap
    // stay black in both.
    const auto& green = scene.vintage ? art.knobYellow : art.knobGreen;
    const auto& greenCap = scene.vintage ? art.sliderYellow : art.sliderGreen;

    paintKnob (g, inputKnob(), green, scene.input);
    paintKnob (g, outputKnob(), green, scene.output);
    paintKnob (g, attackKnob(), art.knobBlack, scene.attack);
    paintKnob (g, releaseKnob(), art.knobBlack, scene.release);

    // Each fader value becomes a proportion of its travel: threshold covers -50..0 dB, so -10 dB
    // gives 40 / 50 = 0.8, and ratio index 2 of 0..7 gives about 0.29.
    paintCap (g, thresholdFader(), art.sliderBlack, (scene.thresholdDb + 50.0f) / 50.0f);
    paintCap (g, ratioFader(), greenCap, (float) scene.ratioIndex / 7.0f);
    paintCap (g, pushFader(), greenCap, scene.push / 100.0f);
    paintCap (g, glowFader(), greenCap, scene.glow / 100.0f);

    paintCaptions (g, scene);
    paintTopBar (g, scene);
    paintLeds (g, grMeter(), scene.gainReductionDb, true);
    paintLeds (g, peakMeter(), scene.outputPeakDb, false);

    if (scene.infoPanelOpen)
        paintInfoPanel (g, scene);

    return image;
}

// The image is first moved so that its middle lies on the origin, because scaling and rotation act
// around that point; only then does it go to the centre of the bounds. Any other order would swing
// the knob off its place. Taking the smaller scale keeps the image's proportions and fits it
// inside the bounds.
void PreviewPainter::paintKnob (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::Image& image, float proportion) const
{
    const auto angle = EditorLayout::knobAngle (proportion);
    const auto s = juce::jmin (bounds.getWidth() / (float) image.getWidth(), bounds.getHeight() / (float) image.getHeight());
    const auto centre = bounds.getCentre();
    g.drawImageTransformed (image, juce::AffineTransform::translation (-(float) image.getWidth() * 0.5f, -(float) image.getHeight() * 0.5f)
                                       .scaled (s).rotated (angle).translated (centre));
}

// The height is fixed by the layout and the width follows from the image's aspect ratio, so
// stretchToFit below does not distort the cap. The cap is centred across the fader, and only y
// depends on the value.
void PreviewPainter::paintCap (juce::Graphics& g, juce::Rectangle<float> fader, const juce::Image& image, float proportion) const
{
    const auto capH = EditorLayout::capHeight;
    const auto capW = capH / (float) image.getHeight() * (float) image.getWidth();
    const auto y = EditorLayout::faderCapCentreY (fader, proportion);
    const juce::Rectangle<float> area (fader.getX() + (fader.getWidth() - capW) * 0.5f, y - capH * 0.5f, capW, capH);
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

void PreviewPainter::paintCaptions (juce::Graphics& g, const Scene& scene) const
{
    // The factor is only ever 0 or 1 here, which picks green for classic and light text for
    // vintage.
    const auto modeColour = Colours::green.interpolatedWith (Colours::lightText, scene.vintage ? 1.0f : 0.0f);

    g.setColour (Colours::dark);
    g.setFont (fonts.jost (26.0f));
    g.drawText ("THRESH", EditorLayout::threshLabel(), juce::Justification::centred, false);

    g.setColour (modeColour);
    g.setFont (fonts.bold (18.0f));
    g.drawText ("RATIO", EditorLayout::ratioLabel(), juce::Justification::centred, false);
    g.drawText ("PUSH", EditorLayout::pushLabel(), juce::Justification::centred, false);
    g.drawText ("GLOW", EditorLayout::glowLabel(), juce::Justification::centred, false);
}

void PreviewPainter::paintTopBar (juce::Graphics& g, const Scene& scene) const
{
    // The radii stand in the order top left, top right, bottom left, bottom right, as fillCorners
    // takes them. Buttons that touch round only their outer corners: the first ends at 172 + 34 =
    // 206, where the preset name begins, and that ends at 206 + 356 = 562, where the next arrow
    // begins. lit changes the lettering, not the button's fill.
    struct Button { juce::Rectangle<float> r; float tl, tr, bl, br; juce::String text; float fontSize; bool lit; };
    const Button buttons[] = {
        { { 172, 15, 34, 34 }, 12, 0, 12, 0, "<", 18.0f, true },
        { { 206, 15, 356, 34 }, 0, 0, 0, 0, scene.presetName, 17.0f, true },
        { { 562, 15, 34, 34 }, 0, 12, 0, 12, ">", 18.0f, true },
        { { 608, 15, 34, 34 }, 12, 0, 12, 0, "A", 18.0f, true },
        { { 642, 15, 34, 34 }, 0, 12, 0, 12, "B", 18.0f, false },
        { { 688, 15, 34, 34 }, 12, 12, 12, 12, "+", 23.0f, false },
        { { 734, 15, 50, 34 }, 12, 12, 12, 12, "BYP", 18.0f, false },
    };

    for (const auto& b : buttons)
    {
        g.setColour (Colours::grey38);
        fillCorners (g, b.r, b.tl, b.tr, b.bl, b.br);
        g.setColour (b.lit ? Colours::lightText : Colours::dark);
        g.setFont (fonts.medium (b.fontSize));
        g.drawText (b.text, b.r, juce::Justification::centred, true);
    }
}

void PreviewPainter::paintLeds (juce::Graphics& g, juce::Rectangle<float> meter, float db, bool gainReduction) const
{
    // Thresholds in the order the LEDs light up: falling for gain reduction, rising for peak. The
    // loop indexes both tables up to ledCount, so a larger count needs more entries in each.
    static const float grThresholds[] = { -0.5f, -1, -1.5f, -2, -3, -4, -5, -7, -9, -12, -15, -18, -22, -28 };
    static const float peakThresholds[] = { -50, -40, -35, -30, -26, -22, -18, -15, -12, -10, -7, -5, -3, -0.5f };

    const auto columns = EditorLayout::ledColumns (meter);
    const auto step = EditorLayout::ledSize + EditorLayout::ledGap;

    for (int i = 0; i < EditorLayout::ledCount; ++i)
    {
        const auto* t = gainReduction ? grThresholds : peakThresholds;
        float b = 0.0f;

        // An LED is full once the level has reached its threshold, and the next one glows in part.
        // With -6 dB of gain reduction, indices 0 to 6 (down to -5) are full, index 7 lies halfway
        // between -5 and -7 and gets about 0.47, and the rest stay dark. Index 0 has no
        // predecessor, so it is either full or off.
        if (gainReduction ? t[i] >= db : db >= t[i])
            b = 1.0f;
        else if (i > 0 && (gainReduction ? (t[i - 1] > db && db > t[i]) : (t[i - 1] < db && db < t[i])))
            b = ledBrightness (std::abs (db - t[i - 1]) / juce::jmax (std::abs (t[i - 1] - t[i]), 0.001f));

        const auto colour = gainReduction ? Colours::amberLed
                                          : (i <= 9 ? juce::Colour (0xfff1eee7) : i <= 12 ? Colours::green : Colours::redLed);
        // Gain reduction grows downwards from the top row, while the peak meter fills upwards from
        // the bottom.
        const auto row = gainReduction ? i : EditorLayout::ledCount - 1 - i;

        for (int k = 0; k < 2; ++k)
        {
            juce::Rectangle<float> r (columns.getX() + (float) k * step, columns.getY() + (float) row * step,
                                      EditorLayout::ledSize, EditorLayout::ledSize);
            r = r.withTrimmedLeft (0.08f).withTrimmedTop (0.08f).withSizeKeepingCentre (r.getWidth() - 0.16f, r.getHeight() - 0.16f);
            // The unlit body is painted every time and the light goes over it with b as its
            // opacity, so a partial LED blends from the body's grey towards its colour.
            g.setColour (Colours::border.withAlpha ((juce::uint8) 230));
            g.fillRect (r);

            if (b > 0.001f)
            {
                g.setColour (colour.withAlpha ((juce::uint8) juce::roundToInt (b * 255.0f)));
                g.fillRect (r);
            }
        }
    }
}

// The contents are fixed samples; the scene decides only whether the panel is shown at all.
void PreviewPainter::paintInfoPanel (juce::Graphics& g, const Scene&) const
{
    const auto panel = EditorLayout::infoPanel();
    juce::Path shape;
    shape.addRoundedRectangle (panel, 12.0f);
    // The shadow must come before the fill, since it also lies under the panel itself. Its mask
    // has two pixels per unit whatever scale render was given.
    SoftShadow::drop (g, shape, juce::Colours::black.withAlpha ((juce::uint8) 0x7a), 26.0f, { 0.0f, 16.0f }, 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour ((juce::uint8) 0x0f, (juce::uint8) 0x0f, (juce::uint8) 0x12, (juce::uint8) 0xde),
                                             0.0f, panel.getY(),
                                             juce::Colour ((juce::uint8) 0x03, (juce::uint8) 0x03, (juce::uint8) 0x05, (juce::uint8) 0xd1),
                                             0.0f, panel.getBottom(), false));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    const char* left[] = { "CLASSIC", "STEREO", "SAFE", "SOFT KNEE", "SC HPF OFF" };
    for (int i = 0; i < 5; ++i)
    {
        // Rows repeat every 40 units and are 32 high, which leaves gaps of 8.
        const juce::Rectangle<float> r (panel.getX() + 48.0f, panel.getY() + 24.0f + 40.0f * (float) i, 128.0f, 32.0f);
        g.setColour (i == 2 || i == 3 ? Colours::green : Colours::grey2d);
        g.fillRoundedRectangle (r, 12.0f);
        g.setColour (juce::Colours::white);
        g.setFont (fonts.medium (15.0f));
        g.drawText (left[i], r, juce::Justification::centred, false);
    }

    // No font is set in this loop: these labels, and the knob captions below, use the 15 unit font
    // left by the loop above.
    for (int i = 0; i < 2; ++i)
    {
        const juce::Rectangle<float> r (panel.getX() + 256.0f, panel.getY() + 24.0f + 40.0f * (float) i, 128.0f, 32.0f);
        g.setColour (Colours::green);
        g.fillRoundedRectangle (r, 12.0f);
        g.setColour (juce::Colours::white);
        g.drawText (i == 0 ? "TRAFO IN" : "TRAFO OUT", r, juce::Justification::centred, false);
    }

    // The two knobs show the ends of the rotation range, proportions 0 and 1.
    paintKnob (g, { panel.getX() + 240.0f, panel.getY() + 112.0f, 64.0f, 64.0f }, art.smallKnobBlack, 0.0f);
    paintKnob (g, { panel.getX() + 336.0f, panel.getY() + 112.0f, 64.0f, 64.0f }, art.smallKnobBlack, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawText ("dc", juce::Rectangle<float> (panel.getX() + 240.0f, panel.getY() + 184.0f, 64.0f, 16.0f), juce::Justification::centred, false);
    g.drawText ("mix", juce::Rectangle<float> (panel.getX() + 336.0f, panel.getY() + 184.0f, 64.0f, 16.0f), juce::Justification::centred, false);
    g.setColour (Colours::green);
    g.setFont (fonts.bold (16.0f));
    g.drawText ("Torvel v1.5.0", juce::Rectangle<float> (panel.getX() + 224.0f, panel.getY() + 200.0f, 192.0f, 32.0f), juce::Justification::centred, false);
}
