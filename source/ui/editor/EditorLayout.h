#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's fixed geometry in pixels of its 832 x 480 window, one table per area. */
namespace EditorLayout
{
    constexpr int width = 832;
    constexpr int height = 480;

    // Top bar: the bypass button is placed from the editor's right edge and every button to its left
    // from its right-hand neighbour; the preset display fills the space up to ">".
    constexpr int barY = 15;
    constexpr int barButtonSize = 34;
    constexpr int prevPresetX = 172;
    constexpr int presetDisplayX = 206;
    constexpr int bypassWidth = 50;
    constexpr int bypassFromRight = 98;
    constexpr int barStep = 46;             // "+" from BYP, B from "+", ">" from A
    constexpr int abStep = 34;              // A from B: the two touch

    // Every knob turns over the same arc, from 1.25 pi to 2.75 pi.
    constexpr float rotaryStartAngle = 3.926991f;
    constexpr float rotaryEndAngle = 8.639380f;

    // Main controls.
    inline const juce::Rectangle<int> inputKnob      { 48, 128, 112, 112 };
    inline const juce::Rectangle<int> outputKnob     { 48, 288, 112, 112 };
    inline const juce::Rectangle<int> attackKnob     { 176, 128, 112, 112 };
    inline const juce::Rectangle<int> releaseKnob    { 176, 288, 112, 112 };
    inline const juce::Rectangle<int> thresholdFader { 304, 104, 80, 328 };
    inline const juce::Rectangle<int> ratioFader     { 424, 176, 48, 256 };
    inline const juce::Rectangle<int> pushFader      { 488, 176, 48, 256 };
    inline const juce::Rectangle<int> glowFader      { 552, 176, 48, 256 };
    inline const juce::Rectangle<int> threshLabel    { 296, 402, 96, 32 };
    inline const juce::Rectangle<int> ratioLabel     { 416, 408, 64, 24 };
    inline const juce::Rectangle<int> pushLabel      { 480, 408, 64, 24 };
    inline const juce::Rectangle<int> glowLabel      { 544, 408, 64, 24 };
    inline const juce::Rectangle<int> grMeter        { 648, 128, 48, 272 };
    inline const juce::Rectangle<int> peakMeter      { 728, 128, 48, 272 };

    // The bypass dim covers everything below the top bar.
    constexpr int dimTop = 64;

    inline const juce::Rectangle<int> logoHitArea    { 32, 0, 128, 64 };
    inline const juce::Rectangle<int> infoPanel      { 392, 72, 432, 240 };
    inline const juce::Rectangle<int> devPanel       { 240, 72, 576, 328 };
    inline const juce::Rectangle<int> helpPanel      { 8, 72, 240, 288 };

    // Inside the info panel.
    inline const juce::Rectangle<int> modeButton        { 48, 24, 128, 32 };
    inline const juce::Rectangle<int> channelModeButton { 48, 64, 128, 32 };
    inline const juce::Rectangle<int> limiterButton     { 48, 104, 128, 32 };
    inline const juce::Rectangle<int> kneeButton        { 48, 144, 128, 32 };
    inline const juce::Rectangle<int> scHpfControl      { 48, 184, 128, 32 };
    inline const juce::Rectangle<int> trafoInButton     { 256, 24, 128, 32 };
    inline const juce::Rectangle<int> trafoOutButton    { 256, 64, 128, 32 };
    inline const juce::Rectangle<int> versionLabel      { 224, 200, 192, 32 };
    inline const juce::Rectangle<int> dcKnob            { 240, 112, 64, 64 };
    inline const juce::Rectangle<int> dcLabel           { 240, 184, 64, 16 };
    inline const juce::Rectangle<int> mixKnob           { 336, 112, 64, 64 };
    inline const juce::Rectangle<int> mixLabel          { 336, 184, 64, 16 };

    // Inside the help panel.
    inline const juce::Rectangle<int> manualButton    { 56, 152, 128, 32 };
    inline const juce::Rectangle<int> websiteButton   { 56, 192, 128, 32 };
    inline const juce::Rectangle<int> shortcutsButton { 56, 232, 128, 32 };

    // Inside the developer panel: a 6 x 3 grid of knobs with a caption under each.
    inline const juce::Rectangle<int> devPageTitle  { 16, 8, 256, 16 };
    inline const juce::Rectangle<int> devPrevButton { 488, 6, 32, 25 };
    inline const juce::Rectangle<int> devNextButton { 528, 6, 32, 25 };
    inline const juce::Rectangle<int> devV3Button   { 16, 229, 64, 25 };
    inline const juce::Rectangle<int> devShapeButton { 456, 229, 64, 25 };
    constexpr int devGridX = 16, devGridY = 36, devColumnStep = 88, devRowStep = 92;
    constexpr int devKnobSize = 64, devCaptionOffsetY = 72, devCaptionHeight = 16;

    // The preset menu hangs under the preset bar.
    constexpr int presetMenuGap = 6;
}
