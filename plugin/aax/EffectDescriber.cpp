#include "EffectDescriber.h"

#include "FrameworkSession.h"
#include "InstanceInterface.h"
#include "ProcessorFactory.h"
#include "ViewInterface.h"

namespace Ostrel::aax
{
namespace
{
    constexpr uint32_t componentFeatures = ostAaxFeatureAudioIn | ostAaxFeatureAudioOut | ostAaxFeatureBlockLength
                                         | ostAaxFeatureBypassPort | ostAaxFeatureCanBypass | ostAaxFeatureMultiMono
                                         | ostAaxFeatureObservesTransport;

    // Sessions store these ids, so they follow the product's scheme: "jcaa" (native) and "jyaa"
    // (AudioSuite), the third and fourth characters advanced by the input and output layout indices
    // (mono 0, stereo 1). JUCE 7's own helper counts from a disabled layout and would give "jcbb".
    OstAaxTypeId pluginIdFor (char kind, int inputLayoutIndex, int outputLayoutIndex)
    {
        return (OstAaxTypeId) (('j' << 24) | (kind << 16) | (('a' + inputLayoutIndex) << 8) | ('a' + outputLayoutIndex));
    }

    int layoutIndexOf (const juce::AudioChannelSet& channels)
    {
        return channels == juce::AudioChannelSet::mono() ? 0 : 1;
    }

    void describeComponent (OstAaxComponentDescription& component,
                            const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        component.numInputChannels = in.size();
        component.numOutputChannels = out.size();
        component.features = componentFeatures;
        component.nativePluginId = pluginIdFor ('c', layoutIndexOf (in), layoutIndexOf (out));
        component.audioSuitePluginId = pluginIdFor ('y', layoutIndexOf (in), layoutIndexOf (out));
        component.processNative = processNative;
    }
}

bool EffectDescriber::describe (OstAaxEffectDescription& description)
{
    description = {};
    description.effectIdentifier = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);
    description.manufacturerName = JucePlugin_Manufacturer;
    description.packageName = JucePlugin_Name;
    description.packageVersion = JucePlugin_VersionCode;
    description.categories = TORVEL_AAX_CATEGORIES;
    description.manufacturerId = JucePlugin_AAXManufacturerCode;
    description.productId = JucePlugin_AAXProductId;
    description.pageTable = nullptr;
    description.instances = &getInstanceInterface();
    description.views = &getViewInterface();

    const FrameworkSession session;
    const auto processor = createAaxProcessor();

    // Instances process in place, so a component has as many outputs as inputs.
    for (const auto& channels : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);

        if (processor->checkBusesLayoutSupported (layout))
            describeComponent (description.components[description.numComponents++], channels, channels);
    }

    return description.numComponents > 0;
}
}
