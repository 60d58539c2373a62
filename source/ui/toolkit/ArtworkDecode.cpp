/*
 * Looks an image up in the cache by its data address and decodes it on another thread only when it
 * is missing.
 */
#include "ArtworkDecode.h"

ArtworkDecode::ArtworkDecode (const void* data, int size)
    : hashCode ((juce::int64) (juce::pointer_sized_int) data),
      image (juce::ImageCache::getFromHashCode (hashCode))
{
    if (image.isNull())
        decoding = std::async (std::launch::async, [data, size] { return juce::ImageFileFormat::loadFrom (data, (size_t) size); });
}

juce::Image ArtworkDecode::take()
{
    if (decoding.valid())
    {
        // get() leaves the future invalid, so later calls skip this block and return the stored
        // image.
        const auto decoded = decoding.get();
        // Something else may have cached the same data meanwhile; one copy is enough.
        image = juce::ImageCache::getFromHashCode (hashCode);

        if (image.isNull())
        {
            image = decoded;
            juce::ImageCache::addImageToCache (image, hashCode);
        }
    }

    return image;
}
