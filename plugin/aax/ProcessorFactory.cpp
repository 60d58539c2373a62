/*
 * Makes the processor through the framework's plug-in factory, under the AAX wrapper type.
 */
#include "ProcessorFactory.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

namespace Ostrel::aax
{
std::unique_ptr<juce::AudioProcessor> createAaxProcessor()
{
    return juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX);
}
}
