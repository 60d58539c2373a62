#pragma once

#include "Vst3Sdk.h"

#include <atomic>

/** A read-only VST3 stream over a copy of some bytes, reference-counted as the interfaces require:
    create it with new, and release it instead of deleting it.
*/
class Vst3MemoryStream final : public Steinberg::IBStream,
                               public Steinberg::ISizeableStream
{
public:
    explicit Vst3MemoryStream (juce::MemoryBlock contents);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;

private:
    ~Vst3MemoryStream() = default;

    juce::MemoryBlock data;
    Steinberg::int64 position = 0;
    std::atomic<Steinberg::uint32> refCount { 1 };

    JUCE_DECLARE_NON_COPYABLE (Vst3MemoryStream)
};
