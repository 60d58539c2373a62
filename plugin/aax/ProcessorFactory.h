#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Ostrel::aax
{
/** A new processor of the plug-in created as the AAX wrapper's, so that its `wrapperType` and the
    framework's record of the loading wrapper both read `wrapperType_AAX`. */
std::unique_ptr<juce::AudioProcessor> createAaxProcessor();
}
