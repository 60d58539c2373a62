#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Loads a VST3 bundle the way a DAW does: scans the file for its classes, then instantiates the
    audio-effect class through the framework's VST3 hosting. */
class PluginHost
{
public:
    PluginHost();

    /** The description of the first class in the bundle, or nullptr with `error` set. */
    std::unique_ptr<juce::PluginDescription> describe (const juce::File& bundle, juce::String& error);

    /** A new instance prepared for the given rate and block size, or nullptr with `error` set. */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate,
                                                     int blockSize, juce::String& error);

    /** Runs the whole buffer through the instance in host blocks of the given size, in place. */
    static void process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize);

    /** The bundle named by the TORVEL_VST3 environment variable. */
    static juce::File bundleFromEnvironment();

private:
    juce::AudioPluginFormatManager formats;
};
