#pragma once

#include <juce_graphics/juce_graphics.h>

/** Colours of one compressor mode's artwork. The two modes share the layout and every neutral
    tone's role; Vintage warms the neutrals and swaps the green accent for the yellow of its
    knob and fader caps, so the editor's cross-fade reads as one panel changing colour. */
struct Palette
{
    juce::Colour faceTop, faceBottom;        // the light front panel
    juce::Colour faceEdgeLight, faceEdgeDark; // bevel of the front panel's cut-outs
    juce::Colour headerTop, headerBottom;    // the dark strip behind the logo and the top bar
    juce::Colour moduleTop, moduleBottom;    // the dark inset behind faders and meters
    juce::Colour well;                       // recesses: tracks, meter wells, top bar
    juce::Colour ink;                        // dark lettering on the face
    juce::Colour inkSoft;                    // scale marks on the face
    juce::Colour muted;                      // secondary lettering
    juce::Colour light;                      // light lettering on dark areas
    juce::Colour accent;                     // green (Classic) or yellow (Vintage)

    static Palette classic();
    static Palette vintage();
};

/** The system's fixed colours that do not change with the mode. */
namespace Colours
{
    const juce::Colour dark      { 0xff1c1c1c };
    const juce::Colour grey2d    { 0xff2d2d2d };
    const juce::Colour grey38    { 0xff383838 };
    const juce::Colour border    { 0xff4c4c4c };
    const juce::Colour secondary { 0xff8e8e8e };
    const juce::Colour lightText { 0xfff2f0e9 };
    const juce::Colour green     { 0xff21833c };
    const juce::Colour yellow    { 0xffdda12a };
    const juce::Colour amberLed  { 0xfff5bf4d };
    const juce::Colour redLed    { 0xffc01c2c };
}
