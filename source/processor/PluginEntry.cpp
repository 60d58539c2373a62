/*
 * Creates the processor for the JUCE plugin wrapper, which owns it.
 */
#include "TorvelAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TorvelAudioProcessor();
}
