/*
 * Paints the panel backgrounds, knobs and fader caps with fixed sizes and colours, then pairs each
 * image with its file name. paint fills a whole set in one call; files only lists what the set
 * holds, so it is of use after paint.
 */
#include "ArtworkSet.h"

#include "BackgroundPainter.h"
#include "FaderCapPainter.h"
#include "KnobPainter.h"
#include "Palette.h"

namespace
{
    const juce::Colour knobBlackFace { 0xff2b2b2b };
    const juce::Colour knobBlackSide { 0xff202020 };
    const juce::Colour capBlack { 0xff2a2a2a };

    KnobPainter::Style blackKnob (float radiusFraction, int flutes)
    {
        return { knobBlackFace, knobBlackSide, Colours::lightText, true, radiusFraction, flutes, {} };
    }

    // The side colour is derived from the face: darker (0.45) divides each channel by 1.45, so 200
    // becomes 137.
    KnobPainter::Style colouredKnob (juce::Colour colour, juce::Colour pointer)
    {
        return { colour, colour.darker (0.45f), pointer, false, KnobPainter::largeKnobRadiusFraction, 60, {} };
    }
}

ArtworkSet ArtworkSet::paint (const ArtworkTypefaces& fonts)
{
    ArtworkSet set;
    // The two backgrounds differ only in palette, so their scales and slots land on the same
    // pixels and one can be faded over the other.
    set.background = BackgroundPainter (fonts, Palette::classic()).paint();
    set.vintageBackground = BackgroundPainter (fonts, Palette::vintage()).paint();

    set.knobBlack = KnobPainter::paint (224, blackKnob (KnobPainter::largeKnobRadiusFraction, 60));
    set.knobGreen = KnobPainter::paint (224, colouredKnob (Colours::green, Colours::lightText));
    set.knobYellow = KnobPainter::paint (224, colouredKnob (Colours::yellow, Colours::dark));
    // The small knobs sit on the info panel's near-black fill, so they get a lighter side and a
    // lit edge to stand off it.
    auto small = blackKnob (0.86f, 44);
    // Changes a local copy, so the large black knob is unaffected.
    small.skirt = juce::Colour (0xff383838);
    small.top = juce::Colour (0xff333333);
    small.rim = juce::Colours::white.withAlpha (0.22f);
    set.smallKnobBlack = KnobPainter::paint (128, small);

    set.sliderGreen = FaderCapPainter::paint (84, 82, { Colours::green });
    set.sliderYellow = FaderCapPainter::paint (84, 82, { Colours::yellow, Colours::dark });
    set.sliderBlack = FaderCapPainter::paint (148, 82, { capBlack });
    return set;
}

std::vector<std::pair<juce::String, juce::Image>> ArtworkSet::files() const
{
    // The embedded resources are named after these files: Torvel_BG.png is read as
    // BinaryData::Torvel_BG_png, so renaming one here breaks its users.
    return { { "SMALL_KNOB_BLACK.png", smallKnobBlack },
             { "Torvel_BG.png", background },
             { "Torvel_BG_VINTAGE.png", vintageBackground },
             { "Torvel_KNOB_BLACK.png", knobBlack },
             { "Torvel_KNOB_GREEN.png", knobGreen },
             { "Torvel_KNOB_YELLOW.png", knobYellow },
             { "Torvel_SLIDER_BLACK.png", sliderBlack },
             { "Torvel_SLIDER_GREEN.png", sliderGreen },
             { "Torvel_SLIDER_YELLOW.png", sliderYellow } };
}
