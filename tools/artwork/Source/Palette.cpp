/*
 * Fills in the two colour sets as plain values, so a painter picks one set and needs no test of
 * the mode for each tone. Where a tone equals a fixed system colour it is taken from Colours, and
 * a change there reaches both the palette and the code that uses the constant directly.
 */
#include "Palette.h"

Palette Palette::classic()
{
    Palette p;
    p.faceTop       = juce::Colour (0xffe9e7e1);
    p.faceBottom    = juce::Colour (0xffd8d5ce);
    p.faceEdgeLight = juce::Colour (0xfff8f7f3);
    p.faceEdgeDark  = juce::Colour (0xffa7a49d);
    p.headerTop     = juce::Colour (0xff262626);
    p.headerBottom  = Colours::dark;
    p.moduleTop     = Colours::grey2d;
    p.moduleBottom  = juce::Colour (0xff222222);
    p.well          = juce::Colour (0xff141414);
    p.ink           = Colours::dark;
    p.inkSoft       = Colours::border;
    p.muted         = Colours::secondary;
    p.light         = Colours::lightText;
    p.accent        = Colours::green;
    return p;
}

// The neutrals lean further from blue to red than in classic: faceTop has 0xef red against 0xd3
// blue, a gap of 28, where classic has 8. Only light is the same in both sets.
Palette Palette::vintage()
{
    Palette p;
    p.faceTop       = juce::Colour (0xffefe6d3);
    p.faceBottom    = juce::Colour (0xffdfd2b8);
    p.faceEdgeLight = juce::Colour (0xfffbf6ea);
    p.faceEdgeDark  = juce::Colour (0xffaa9e86);
    p.headerTop     = juce::Colour (0xff2a2520);
    p.headerBottom  = juce::Colour (0xff1f1b17);
    p.moduleTop     = juce::Colour (0xff302b25);
    p.moduleBottom  = juce::Colour (0xff25211c);
    p.well          = juce::Colour (0xff16130f);
    p.ink           = juce::Colour (0xff221d17);
    p.inkSoft       = juce::Colour (0xff5a5043);
    p.muted         = juce::Colour (0xff988d7b);
    p.light         = Colours::lightText;
    p.accent        = Colours::yellow;
    return p;
}
