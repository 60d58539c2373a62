#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reads a typed number: white space at both ends is ignored; what remains must be an optional leading
    "+" or "-", at least one digit and at most one decimal separator, "." or "," (a "," alone reads as
    "."; both together make the text unreadable). No exponent, no unit. Nothing for an unreadable or a
    non-finite number. */
std::optional<double> readPlainNumber (const juce::String& text);
