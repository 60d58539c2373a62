/*
 * Stands between the host and the wrapper's component, so that a state is read in full and checked
 * before the wrapper sees it. query shares one GuardedComponent for as long as it has references,
 * and creates another when it has none left. Its setState copies the host's stream, runs the
 * checks and replays the copied bytes to the wrapper. The guard's live pointer owns no reference:
 * it is used under the lock, and the component clears it on its last release.
 */
#include "Vst3StateGuard.h"

#include "Vst3ChunkCheck.h"
#include "Vst3MemoryStream.h"

using namespace Steinberg;

namespace
{
    constexpr int32 readChunkSize = 65536;

    /** The whole stream from its start, as the wrapper itself would read it; false for an empty or
        failing stream, or one too large for the processor's state call. */
    bool readWholeStream (IBStream& stream, juce::MemoryBlock& out)
    {
        if (stream.seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
            return false;

        juce::MemoryOutputStream collected (out, false);
        juce::HeapBlock<char> buffer (readChunkSize);

        for (;;)
        {
            int32 bytesRead = 0;
            const auto status = stream.read (buffer, readChunkSize, &bytesRead);

            if (bytesRead <= 0)
                break;

            // Bytes are kept even when the status reports a failure, which then ends the loop. A
            // 100000-byte state can arrive as 65536 and 34464 bytes, after which a read of 0 ends
            // it.
            collected.write (buffer, (size_t) bytesRead);

            if (collected.getDataSize() >= (size_t) std::numeric_limits<int>::max())
                return false;

            if (status != kResultOk)
                break;
        }

        // The block may have grown beyond the bytes written; flushing trims it, so the trailer
        // check, which works back from the end, gets the true size.
        collected.flush();
        return collected.getDataSize() > 0;
    }
}

//==============================================================================
class Vst3StateGuard::GuardedComponent final : public Vst::IComponent
{
public:
    GuardedComponent (Vst::IComponent& wrapperComponent, Vst3StateGuard& guardToTell)
        : inner (wrapperComponent), guard (guardToTell)
    {
        // Keeps the wrapper's component, and with it the processor and the guard, alive until
        // release gives this reference back.
        inner.addRef();
    }

    /** A new reference unless the last one is already gone (the component is then being destroyed). */
    bool tryAddRef() noexcept
    {
        // A failed exchange reloads count, so the loop retries with the current value and never
        // raises 0 back to 1.
        for (auto count = refCount.load(); count > 0;)
            if (refCount.compare_exchange_weak (count, count + 1))
                return true;

        return false;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (Vst3Sdk::sameId (iid, FUnknown_iid) || Vst3Sdk::sameId (iid, IPluginBase_iid)
            || Vst3Sdk::sameId (iid, Vst::IComponent_iid))
        {
            addRef();
            *obj = static_cast<Vst::IComponent*> (this);
            return kResultOk;
        }

        return inner.queryInterface (iid, obj);
    }

    uint32 PLUGIN_API addRef() override { return ++refCount; }

    uint32 PLUGIN_API release() override
    {
        const auto remaining = --refCount;

        if (remaining == 0)
        {
            {
                const std::lock_guard<std::mutex> sl (guard.lock);

                // Between the count reaching 0 and this lock, query may have put a new component
                // in live, and that one must stay. The scope closes before the wrapper's release
                // below, which may destroy the mutex.
                if (guard.live == this)
                    guard.live = nullptr;
            }

            // Last, because it may destroy the wrapper's component, its processor and the guard.
            auto& wrapperComponent = inner;
            delete this;
            wrapperComponent.release();
        }

        return remaining;
    }

    tresult PLUGIN_API initialize (FUnknown* context) override { return inner.initialize (context); }
    tresult PLUGIN_API terminate() override { return inner.terminate(); }

    tresult PLUGIN_API getControllerClassId (TUID classId) override { return inner.getControllerClassId (classId); }
    tresult PLUGIN_API setIoMode (Vst::IoMode mode) override { return inner.setIoMode (mode); }
    int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection dir) override { return inner.getBusCount (type, dir); }

    tresult PLUGIN_API getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus) override
    {
        return inner.getBusInfo (type, dir, index, bus);
    }

    tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo& inInfo, Vst::RoutingInfo& outInfo) override
    {
        return inner.getRoutingInfo (inInfo, outInfo);
    }

    tresult PLUGIN_API activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state) override
    {
        return inner.activateBus (type, dir, index, state);
    }

    tresult PLUGIN_API setActive (TBool state) override { return inner.setActive (state); }
    tresult PLUGIN_API getState (IBStream* state) override { return inner.getState (state); }

    /** A state that the wrapper could not read safely, or whose processor part the processor would
        ignore, is refused whole: nothing of it is applied. */
    tresult PLUGIN_API setState (IBStream* state) override
    {
        if (state == nullptr)
            return kInvalidArgument;

        juce::MemoryBlock contents;
        size_t processorChunkSize = 0;

        // The order matters: the chunk check works out processorChunkSize, the length of the
        // processor's part at the front, which the last test then uses.
        if (! readWholeStream (*state, contents)
            || ! isChunkSafeForVst3Wrapper (contents.getData(), contents.getSize(), processorChunkSize)
            || ! guard.acceptsProcessorChunk (contents.getData(), processorChunkSize))
            return kResultFalse;

        // The host's stream is already consumed, so the wrapper reads a new one over the very
        // bytes that were checked. It starts with one reference, given back after the call.
        auto* checked = new Vst3MemoryStream (std::move (contents));
        const auto result = inner.setState (checked);
        checked->release();
        return result;
    }

private:
    ~GuardedComponent() = default;

    Vst::IComponent& inner;
    Vst3StateGuard& guard;
    std::atomic<uint32> refCount { 1 };
};

//==============================================================================
Vst3StateGuard::Vst3StateGuard (std::function<bool (const void*, size_t)> accepts)
    : acceptsProcessorChunk (std::move (accepts))
{
}

Vst3StateGuard::~Vst3StateGuard()
{
    // Every guarded component holds a reference to the wrapper's component, which owns the processor
    // and so this guard: none can outlive it.
    jassert (live == nullptr);
}

std::int32_t Vst3StateGuard::query (const char* iid, void** obj, juce::AudioPlayHead* playHead)
{
    *obj = nullptr;

    if (! (Vst3Sdk::sameId (iid, FUnknown_iid) || Vst3Sdk::sameId (iid, IPluginBase_iid)
           || Vst3Sdk::sameId (iid, Vst::IComponent_iid)))
        return kNoInterface;

    auto* wrapperComponent = dynamic_cast<Vst::IComponent*> (playHead);

    if (wrapperComponent == nullptr)
        return kNoInterface;

    const std::lock_guard<std::mutex> sl (lock);

    // The lock keeps live from being deleted here, since a component on its last release must take
    // it first. If that count is already 0, a new component replaces it. Its count starts at 1, so
    // either path gives the caller exactly one reference.
    if (live == nullptr || ! live->tryAddRef())
        live = new GuardedComponent (*wrapperComponent, *this);

    *obj = static_cast<Vst::IComponent*> (live);
    return kResultOk;
}
