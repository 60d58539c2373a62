#pragma once

#include <juce_graphics/juce_graphics.h>

#include <future>

/** One embedded image, fetched through the framework's image cache as
    `juce::ImageCache::getFromMemory` fetches it (the data's address is its hash code, so each image is
    decoded once while it is in use), except that an image missing from the cache is decoded on a
    thread of its own from construction on: several images then decode at once, while the message
    thread goes on with other work. Only the decoding leaves the message thread; the cache is read and
    filled on the message thread alone. Destruction waits for a decoding that still runs.
*/
class ArtworkDecode
{
public:
    /** Looks the image up in the cache and, when it is not there, starts decoding it. The data must
        outlive the decoding (embedded data always does). Message thread. */
    ArtworkDecode (const void* data, int size);

    /** The image, null when the data is not an image: waits for the decoding when it still runs and
        puts a freshly decoded image into the cache. Later calls return the same image. Message
        thread. */
    juce::Image take();

private:
    juce::int64 hashCode;
    juce::Image image;
    std::future<juce::Image> decoding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtworkDecode)
};
