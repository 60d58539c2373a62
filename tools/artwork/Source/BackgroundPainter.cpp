/*
 * Paints a complete editor panel into one image: header, face, dark module, fader slots, meter
 * wells and every printed scale. Drawing is done in editor pixels under a scaling transform, while
 * the grain works on image pixels between the drawing passes. The layers build on each other, from
 * bare surfaces through grain to the module and at last the print, so their order matters. Control
 * positions come from EditorLayout, which keeps marks and controls aligned, and most colours come
 * from the palette, so one painter serves both looks.
 */
#include "BackgroundPainter.h"

#include "EditorLayout.h"
#include "KnobPainter.h"
#include "PanelTexture.h"
#include "SoftShadow.h"

namespace
{
    constexpr float pixelScale = (float) EditorLayout::artScale;
    // Keep this a whole number: paint casts it to int before scaling, so a fraction would be lost
    // there and the grain would change over at a different height from the drawing.
    constexpr float headerHeight = 64.0f;

    // The dark inset behind the ratio, PUSH and GLOW faders and the two meters. Its left edge
    // stays inside the info panel's area, so the open panel never cuts it half way.
    const juce::Rectangle<float> moduleArea { 396.0f, 112.0f, 416.0f, 336.0f };
    constexpr float moduleCorner = 14.0f;

    // Knob radius in editor pixels: the 224-pixel knob images are drawn into 112-pixel knobs.
    constexpr float knobRadius = 56.0f * KnobPainter::largeKnobRadiusFraction;

    juce::Path roundedRect (juce::Rectangle<float> r, float corner)
    {
        juce::Path p;
        p.addRoundedRectangle (r, corner);
        return p;
    }

    juce::Path circlePath (juce::Point<float> centre, float radius)
    {
        juce::Path p;
        p.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
        return p;
    }
}

BackgroundPainter::BackgroundPainter (const ArtworkTypefaces& typefaces, const Palette& p)
    : fonts (typefaces), palette (p)
{
}

juce::Image BackgroundPainter::paint() const
{
    using namespace EditorLayout;
    // The image is made at the artwork scale and starts out fully transparent.
    juce::Image image (juce::Image::ARGB, width * artScale, height * artScale, true);

    {
        // The inner scope ends this Graphics object before addGrain works on the image, so drawing
        // and direct pixel work do not overlap.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        paintFace (g);
        paintHeader (g);
    }

    // Grain goes onto the bare surfaces before anything is printed on them.
    const auto headerPixels = juce::Rectangle<int> (0, 0, width * artScale, (int) headerHeight * artScale);
    // This area and the next meet at the header's lower edge and together cover the whole image,
    // so no pixel gets both of these passes.
    PanelTexture::addGrain (image, headerPixels, 2.5f, false, 11);
    PanelTexture::addGrain (image, image.getBounds().withTrimmedTop (headerPixels.getHeight()), 2.2f, true, 23);

    {
        // A new Graphics object starts without a transform, so each drawing pass has to set the
        // scale again.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        paintModule (g);
    }

    // The module's opaque fill has covered the face's grain, so it needs its own. The area is
    // pulled in by 2 editor pixels, from 396 to 398 on the left for instance, to keep the grain
    // off the bevel.
    PanelTexture::addGrain (image, (moduleArea.reduced (2.0f) * pixelScale).toNearestInt(), 2.0f, false, 37);

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    // From here on everything is printed over the finished grain, which keeps letters and thin
    // lines crisp. The ratio, saturation and meter parts also need the module to be there beneath
    // them.
    paintLogo (g);
    paintTopBar (g);
    paintScrews (g);
    paintKnobs (g);
    paintThresholdScale (g);
    paintRatioScale (g);
    paintSaturationScales (g);
    paintMeters (g);
    return image;
}

void BackgroundPainter::paintFace (juce::Graphics& g) const
{
    const juce::Rectangle<float> face (0.0f, headerHeight, (float) EditorLayout::width, (float) EditorLayout::height - headerHeight);
    g.setGradientFill (juce::ColourGradient (palette.faceTop, 0.0f, face.getY(), palette.faceBottom, 0.0f, face.getBottom(), false));
    g.fillRect (face);

    // Soft fall-off towards the edges, as on a panel lit from above the middle.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, face.getCentreX(), face.getY() + 120.0f,
                                   juce::Colours::black.withAlpha (0.10f), face.getX(), face.getBottom(), true);
    // The gradient is radial, and its radius is the distance from the centre to a lower corner. On
    // an 832 by 480 panel that is about 511 pixels, so the lower corners reach the full 10 percent
    // black, while the upper ones, about 433 pixels away, get roughly 8.5 percent.
    g.setGradientFill (vignette);
    g.fillRect (face);
}

void BackgroundPainter::paintHeader (juce::Graphics& g) const
{
    const juce::Rectangle<float> header (0.0f, 0.0f, (float) EditorLayout::width, headerHeight);
    g.setGradientFill (juce::ColourGradient (palette.headerTop, 0.0f, 0.0f, palette.headerBottom, 0.0f, headerHeight, false));
    g.fillRect (header);

    // Shadow the header casts onto the face, then the accent edge that separates the two.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.28f), 0.0f, headerHeight,
                                             juce::Colours::transparentBlack, 0.0f, headerHeight + 9.0f, false));
    // This strip lies on the face, below the header, so paintFace has to run first or it would
    // cover the shadow.
    g.fillRect (0.0f, headerHeight, header.getWidth(), 9.0f);
    g.setColour (palette.accent);
    // The accent takes the header's last two pixels, 62 to 64, and leaves the start of the shadow
    // uncovered.
    g.fillRect (0.0f, headerHeight - 2.0f, header.getWidth(), 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (0.0f, 0.0f, header.getWidth(), 1.0f);
}

void BackgroundPainter::paintLogo (juce::Graphics& g) const
{
    const auto area = EditorLayout::logoArea();

    // Emblem: a transfer curve bending over at its knee, the product's job in one line.
    const juce::Rectangle<float> badge (area.getX() + 2.0f, 19.0f, 24.0f, 24.0f);
    recess (g, roundedRect (badge, 6.0f), palette.well, 0.8f);
    juce::Path curve;
    // Leaves a 13 by 13 pixel square for the curve, whose points are fractions of it. The straight
    // part ends 6.8 pixels across and 5.5 down from the top.
    const auto inner = badge.reduced (5.5f);
    curve.startNewSubPath (inner.getBottomLeft());
    curve.lineTo (inner.getX() + inner.getWidth() * 0.52f, inner.getY() + inner.getHeight() * 0.42f);
    curve.quadraticTo (inner.getX() + inner.getWidth() * 0.64f, inner.getY() + inner.getHeight() * 0.28f,
                       inner.getRight(), inner.getY() + inner.getHeight() * 0.18f);
    g.setColour (palette.muted.withAlpha (0.35f));
    // The diagonal is where output equals input. The curve ends 18 percent of the height, about
    // 2.3 pixels, below the diagonal's end, which shows the level being held back.
    g.drawLine ({ inner.getBottomLeft(), inner.getTopRight() }, 0.8f);
    g.setColour (palette.accent);
    g.strokePath (curve, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto wordmark = fonts.jost (26.0f);
    const juce::Rectangle<float> nameBox (badge.getRight() + 7.0f, 13.0f, area.getRight() - badge.getRight() - 7.0f, 26.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The dark copy goes first, one pixel lower, and the light one over it. Both need the same
    // font and tracking, or the letters would drift apart along the word.
    drawSpaced (g, wordmark, "TORVEL", nameBox.translated (0.0f, 1.0f), juce::Justification::centredLeft, 0.03f);
    g.setColour (palette.light);
    drawSpaced (g, wordmark, "TORVEL", nameBox, juce::Justification::centredLeft, 0.03f);

    g.setColour (palette.muted);
    drawSpaced (g, fonts.bold (7.5f), "OSTREL", { nameBox.getX() + 1.0f, 38.0f, nameBox.getWidth(), 9.0f },
                juce::Justification::centredLeft, 0.62f);
}

void BackgroundPainter::paintTopBar (juce::Graphics& g) const
{
    const auto buttons = EditorLayout::topBarButtons();
    // The well reaches 5 pixels past the buttons on each side, so a rim of it stays visible around
    // them.
    const auto bar = buttons.expanded (5.0f);
    recess (g, roundedRect (bar, 17.0f), palette.well, 1.0f);
}

void BackgroundPainter::paintScrews (juce::Graphics& g) const
{
    // Each position is paired by index with a slot angle below, so the two lists must stay the
    // same length as the loop's count.
    const juce::Point<float> screws[] = { { 16.0f, 80.0f }, { 816.0f, 80.0f }, { 16.0f, 464.0f }, { 816.0f, 464.0f } };
    const float slotAngles[] = { 0.6f, 2.1f, 1.2f, 2.7f };

    for (int i = 0; i < 4; ++i)
    {
        const auto c = screws[i];
        const auto r = 4.5f;
        SoftShadow::drop (g, circlePath (c, r), juce::Colours::black.withAlpha (0.35f), 2.0f, { 0.0f, 1.0f }, pixelScale);

        juce::ColourGradient head (juce::Colour (0xffd9d8d4), c.x - r * 0.6f, c.y - r * 0.7f,
                                   juce::Colour (0xff7f7d78), c.x + r * 0.6f, c.y + r * 0.8f, false);
        g.setGradientFill (head);
        g.fillPath (circlePath (c, r));
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.strokePath (circlePath (c, r), juce::PathStrokeType (0.5f));

        juce::Path slot;
        // Built around the origin and not around the screw, so that it can be rotated about its
        // own middle. At 7 pixels long it stays inside the 9-pixel head.
        slot.addRoundedRectangle (-r * 0.78f, -0.55f, r * 1.56f, 1.1f, 0.5f);
        // Two slots a quarter turn apart make a cross.
        for (auto angle : { slotAngles[i], slotAngles[i] + juce::MathConstants<float>::halfPi })
        {
            auto s = slot;
            // Rotation comes before translation; the other way round, the slot would swing about
            // the panel's top left corner. Each angle works on a fresh copy, so the turns do not
            // add up.
            s.applyTransform (juce::AffineTransform::rotation (angle).translated (c));
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillPath (s);
        }
    }
}

void BackgroundPainter::paintKnobs (juce::Graphics& g) const
{
    // Every knob has the same graduation: a tick every twelfth of the travel, longer ones at the
    // quarters and numbers at both ends and the middle, so the four scales read as one family.
    // (Numbers at the quarters would collide between neighbouring knobs.)
    auto scale = [] (const juce::String& low, const juce::String& middle, const juce::String& high)
    {
        juce::Array<ScaleMark> marks;
        // Thirteen marks for twelve steps. Marks 0, 3, 6, 9 and 12 are long, but only 0, 6 and 12
        // carry text, so the quarter marks are long ticks without a number.
        for (int i = 0; i <= 12; ++i)
            marks.add ({ (float) i / 12.0f, i == 0 ? low : i == 6 ? middle : i == 12 ? high : juce::String(), i % 3 == 0 });
        return marks;
    };

    const auto gain = scale ("-30", "0", "+30");
    paintKnobScale (g, EditorLayout::inputKnob(), "INPUT", gain);
    paintKnobScale (g, EditorLayout::outputKnob(), "OUTPUT", gain);
    paintKnobScale (g, EditorLayout::attackKnob(), "ATTACK", scale ("0", "25", "50"));

    // Release runs 1 to 100 ms over the first half and 100 to 1500 ms over the second.
    paintKnobScale (g, EditorLayout::releaseKnob(), "RELEASE", scale ("1", "100", "1.5k"));
}

// Paints what surrounds a knob: seat, cast shadow, ticks, numbers and caption. The knob itself is
// a separate image and is not drawn here, so only the parts outside its radius matter to the eye.
void BackgroundPainter::paintKnobScale (juce::Graphics& g, juce::Rectangle<float> knob, const juce::String& caption,
                                        const juce::Array<ScaleMark>& marks) const
{
    const auto c = knob.getCentre();

    // The seat the knob turns in: a shallow ring, shaded at the top and lit at the bottom.
    const auto seat = knobRadius + 2.5f;
    juce::ColourGradient seatFill (palette.faceEdgeDark, c.x, c.y - seat, palette.faceEdgeLight, c.x, c.y + seat, false);
    g.setGradientFill (seatFill);
    g.fillPath (circlePath (c, seat));

    // Cast shadow of the knob, down and slightly soft, from the light above the panel.
    SoftShadow::drop (g, circlePath (c, knobRadius), juce::Colours::black.withAlpha (0.55f), 7.0f, { 0.0f, 4.0f }, pixelScale);
    // A second, tighter and fainter shadow close to the rim, over the wide one, makes the knob
    // look seated on the panel.
    SoftShadow::drop (g, circlePath (c, knobRadius), juce::Colours::black.withAlpha (0.35f), 2.0f, { 0.0f, 1.0f }, pixelScale);

    // The ticks start 5 pixels outside the knob, which is 2.5 pixels clear of the seat ring.
    const auto inner = knobRadius + 5.0f;
    const auto font = fonts.medium (9.0f);

    for (const auto& mark : marks)
    {
        const auto angle = EditorLayout::knobAngle (mark.proportion);
        const auto major = mark.major;
        const auto outer = inner + (major ? 4.5f : 2.5f);
        g.setColour (major ? palette.ink : palette.inkSoft);
        g.drawLine ({ c.getPointOnCircumference (inner, angle), c.getPointOnCircumference (outer, angle) }, major ? 1.3f : 0.9f);

        if (mark.text.isNotEmpty())
        {
            // Keep the same gap between the tick's end and the nearest edge of the number,
            // whatever its width, so wide numbers at the sides stay off their ticks.
            const auto textWidth = font.getStringWidthFloat (mark.text);
            const auto textHeight = font.getAscent() * 0.72f;
            // Angles count clockwise from twelve o'clock, as in getPointOnCircumference, hence the
            // sine for x and the negative cosine for y. The number so lies on the same ray as its
            // tick.
            const auto dx = std::sin (angle), dy = -std::cos (angle);
            // Adds half the text's extent along the ray. Straight up, only half the height counts;
            // straight out to the side, only half the width, so a 20-pixel number there moves out
            // by 10 pixels more than the tick's end and its gap of 3.
            const auto reach = outer + 3.0f + std::abs (dx) * textWidth * 0.5f + std::abs (dy) * textHeight * 0.5f;
            const juce::Point<float> at (c.x + dx * reach, c.y + dy * reach);
            g.setColour (palette.ink);
            g.setFont (font);
            // The box is 4 pixels wider than the measured text, so rounding cannot squeeze the
            // number.
            g.drawText (mark.text, juce::Rectangle<float> (textWidth + 4.0f, 10.0f).withCentre (at), juce::Justification::centred, false);
        }
    }

    g.setColour (palette.ink);
    drawSpaced (g, fonts.bold (10.5f), caption, juce::Rectangle<float> (90.0f, 12.0f).withCentre (c.translated (0.0f, 54.0f)),
                juce::Justification::centred, 0.16f);
}

void BackgroundPainter::paintTrack (juce::Graphics& g, juce::Rectangle<float> fader, float slotWidth, bool onDark) const
{
    const auto top = EditorLayout::faderCapCentreY (fader, 1.0f);
    const auto bottom = EditorLayout::faderCapCentreY (fader, 0.0f);
    // The slot runs 8 pixels past the cap's centre at both ends of its travel. With centres at 200
    // and 400 it spans 192 to 408, which is 216 pixels high.
    const juce::Rectangle<float> slot (fader.getCentreX() - slotWidth * 0.5f, top - 8.0f, slotWidth, bottom - top + 16.0f);

    // Lit lower lip of the slot: the face's own highlight, or a faint sheen on the dark inset.
    g.setColour (onDark ? juce::Colours::white.withAlpha (0.07f) : palette.faceEdgeLight);
    // Growing by one pixel and moving down by one cancel out at the top, so once the slot is
    // painted over it the lip shows one pixel at the sides, two at the bottom and none above.
    g.fillRoundedRectangle (slot.translated (0.0f, 1.0f).expanded (1.0f), slotWidth * 0.5f + 1.0f);

    recess (g, roundedRect (slot, slotWidth * 0.5f), juce::Colour (0xff0b0b0b), 1.0f);
}

void BackgroundPainter::paintThresholdScale (juce::Graphics& g) const
{
    const auto fader = EditorLayout::thresholdFader();
    const auto cx = fader.getCentreX();

    for (int db = 0; db >= -50; db -= 5)
    {
        // Maps the scale onto the fader's travel: 0 dB gives 1.0 at the top, -25 gives 0.5 and -50
        // gives 0.0 at the bottom.
        const auto y = EditorLayout::faderCapCentreY (fader, (float) (db + 50) / 50.0f);
        // The remainder test also works below zero: -20 % 10 is 0, while -5 % 10 is -5 and so
        // gives a minor mark.
        const auto major = db % 10 == 0;
        const auto reach = major ? 30.0f : 20.0f;
        g.setColour (major ? palette.ink : palette.inkSoft);
        g.drawLine (cx - reach - 4.0f, y, cx - 8.0f, y, major ? 1.2f : 0.9f);
        g.drawLine (cx + 8.0f, y, cx + reach + 4.0f, y, major ? 1.2f : 0.9f);

        if (major)
        {
            g.setFont (fonts.medium (9.0f));
            g.setColour (palette.ink);
            // The box ends 40 pixels left of the centre line and a major tick starts at 34, which
            // leaves a 6-pixel gap. Right justification lines the numbers up along it.
            g.drawText (juce::String (db), juce::Rectangle<float> (cx - 66.0f, y - 6.0f, 26.0f, 12.0f),
                        juce::Justification::centredRight, false);
        }
    }

    paintTrack (g, fader, 6.0f, false);

    g.setColour (palette.muted);
    g.setFont (fonts.bold (8.0f));
    g.drawText ("dB", juce::Rectangle<float> (cx - 66.0f, fader.getY() + 4.0f, 26.0f, 10.0f), juce::Justification::centredRight, false);
}

void BackgroundPainter::paintModule (juce::Graphics& g) const
{
    const auto shape = roundedRect (moduleArea, moduleCorner);

    // Bevel of the cut-out in the face: shaded top rim, lit bottom rim.
    g.setColour (palette.faceEdgeLight);
    g.fillPath (roundedRect (moduleArea.translated (0.0f, 1.2f).expanded (0.6f), moduleCorner + 0.6f));
    g.setColour (palette.faceEdgeDark);
    // The fill painted next covers all but the rims. The light shape, moved down, shows 1.8 pixels
    // below the module, and the dark one, moved up, shows 1.4 pixels above it. At the sides both
    // stick out by 0.6, and the dark one wins because it is drawn later.
    g.fillPath (roundedRect (moduleArea.translated (0.0f, -0.8f).expanded (0.6f), moduleCorner + 0.6f));

    g.setGradientFill (juce::ColourGradient (palette.moduleTop, 0.0f, moduleArea.getY(), palette.moduleBottom, 0.0f, moduleArea.getBottom(), false));
    g.fillPath (shape);
    // The downward offset makes the inner shadow heaviest under the top rim, in keeping with light
    // from above.
    SoftShadow::inner (g, shape, juce::Colours::black.withAlpha (0.7f), 6.0f, { 0.0f, 2.5f }, pixelScale);
}

void BackgroundPainter::paintRatioScale (juce::Graphics& g) const
{
    const auto fader = EditorLayout::ratioFader();
    const auto cx = fader.getCentreX();
    const juce::StringArray steps { "1.5:1", "2:1", "4:1", "6:1", "8:1", "12:1", "20:1", "SMASH" };

    for (int i = 0; i < steps.size(); ++i)
    {
        // The steps are spread evenly over the travel whatever their ratio, from "1.5:1" at the
        // bottom to "SMASH" at the top; "4:1" is index 2 and sits at 2/7. The divisor is the
        // number of steps less one, so it must change with the list.
        const auto y = EditorLayout::faderCapCentreY (fader, (float) i / 7.0f);
        g.setColour (palette.light.withAlpha (0.35f));
        g.drawLine (cx - 18.0f, y, cx - 7.0f, y, 1.0f);
        g.drawLine (cx + 7.0f, y, cx + 18.0f, y, 1.0f);

        const auto smash = i == steps.size() - 1;
        g.setColour (smash ? palette.accent : palette.light.withAlpha (0.85f));
        g.setFont (fonts.bold (8.5f));
        // The width is worked out so that the box ends at cx - 21, three pixels short of the tick,
        // while its left edge stays 3 pixels inside the module.
        g.drawText (steps[i], juce::Rectangle<float> (moduleArea.getX() + 3.0f, y - 6.0f, cx - 21.0f - moduleArea.getX() - 3.0f, 12.0f),
                    juce::Justification::centredRight, false);
    }

    paintTrack (g, fader, 5.0f, true);
}

void BackgroundPainter::paintSaturationScales (juce::Graphics& g) const
{
    const auto push = EditorLayout::pushFader();
    const auto glow = EditorLayout::glowFader();
    const auto labelX = (push.getCentreX() + glow.getCentreX()) * 0.5f;

    // Eighths of the travel: no mark lands on the info panel's lower edge.
    for (int eighth = 0; eighth <= 8; ++eighth)
    {
        // The heights are taken from the push fader and used for both, so the marks fit the glow
        // fader only while the two share the same vertical extent.
        const auto y = EditorLayout::faderCapCentreY (push, (float) eighth / 8.0f);
        const auto major = eighth % 2 == 0;
        const auto reach = major ? 22.0f : 17.0f;
        g.setColour (palette.light.withAlpha (major ? 0.4f : 0.22f));

        for (auto cx : { push.getCentreX(), glow.getCentreX() })
        {
            g.drawLine (cx - reach, y, cx - 7.0f, y, 1.0f);
            g.drawLine (cx + 7.0f, y, cx + reach, y, 1.0f);
        }

        if (major)
        {
            g.setColour (palette.light.withAlpha (0.7f));
            g.setFont (fonts.medium (8.0f));
            // Eighths as percentages in whole numbers: 2, 4, 6 and 8 give 25, 50, 75 and 100. Odd
            // eighths would be cut short, 1 to 12, but they are minor marks and get no number.
            g.drawText (juce::String (eighth * 25 / 2), juce::Rectangle<float> (20.0f, 10.0f).withCentre ({ labelX, y }),
                        juce::Justification::centred, false);
        }
    }

    paintTrack (g, push, 5.0f, true);
    paintTrack (g, glow, 5.0f, true);

    // Bracket over the two saturation faders, then the harmonic each one adds.
    const auto bracketY = 164.0f;
    // The bracket lines are measured from this box and stop 2 pixels short of it, so a wider title
    // shortens them by itself. Their outer ends lie 16 pixels beyond the fader centres and turn
    // down by 4.
    const auto title = juce::Rectangle<float> (70.0f, 10.0f).withCentre ({ labelX, bracketY });
    g.setColour (palette.muted.withAlpha (0.7f));
    g.drawLine (push.getCentreX() - 16.0f, bracketY, title.getX() - 2.0f, bracketY, 1.0f);
    g.drawLine (title.getRight() + 2.0f, bracketY, glow.getCentreX() + 16.0f, bracketY, 1.0f);
    g.drawLine (push.getCentreX() - 16.0f, bracketY, push.getCentreX() - 16.0f, bracketY + 4.0f, 1.0f);
    g.drawLine (glow.getCentreX() + 16.0f, bracketY, glow.getCentreX() + 16.0f, bracketY + 4.0f, 1.0f);
    g.setColour (palette.muted);
    drawSpaced (g, fonts.bold (7.5f), "SATURATION", title, juce::Justification::centred, 0.25f);

    for (auto [fader, text] : { std::pair { push, "EVEN" }, std::pair { glow, "ODD" } })
        drawSpaced (g, fonts.bold (7.5f), text, juce::Rectangle<float> (48.0f, 10.0f).withCentre ({ fader.getCentreX(), 180.0f }),
                    juce::Justification::centred, 0.3f);
}

void BackgroundPainter::paintMeters (juce::Graphics& g) const
{
    // Every other LED is numbered, and the last one; the tenth row, which lies on the info
    // panel's lower edge, stays blank.
    paintMeterWell (g, EditorLayout::grMeter(), "GR",
                    { "0.5", "", "1.5", "", "3", "", "5", "", "9", "", "15", "", "22", "28" }, true);
    // A label's place in the list is its LED row, counted from 0, so blank rows need their empty
    // strings. Leaving one out would move the later numbers up a row.
    paintMeterWell (g, EditorLayout::peakMeter(), "OUT",
                    { "0", "", "-5", "", "-10", "", "-15", "", "-22", "", "-30", "", "-40", "-50" }, false);
}

void BackgroundPainter::paintMeterWell (juce::Graphics& g, juce::Rectangle<float> meter, const juce::String& caption,
                                        const juce::StringArray& rowLabels, bool labelsLeft) const
{
    const auto leds = EditorLayout::ledColumns (meter);
    // The well reaches 4 pixels past the LEDs on each side, and the labels are placed from its
    // edge and not from the LEDs.
    const auto well = leds.expanded (4.0f);
    recess (g, roundedRect (well, 6.0f), juce::Colour (0xff0c0c0c), 1.0f);

    g.setFont (fonts.medium (8.0f));

    for (int row = 0; row < rowLabels.size(); ++row)
    {
        if (rowLabels[row].isEmpty())
            continue;

        const auto y = EditorLayout::ledRowCentreY (meter, row);
        // The two cases mirror each other: 22-pixel boxes 4 pixels from the well, with the text
        // justified towards it, so the numbers line up on the side nearest the LEDs.
        const auto box = labelsLeft ? juce::Rectangle<float> (well.getX() - 26.0f, y - 5.0f, 22.0f, 10.0f)
                                    : juce::Rectangle<float> (well.getRight() + 4.0f, y - 5.0f, 22.0f, 10.0f);
        g.setColour (palette.light.withAlpha (0.65f));
        g.drawText (rowLabels[row], box, labelsLeft ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
    }

    g.setColour (palette.light.withAlpha (0.85f));
    // The caption's height is fixed and does not follow the meter, so both captions sit on one
    // line.
    drawSpaced (g, fonts.bold (12.5f), caption, juce::Rectangle<float> (70.0f, 16.0f).withCentre ({ meter.getCentreX(), 420.0f }),
                juce::Justification::centred, 0.2f);
}

// Makes a shape look sunk into the surface, in three layers whose order matters. The faint white
// copy, one pixel lower, is covered by the fill except for a lit lower lip, and the inner shadow
// then darkens the fill. depth scales the shadow's size and its offset together: 0.8 turns 3.0 and
// 1.5 into 2.4 and 1.2.
void BackgroundPainter::recess (juce::Graphics& g, const juce::Path& shape, juce::Colour fill, float depth) const
{
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillPath (shape, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (fill);
    g.fillPath (shape);
    SoftShadow::inner (g, shape, juce::Colours::black.withAlpha (0.85f), 3.0f * depth, { 0.0f, 1.5f * depth }, pixelScale);
}

void BackgroundPainter::drawSpaced (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                                    juce::Rectangle<float> area, juce::Justification justification, float tracking) const
{
    // The framework adds the extra spacing after every letter, the last one too; shifting by half
    // of it keeps centred words centred.
    const auto spaced = font.withExtraKerningFactor (tracking);
    // Tracking is a fraction of the font height. "SATURATION" at 7.5 with 0.25 gets 1.875 pixels
    // after each letter, so it moves right by about 0.94. Text that is not centred stays where it
    // is, since space after the last letter does not move its start.
    const auto trailing = justification.testFlags (juce::Justification::horizontallyCentred) ? 0.5f * tracking * font.getHeight() : 0.0f;
    g.setFont (spaced);
    g.drawText (text, area.translated (trailing, 0.0f), justification, false);
}
