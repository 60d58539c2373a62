#pragma once

#include <cstddef>

/** Checks a component state, as a VST3 host hands it back, before the framework's VST3 wrapper reads
    it. The wrapper appends its private block to the processor's chunk (a 64-bit zero, a value tree,
    the tree's 64-bit size, then "JUCEPrivateData") and on restore trusts the stored size: a damaged
    size makes it read outside the chunk and hand the processor a wrong length. A chunk passes when it
    either carries no such trailer (the wrapper then passes it on whole) or when the trailer's size,
    its zero marker and the value tree it frames are all consistent with the bytes actually there,
    and its last bytes are plain ASCII (the wrapper decodes them as UTF-8 and would read past the end).
    On success processorChunkSize is the size the wrapper will hand to the processor.
*/
bool isChunkSafeForVst3Wrapper (const void* data, size_t sizeInBytes, size_t& processorChunkSize);
