/*
 * Supplies the fixed description of the developer panel's knobs and turns a raw tuning value into
 * the text shown for it. The editor walks the table by index when it builds the panel, so row i
 * belongs to slider i and caption i, and it reads each row's page again whenever the page changes.
 * The formatting data travels inside the row and is copied into the slider's formatter. Nothing
 * here holds changing state: the table and the titles are constants.
 */
#include "DevPanelKnobs.h"

namespace DevPanelKnobs
{
namespace
{
    // Negative on purpose, because format takes its whole-number branch for decimals below zero. A
    // table row can then say "rounded" where the others give a number of places.
    constexpr int rounded = -1;
}

// With { rounded, 100.0, "%" } a value of 0.256 becomes 25.6 and shows as "26%". With { 1, 1.0,
// "dB" } a value of -12.34 shows as "-12.3dB".
juce::String ValueText::format (double value) const
{
    // Scaling has to come before rounding: 0.256 rounded first would be 0, and the percentage
    // would read "0%".
    const auto scaled = value * scale;
    const auto number = decimals < 0 ? juce::String (juce::roundToInt (scaled)) : juce::String (scaled, decimals);
    return number + unit;
}

const std::array<Knob, numKnobs>& all()
{
    // Columns are page, row, column, tuning id, caption, minimum, maximum, then the decimals,
    // scale and unit of the text. The table is built on the first call and lives until the program
    // ends, so references to it stay valid. Its length is tied to numKnobs: a row too many does
    // not compile, but a row too few leaves a zeroed entry with null id and caption, so change
    // both together. Moving a row also moves it to another slider, which is harmless as long as
    // sliders are bound by this same index.
    static const std::array<Knob, numKnobs> knobs {{
        { 0, 0, 0, "DevAttackCurve",            "atk curve",     0.1,    5, { 2, 1.0, "" } },
        { 0, 0, 1, "DevAttackHoldMs",           "atk hold",        0,   20, { 1, 1.0, "ms" } },
        { 0, 0, 2, "DevAttackOvershoot",        "overshoot",       0,  0.8, { 2, 1.0, "" } },
        { 0, 0, 3, "DevAttackBlend",            "atk blend",       0,    1, { rounded, 100.0, "%" } },
        { 0, 0, 4, "DevAttackRippleDamp",       "atk damp",        0,    1, { rounded, 100.0, "%" } },
        { 0, 0, 5, "DevAttackAsym",             "atk asym",        0, 0.25, { rounded, 100.0, "%" } },
        { 0, 1, 0, "DevPeakRmsBlend",           "peak/rms",        0,    1, { rounded, 100.0, "%" } },
        { 0, 1, 1, "DevDetectorSpeed",          "det speed",     0.1,    5, { 2, 1.0, "" } },
        { 0, 1, 2, "DevDetectorShape",          "det shape",    0.05,    8, { 2, 1.0, "" } },
        { 0, 1, 3, "DevDetectorSaturation",     "det sat",         0,  0.5, { 2, 1.0, "" } },
        { 0, 1, 4, "DevDetectorAsym",           "det asym",        0,    1, { rounded, 100.0, "%" } },
        { 0, 1, 5, "DevDetectorMemory",         "det mem",         0,    1, { rounded, 100.0, "%" } },
        { 0, 2, 0, "DevThresholdSplit1",        "split 1",       -40,    0, { 1, 1.0, "dB" } },
        { 0, 2, 1, "DevThresholdSplit2",        "split 2",       -30,    6, { 1, 1.0, "dB" } },
        { 0, 2, 2, "DevCompressionEven",        "comp even",       0,    6, { 2, 1.0, "" } },
        { 0, 2, 3, "DevCompressionOdd",         "comp odd",        0,    6, { 2, 1.0, "" } },
        { 0, 2, 4, "DevKneeCurvature",          "knee curve",   0.05,    8, { 2, 1.0, "" } },
        { 0, 2, 5, "DevKneeWidth",              "knee width",    0.1,   18, { 1, 1.0, "dB" } },
        { 1, 0, 0, "DevConcavity",              "curve",        0.05,    8, { 2, 1.0, "" } },
        { 1, 0, 1, "DevStageSplit",             "split",           0,    1, { rounded, 100.0, "%" } },
        { 1, 0, 2, "DevStageWidth",             "width",        0.01,    6, { 2, 1.0, "" } },
        { 1, 0, 3, "DevTailWeight",             "tail",         0.05,   20, { 2, 1.0, "x" } },
        { 1, 0, 4, "DevReleaseHangMs",          "hang",            0,   80, { 1, 1.0, "ms" } },
        { 1, 0, 5, "DevReleaseFloorDrag",       "floor",           0, 0.25, { 2, 1.0, "" } },
        { 1, 1, 0, "DevReleaseBounce",          "bounce",          0,  0.2, { 2, 1.0, "" } },
        { 1, 1, 1, "DevRipple",                 "ripple",          0,    1, { rounded, 100.0, "%" } },
        { 1, 1, 2, "DevMassAmount",             "mass",            0,  0.5, { rounded, 1000.0, "%" } },
        { 1, 1, 3, "DevMassTauMs",              "tau",             2,  600, { rounded, 1.0, "ms" } },
        { 1, 1, 4, "DevMassDepth",              "depth",           0,    4, { 2, 1.0, "" } },
        { 1, 1, 5, "DevAsymSkew",               "skew",            0, 0.35, { rounded, 1000.0, "%" } },
        { 1, 2, 0, "DevReleaseActivation",      "act",             0,    2, { 2, 1.0, "" } },
        { 1, 2, 1, "DevDetectorBlend",          "blend",           0,    3, { 2, 1.0, "x" } },
        { 1, 2, 2, "DevAttackReleaseCoupling",  "a->r",            0,    3, { rounded, 100.0, "%" } },
        { 1, 2, 3, "DevGrDepthCoupling",        "gr depth",        0,    4, { 2, 1.0, "" } },
        { 1, 2, 4, "DevHitDensityMemory",       "hit mem",         0,    3, { rounded, 100.0, "%" } },
        { 1, 2, 5, "DevStereoLinkBehavior",     "link drag",       0,    3, { rounded, 100.0, "%" } },
        { 2, 0, 0, "DevTailStart",              "tail start",      0,    1, { rounded, 100.0, "%" } },
        { 2, 0, 1, "DevTailStretch",            "stretch",       0.1,   12, { 2, 1.0, "x" } },
        { 2, 0, 2, "DevTailCurvature",          "curve",        0.05,    8, { 2, 1.0, "" } },
        { 2, 0, 3, "DevTailFloor",              "tail floor",      0,    1, { rounded, 100.0, "%" } },
        { 2, 0, 4, "DevTailBloom",              "bloom",           0,    1, { rounded, 100.0, "%" } },
        { 2, 0, 5, "DevTailMemory",             "tail mem",        0,    3, { 2, 1.0, "" } },
        { 2, 1, 0, "DevTailAsym",               "tail asym",       0,    1, { rounded, 100.0, "%" } },
        { 2, 1, 1, "DevTailDrag",               "tail drag",       0,    1, { rounded, 100.0, "%" } },
        { 2, 1, 2, "DevTailReset",              "reset",           0,    1, { rounded, 100.0, "%" } },
        { 2, 1, 3, "DevAttackShoulder",         "atk shldr",    0.05,   12, { 2, 1.0, "" } },
        { 2, 1, 4, "DevReleaseShoulder",        "rel shldr",    0.05,   12, { 2, 1.0, "" } },
        { 2, 1, 5, "DevLateTailRoundness",      "tail round",   0.05,   16, { 2, 1.0, "" } },
        { 2, 2, 2, "DevAttackShoulderLength",   "atk len",         0,    1, { rounded, 100.0, "%" } },
        { 2, 2, 3, "DevReleaseShoulderLength",  "rel len",         0,    1, { rounded, 100.0, "%" } },
        { 2, 2, 4, "DevLateTailStart",          "late start",   0.05, 0.95, { rounded, 100.0, "%" } },
    }};

    // Returned by reference, so callers can hold on to the table without copying it.
    return knobs;
}

// Accepts any page number by clamping it: -1 gives the first title and 7 gives the third, so the
// index cannot leave the array.
const char* pageTitle (int page)
{
    // Sized by numPages, so adding a page without a title would leave a null pointer here.
    static constexpr const char* titles[numPages] {
        "DEV I  ATTACK / DETECTOR / LAW",
        "DEV II  RELEASE / COUPLING",
        "DEV III  TAIL / LATE RECOVERY"
    };

    return titles[juce::jlimit (0, numPages - 1, page)];
}
}
