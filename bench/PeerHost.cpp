/*
 * Finds a plug-in through the registered formats, creates it, holds it to two channels in and out
 * and prepares it, so that what load returns can go straight to processBlock. Both setters share
 * one lookup by id or name and report a missing parameter as false, leaving the instance
 * untouched.
 */
#include "PeerHost.h"

PeerHost::PeerHost()
{
    // The manager takes ownership of the formats.
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());
}

std::unique_ptr<juce::AudioPluginInstance> PeerHost::load (const juce::String& fileOrIdentifier, double sampleRate,
                                                           int blockSize, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* format : formats.getFormats())
        if (format->fileMightContainThisPluginType (fileOrIdentifier))
            format->findAllTypesForFile (found, fileOrIdentifier);

    if (found.isEmpty())
    {
        error = "No plug-in found at " + fileOrIdentifier;
        return nullptr;
    }

    // Where a file holds several plug-ins, the first one found is used.
    auto instance = formats.createPluginInstance (*found.getFirst(), sampleRate, blockSize, error);

    if (instance == nullptr)
        return nullptr;

    instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);

    // setPlayConfigDetails reports no failure, so the resulting layout is applied again and its
    // channel counts checked, before prepareToPlay because a layout has to be settled by then.
    if (! instance->setBusesLayout (instance->getBusesLayout())
        || instance->getTotalNumInputChannels() != 2 || instance->getTotalNumOutputChannels() != 2)
    {
        error = fileOrIdentifier + " has no stereo layout";
        return nullptr;
    }

    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

juce::AudioProcessorParameter* PeerHost::find (juce::AudioPluginInstance& instance, const juce::String& key)
{
    for (auto* parameter : instance.getParameters())
    {
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);

        // The first match wins, so a duplicated name reaches only the earlier parameter.
        if ((hosted != nullptr && hosted->getParameterID() == key) || parameter->getName (256) == key)
            return parameter;
    }

    return nullptr;
}

bool PeerHost::setNormalised (juce::AudioPluginInstance& instance, const juce::String& key, float value)
{
    auto* parameter = find (instance, key);

    if (parameter == nullptr)
        return false;

    parameter->setValueNotifyingHost (value);
    return true;
}

bool PeerHost::setFromText (juce::AudioPluginInstance& instance, const juce::String& key, const juce::String& text)
{
    auto* parameter = find (instance, key);

    if (parameter == nullptr)
        return false;

    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return true;
}
