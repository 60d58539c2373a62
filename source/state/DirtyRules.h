#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** When a tracked parameter counts as changed: values are compared at the resolution the user sees,
    after snapping to the parameter's display step. Every function here is lock-free and allocates
    nothing, so the processor's parameter listener may call them on the audio thread (except
    findParamValueNormalised and baselineToString, which the message thread uses).
*/

/** Snaps a normalised value to the display step of the id ("Attack" 0.1 ms, "Release" 1 ms, ...);
    ids without a step, and ids the tree lacks, return the value clamped to 0..1.
*/
float snapNormalisedToDisplayStep (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, float normalised);

/** True when two normalised values of the id give the same comparison key; for an id the tree lacks,
    when they differ by at most 1e-6.
*/
bool valuesMatchForDirty (const juce::AudioProcessorValueTreeState& tree, const juce::String& id, float a, float b);

/** The comparison key of a value in real units (for example hundredths of a dB for the gains, the
    sidechain frequency in Hz or -1 for "Off" for "HPF_SC").
*/
double quantiseForCompare (const juce::String& id, double realValue);

/** The value rounded to a multiple of the step, halves away from zero; non-finite input or a step
    that is not positive returns the value unchanged.
*/
double roundToStep (double value, double step);

/** Finds, depth first, the first "PARAM" element whose "id" is the id; when its "value" is a strict
    number, out becomes the parameter's normalised value of it (clamped and snapped to the range).
    False when no such element exists, its value is no number, or the parameter is null.
*/
bool findParamValueNormalised (const juce::XmlElement& element, const juce::String& id, float& out,
                               const juce::RangedAudioParameter* parameter);

/** The values in fixed notation with nine decimals, joined by "," (the host chunk's baseline text). */
juce::String baselineToString (const std::array<float, 17>& values);
