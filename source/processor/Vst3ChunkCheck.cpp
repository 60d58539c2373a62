#include "Vst3ChunkCheck.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace
{
    constexpr char trailerMagic[] = "JUCEPrivateData";
    constexpr size_t magicSize = sizeof (trailerMagic) - 1;
    constexpr size_t sizeFieldSize = sizeof (juce::uint64);
    constexpr size_t zeroMarkerSize = sizeof (juce::uint64);

    // The private tree holds one flag; these bounds leave room for far more and still keep the
    // framework's reader from sizing anything by a damaged count.
    constexpr int maxTreeDepth = 8;
    constexpr int maxCount = 256;

    /** Walks the framework's binary value-tree format without building anything, accepting only what
        its writer produces for plain properties, and only when every count fits the bytes present. */
    class ValueTreeBytes
    {
    public:
        ValueTreeBytes (const juce::uint8* start, size_t size) : pos (start), end (start + size) {}

        bool isWholeTree() { return readTree (0) && pos == end; }

    private:
        bool readTree (int depth)
        {
            if (depth > maxTreeDepth || ! skipName())
                return false;

            int numProperties = 0;

            if (! readCount (numProperties))
                return false;

            for (int i = 0; i < numProperties; ++i)
                if (! skipName() || ! skipValue())
                    return false;

            int numChildren = 0;

            if (! readCount (numChildren))
                return false;

            for (int i = 0; i < numChildren; ++i)
                if (! readTree (depth + 1))
                    return false;

            return true;
        }

        /** A non-empty zero-terminated name inside the block. */
        bool skipName()
        {
            const auto* zero = static_cast<const juce::uint8*> (std::memchr (pos, 0, (size_t) (end - pos)));

            if (zero == nullptr || zero == pos)
                return false;

            pos = zero + 1;
            return true;
        }

        bool readCompressedInt (int& value)
        {
            if (pos >= end)
                return false;

            const auto sizeByte = *pos++;
            const auto numBytes = (size_t) (sizeByte & 0x7f);

            if (numBytes > 4 || numBytes > (size_t) (end - pos))
                return false;

            juce::uint32 magnitude = 0;

            for (size_t i = 0; i < numBytes; ++i)
                magnitude |= (juce::uint32) pos[i] << (8 * i);

            pos += numBytes;

            if (magnitude > (juce::uint32) std::numeric_limits<int>::max())
                return false;

            value = (sizeByte & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
            return true;
        }

        bool readCount (int& count)
        {
            return readCompressedInt (count) && count >= 0 && count <= maxCount && count <= (int) (end - pos);
        }

        /** One property value: void, a number, a flag or a string; the size must match its type. */
        bool skipValue()
        {
            enum { intMarker = 1, trueMarker, falseMarker, doubleMarker, stringMarker, int64Marker, undefinedMarker = 9 };

            int numBytes = 0;

            if (! readCompressedInt (numBytes) || numBytes < 0 || numBytes > (int) (end - pos))
                return false;

            if (numBytes == 0)
                return true;

            const auto marker = *pos;
            const auto payload = numBytes - 1;

            switch (marker)
            {
                case trueMarker: case falseMarker: case undefinedMarker: if (payload != 0) return false; break;
                case intMarker:                                          if (payload != 4) return false; break;
                case doubleMarker: case int64Marker:                     if (payload != 8) return false; break;
                case stringMarker:                                       break;
                default:                                                 return false;
            }

            pos += numBytes;
            return true;
        }

        const juce::uint8* pos;
        const juce::uint8* const end;
    };
}

bool isChunkSafeForVst3Wrapper (const void* data, size_t sizeInBytes, size_t& processorChunkSize)
{
    processorChunkSize = sizeInBytes;

    if (data == nullptr || sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (sizeInBytes < magicSize + sizeFieldSize)
        return true;

    // The wrapper decodes the last bytes as UTF-8 to look for its magic; a lead byte there makes the
    // decoder read past the end. Every chunk it writes ends in the plain ASCII magic.
    for (auto i = sizeInBytes - magicSize; i < sizeInBytes; ++i)
        if (bytes[i] >= 0x80)
            return false;

    if (std::memcmp (bytes + sizeInBytes - magicSize, trailerMagic, magicSize) != 0)
        return true;

    const auto privateSize = juce::ByteOrder::littleEndianInt64 (bytes + sizeInBytes - magicSize - sizeFieldSize);
    const auto framing = magicSize + sizeFieldSize + zeroMarkerSize;

    // The wrapper subtracts the stored size and the framing from the chunk's size without checking.
    if (privateSize > (juce::uint64) (sizeInBytes - magicSize - sizeFieldSize) || sizeInBytes - (size_t) privateSize < framing)
        return false;

    const auto* tree = bytes + sizeInBytes - magicSize - sizeFieldSize - (size_t) privateSize;

    if (juce::ByteOrder::littleEndianInt64 (tree - zeroMarkerSize) != 0)
        return false;

    processorChunkSize = sizeInBytes - (size_t) privateSize - framing;
    return privateSize == 0 || ValueTreeBytes (tree, (size_t) privateSize).isWholeTree();
}
