#pragma once

#include "ArtworkSet.h"

/** Renders the editor as it will look, from the artwork alone: the background, every knob and
    fader cap at its place and value, the editor's captions, top bar and LED meters, so that the
    design can be judged before the editor exists. The control drawing repeats the editor's
    look-and-feel maths (rotation range, cap size, fader strip). */
class PreviewPainter
{
public:
    struct Scene
    {
        bool vintage = false;
        bool infoPanelOpen = false;
        // Knob positions as proportions of their travel.
        float input = 0.5f, output = 0.5f, attack = 0.5f, release = 0.5f;
        float thresholdDb = -10.0f;
        int ratioIndex = 2;
        float push = 0.0f, glow = 0.0f; // percent
        float gainReductionDb = 0.0f, outputPeakDb = -100.0f;
        juce::String presetName = "Default";
    };

    PreviewPainter (const ArtworkTypefaces& typefaces, const ArtworkSet& artwork);

    /** The editor at `scale` pixels per editor pixel (1 or 2). */
    juce::Image render (const Scene& scene, float scale) const;

private:
    void paintKnob (juce::Graphics&, juce::Rectangle<float> bounds, const juce::Image& image, float proportion) const;
    void paintCap (juce::Graphics&, juce::Rectangle<float> fader, const juce::Image& image, float proportion) const;
    void paintTopBar (juce::Graphics&, const Scene&) const;
    void paintCaptions (juce::Graphics&, const Scene&) const;
    void paintLeds (juce::Graphics&, juce::Rectangle<float> meter, float db, bool gainReduction) const;
    void paintInfoPanel (juce::Graphics&, const Scene&) const;

    const ArtworkTypefaces& fonts;
    const ArtworkSet& art;
};
