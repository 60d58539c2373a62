/*
 * Designs the three filters that run in series before the header's saturation and blend, and so
 * must be set before process.
 */
#include "OutputTransformer.h"

#include "DspMath.h"

#include <cmath>

namespace
{
    constexpr float lowMidHz = 150.0f, lowMidQ = 0.707f;
    // The lower Q makes this bump wider than the low-mid one, so the two overlap.
    constexpr float midHz = 750.0f, midQ = 0.5f;
    constexpr float highShelfHz = 1500.0f, highShelfQ = 0.5f;
}

void OutputTransformer::prepare (double sampleRate)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    filters.setStage (0, Coefficients::makePeakFilter (sampleRate, lowMidHz, lowMidQ, std::pow (10.0f, 0.1f)));          // +2 dB
    filters.setStage (1, Coefficients::makePeakFilter (sampleRate, midHz, midQ, std::pow (10.0f, 0.05f)));               // +1 dB
    filters.setStage (2, Coefficients::makeHighShelf (sampleRate, highShelfHz, highShelfQ, std::pow (10.0f, 0.075f)));   // +1.5 dB
}
