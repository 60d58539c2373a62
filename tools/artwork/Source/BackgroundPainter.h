#pragma once

#include "ArtworkTypefaces.h"
#include "Palette.h"

/** Paints the editor background at twice the 832 x 480 editor size.

    It carries everything the controls leave to the background: the header with logo and top bar,
    the front panel, the knob scales and captions, the fader tracks and scales, the dark inset of
    the faders and meters, the meter wells with their dB marks. The editor's own labels (THRESH,
    RATIO, PUSH, GLOW) are drawn by the editor over clear areas of the panel. */
class BackgroundPainter
{
public:
    BackgroundPainter (const ArtworkTypefaces& typefaces, const Palette& palette);

    juce::Image paint() const;

private:
    void paintFace (juce::Graphics&) const;
    void paintHeader (juce::Graphics&) const;
    void paintLogo (juce::Graphics&) const;
    void paintTopBar (juce::Graphics&) const;
    void paintScrews (juce::Graphics&) const;
    void paintKnobs (juce::Graphics&) const;
    void paintThresholdScale (juce::Graphics&) const;
    void paintModule (juce::Graphics&) const;
    void paintRatioScale (juce::Graphics&) const;
    void paintSaturationScales (juce::Graphics&) const;
    void paintMeters (juce::Graphics&) const;

    struct ScaleMark
    {
        float proportion;
        juce::String text; // empty for a tick without a number
        bool major;
    };

    void paintKnobScale (juce::Graphics&, juce::Rectangle<float> knob, const juce::String& caption,
                         const juce::Array<ScaleMark>& marks) const;
    void paintTrack (juce::Graphics&, juce::Rectangle<float> fader, float slotWidth, bool onDark) const;
    void paintMeterWell (juce::Graphics&, juce::Rectangle<float> meter, const juce::String& caption,
                         const juce::StringArray& rowLabels, bool labelsLeft) const;
    void recess (juce::Graphics&, const juce::Path& shape, juce::Colour fill, float depth) const;
    void drawSpaced (juce::Graphics&, const juce::Font&, const juce::String&, juce::Rectangle<float>,
                     juce::Justification, float tracking) const;

    const ArtworkTypefaces& fonts;
    Palette palette;
};
