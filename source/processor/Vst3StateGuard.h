#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <mutex>

/** Puts a thin component of our own in front of the framework's VST3 component, so that a host's
    state reaches the wrapper only after isChunkSafeForVst3Wrapper has accepted it. Everything else,
    the parameters (the processor's 19 and the wrapper's host bypass), the chunk format and every
    other interface, stays the wrapper's own.

    The wrapper asks its processor's VST3ClientExtensions before answering any interface query; the
    processor hands the query to query here. For the component's identity interfaces (FUnknown,
    IPluginBase, IComponent) it answers with the guarded component, which forwards every call to the
    wrapper's component except setState, which it checks first; all other interfaces are left to the
    wrapper. The wrapper's component is found through the play head it installs on its processor.

    A state is refused whole (setState reports failure and nothing is applied, the host bypass in the
    wrapper's own block included) when the wrapper could not read it safely or when the processor
    would ignore its part of it.
*/
class Vst3StateGuard
{
public:
    /** acceptsProcessorChunk tells, without applying anything, whether the processor's
        setStateInformation would restore the given chunk. Any thread. */
    explicit Vst3StateGuard (std::function<bool (const void*, size_t)> acceptsProcessorChunk);
    ~Vst3StateGuard();

    /** Answers an interface query of the wrapper's component. Returns the SDK's "no interface"
        result for everything it leaves to the wrapper, and whenever playHead is not the component of
        a VST3 wrapper (then the wrapper answers as it would without us). Any thread.
    */
    std::int32_t query (const char* iid, void** obj, juce::AudioPlayHead* playHead);

private:
    class GuardedComponent;

    std::function<bool (const void*, size_t)> acceptsProcessorChunk;
    std::mutex lock;
    GuardedComponent* live = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Vst3StateGuard)
};
