/*
 * Turns a bundle on disk into a prepared plug-in instance and runs audio through it. Loading first
 * scans the bundle for a description, then creates the instance from it through the registered
 * VST3 format; a failure at either step comes back as nullptr with the reason in the error text.
 */
#include "PluginHost.h"

PluginHost::PluginHost()
{
    // The manager takes ownership of the format.
    formats.addFormat (new juce::VST3PluginFormat());
}

std::unique_ptr<juce::PluginDescription> PluginHost::describe (const juce::File& bundle, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "No plug-in bundle at " + bundle.getFullPathName();
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        error = "No plug-in class found in " + bundle.getFullPathName();
        return nullptr;
    }

    // The array deletes its descriptions when it goes out of scope, so the caller gets a copy.
    return std::make_unique<juce::PluginDescription> (*found.getFirst());
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load (const juce::File& bundle, double sampleRate,
                                                             int blockSize, juce::String& error)
{
    auto description = describe (bundle, error);

    if (description == nullptr)
        return nullptr;

    auto instance = formats.createPluginInstance (*description, sampleRate, blockSize, error);

    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, blockSize);

    return instance;
}

void PluginHost::process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
        // This buffer refers to the caller's samples instead of copying them, so the output
        // replaces the input. The last block may be shorter: 1000 samples at a block size of 512
        // run as 512 and 488. The block size must be above zero or the loop would not advance.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        instance.processBlock (block, midi);
    }
}

juce::File PluginHost::bundleFromEnvironment()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("TORVEL_VST3", {}));
}
