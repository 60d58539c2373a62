#pragma once

#include <juce_core/juce_core.h>

/** The outcome of a save: code 0 with an empty message on success, else a failure code and the
    message the editor shows.
*/
struct PresetResult
{
    enum Code
    {
        ok = 0,
        invalidTarget = 1,
        cannotCreateFolder = 2,
        writeAccessDenied = 3,
        cannotOpenTemporary = 4,
        cannotWriteTemporary = 5,
        cannotCommit = 6,
        cannotSerialise = 7
    };

    int code = ok;
    juce::String message;

    bool wasOk() const noexcept { return code == ok; }
};
