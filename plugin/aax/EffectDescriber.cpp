#include "EffectDescriber.h"

#include "FrameworkSession.h"
#include "InstanceInterface.h"
#include "ProcessorFactory.h"

namespace Ostrel::aax
{
namespace
{
    constexpr uint32_t componentFeatures = ostAaxFeatureAudioIn | ostAaxFeatureAudioOut | ostAaxFeatureBlockLength
                                         | ostAaxFeatureBypassPort | ostAaxFeatureCanBypass | ostAaxFeatureMultiMono
                                         | ostAaxFeatureObservesTransport;

    void describeComponent (OstAaxComponentDescription& component, const juce::AudioProcessor& processor,
                            const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        component.numInputChannels = in.size();
        component.numOutputChannels = out.size();
        component.features = componentFeatures;
        // The framework's scheme, so that sessions find the same plug-in ids as with its own wrapper.
        component.nativePluginId = (OstAaxTypeId) processor.getAAXPluginIDForMainBusConfig (in, out, false);
        component.audioSuitePluginId = (OstAaxTypeId) processor.getAAXPluginIDForMainBusConfig (in, out, true);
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

    const FrameworkSession session;
    const auto processor = createAaxProcessor();

    // Instances process in place, so a component has as many outputs as inputs.
    for (const auto& channels : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);

        if (processor->checkBusesLayoutSupported (layout))
            describeComponent (description.components[description.numComponents++], *processor, channels, channels);
    }

    return description.numComponents > 0;
}
}
