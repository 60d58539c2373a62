#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The developer panel's knobs: one per developer tuning value except the two switches, three pages
    of a 6 x 3 grid. The ranges are the tuning store's clamp ranges. */
namespace DevPanelKnobs
{
    /** How a knob shows its value: `decimals` places (or the nearest whole number when negative) of
        the value times `scale`, followed by `unit` without a space. */
    struct ValueText
    {
        int decimals;
        double scale;
        const char* unit;

        juce::String format (double value) const;
    };

    struct Knob
    {
        int page, row, column;
        const char* tuningId;
        const char* caption;
        double minValue, maxValue;
        ValueText text;
    };

    constexpr int numKnobs = 51;
    constexpr int numPages = 3;

    const std::array<Knob, numKnobs>& all();

    /** Page titles, by page. */
    const char* pageTitle (int page);

    /** The two switches' tuning ids. */
    constexpr const char* shapeSwitchId = "DevShapeMatchMod";
    constexpr const char* v3SwitchId = "DevV3";
}
