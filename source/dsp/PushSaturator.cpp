#include "PushSaturator.h"

#include <cmath>

void PushSaturator::prepare (double sampleRate)
{
    constexpr float tiltHz = 1500.0f, tiltQ = 0.707f;
    tilt.setStage (0, juce::dsp::IIR::Coefficients<float>::makePeakFilter (sampleRate, tiltHz, tiltQ,
                                                                           std::pow (10.0f, 0.25f))); // +5 dB
}
