#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Loads the plug-ins of a speed comparison the way a DAW does, through the framework's VST3 and LV2
    hosting: Torvel's VST3 bundle by its path, a peer LV2 plug-in by its URI. Message thread only.
*/
class PeerHost
{
public:
    PeerHost();

    /** A stereo-in, stereo-out instance prepared for the rate and block size, or nullptr with error set. */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& fileOrIdentifier, double sampleRate,
                                                     int blockSize, juce::String& error);

    /** Sets the parameter whose id or name is key to a normalised value; false when there is none. */
    static bool setNormalised (juce::AudioPluginInstance& instance, const juce::String& key, float value);

    /** Sets the parameter whose id or name is key from a text in its own units (or a choice's label);
        false when there is none.
    */
    static bool setFromText (juce::AudioPluginInstance& instance, const juce::String& key, const juce::String& text);

private:
    static juce::AudioProcessorParameter* find (juce::AudioPluginInstance& instance, const juce::String& key);

    juce::AudioPluginFormatManager formats;
};
