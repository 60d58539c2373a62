/*
 * Serves a block of bytes through a read cursor and turns away writes and size changes. The cursor
 * is shared by read, seek and tell; it starts at 0 and stays between 0 and the block's size, which
 * read relies on when it copies. The object deletes itself when the last reference goes.
 */
#include "Vst3MemoryStream.h"

using namespace Steinberg;

Vst3MemoryStream::Vst3MemoryStream (juce::MemoryBlock contents) : data (std::move (contents)) {}

tresult PLUGIN_API Vst3MemoryStream::queryInterface (const TUID iid, void** obj)
{
    // Both bases derive from FUnknown, so casting through IBStream picks one of them and gives
    // both ids the same pointer.
    if (Vst3Sdk::sameId (iid, FUnknown_iid) || Vst3Sdk::sameId (iid, IBStream_iid))
        *obj = static_cast<IBStream*> (this);
    else if (Vst3Sdk::sameId (iid, ISizeableStream_iid))
        *obj = static_cast<ISizeableStream*> (this);
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }

    addRef();
    return kResultOk;
}

uint32 PLUGIN_API Vst3MemoryStream::addRef() { return ++refCount; }

uint32 PLUGIN_API Vst3MemoryStream::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

tresult PLUGIN_API Vst3MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    const auto available = (int64) data.getSize() - position;
    // Short reads still succeed: with 10 bytes and the cursor at 8, a request for 4 copies 2 and
    // the next copies 0. A negative request counts as 0.
    const auto count = (int32) juce::jlimit ((int64) 0, available, (int64) juce::jmax (numBytes, 0));

    if (count > 0)
        std::memcpy (buffer, static_cast<const char*> (data.getData()) + position, (size_t) count);

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = count;

    return kResultOk;
}

tresult PLUGIN_API Vst3MemoryStream::write (void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;

    return kResultFalse;
}

tresult PLUGIN_API Vst3MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    const auto size = (int64) data.getSize();
    int64 target = pos;

    if (mode == kIBSeekCur)
        target = position + pos;
    else if (mode == kIBSeekEnd)
        target = size + pos;
    else if (mode != kIBSeekSet)
        return kInvalidArgument;

    // The end itself is a valid target, and a refused seek leaves the cursor alone. With 10 bytes,
    // kIBSeekEnd with -4 gives 6, while +1 gives 11 and fails.
    if (target < 0 || target > size)
        return kResultFalse;

    position = target;

    if (result != nullptr)
        *result = position;

    return kResultTrue;
}

tresult PLUGIN_API Vst3MemoryStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = position;
    return kResultTrue;
}

tresult PLUGIN_API Vst3MemoryStream::getStreamSize (int64& size)
{
    size = (int64) data.getSize();
    return kResultTrue;
}

tresult PLUGIN_API Vst3MemoryStream::setStreamSize (int64)
{
    return kResultFalse;
}
