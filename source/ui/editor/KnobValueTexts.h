#pragma once

#include "ui/toolkit/PlainNumber.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The editor's own value texts and entry readers of its main knobs and faders. The host's texts of
    the parameters are the processor's; these differ where the editor shows a shorter form (no space
    before the unit) and reads typed values more forgivingly (a "," as decimal point, a trailing "%",
    ratio names), keeping the current value for anything unreadable.
*/
namespace KnobValueTexts
{
    /** One decimal, then "ms" (25 -> "25.0ms"). */
    juce::String attackText (double milliseconds);
    /** Nearest whole number (ties to even), then "ms" (12.5 -> "12ms"). */
    juce::String releaseText (double milliseconds);
    /** The ratio's choice name for an index (halves away from zero, clamped to 0..7). */
    juce::String ratioText (double index);
    /** Nearest whole percent of a 0..100 value (ties to even), then "%". */
    juce::String percentText (double percent);
    /** The same for a 0..1 value. */
    juce::String unitPercentText (double unit);

    /** The number reader of the parsers, the sliders' own (a trimmed text of digits with at most one
        "." or one ",", an optional leading sign, giving a finite number). */
    using ::readPlainNumber;

    /** Typed percent (a trailing "%" allowed) clamped to 0..100; unreadable keeps `current`. */
    double percentParser (const juce::String& text, double current);
    /** Typed percent clamped to 0..100, as 0..1; unreadable keeps `current`. */
    double unitPercentParser (const juce::String& text, double current);
    /** "SMASH"/"ALL" give 7; otherwise the number before an optional ":" picks the nearest of the
        ratios 1.5 to 20 (the lower one on a tie); unreadable keeps `current`. */
    double ratioParser (const juce::String& text, double current);
}
