#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the plug-in's editor has its controls, in the editor's own pixels, and what it promises
    about its size: what the end-to-end tests aim their clicks at. Today's editor is the framework's
    generic parameter editor (a list of groups with 40-pixel rows); the plug-in's own editor brings a
    fixed layout of its own.
*/
namespace EditorLayout
{
    constexpr int width = 448;
    constexpr int height = 400;

    /** The editor accepts other sizes from the host. */
    constexpr bool resizable = true;

    // Controls, by the row of their parameter.
    constexpr juce::Point<int> bypassSwitch { 160, 40 };
    constexpr juce::Point<int> ratioMenu { 265, 259 };
    constexpr int thresholdRowY = 299;
    constexpr int sliderTrackLeft = 155;
    constexpr int sliderTrackRight = 295;
}
