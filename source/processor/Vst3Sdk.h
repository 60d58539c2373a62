#pragma once

#include <juce_core/juce_core.h>

// The VST3 interface declarations only (no SDK sources): the interface ids are compared by their
// inline values, so nothing here needs the definitions that the framework's wrapper compiles.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter", "-Wextra-semi")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cstring>

namespace Vst3Sdk
{
    inline bool sameId (const Steinberg::TUID a, const Steinberg::TUID b) noexcept
    {
        return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
    }
}
