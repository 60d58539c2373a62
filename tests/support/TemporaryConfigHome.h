#pragma once

#include <juce_core/juce_core.h>

namespace TestSupport
{
/** Points this process's per-user configuration folder ($XDG_CONFIG_HOME) at a fresh temporary folder
    for as long as it lives, and deletes the folder afterwards: every processor sets up its preset
    folders there, so no test or benchmark reads or writes the user's own presets. */
class TemporaryConfigHome
{
public:
    explicit TemporaryConfigHome (const char* namePrefix);
    ~TemporaryConfigHome();

    /** False when the folder could not be made or the variable not set. */
    bool isValid() const noexcept { return valid; }

private:
    juce::File folder;
    bool valid = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryConfigHome)
};
}
