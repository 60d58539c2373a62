/*
 * Copies a rectangle of the X root window into an RGB image and tells whether an image is more
 * than one flat colour. The server's pixel layout is not assumed: each colour channel is unpacked
 * by the mask that comes with the captured image. Failures give an invalid image, which the
 * content test reports as no content, so the two calls can be chained without a check between
 * them.
 */
#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace ScreenCapture
{
namespace
{
    struct DisplayCloser { void operator() (Display* d) const { XCloseDisplay (d); } };
    struct ImageDestroyer { void operator() (XImage* i) const { XDestroyImage (i); } };

    /** The position of a channel's lowest bit and its width, from the visual's mask. */
    struct Channel
    {
        // Counts the zeros below the mask, then the run of ones: 0xf800 gives shift 11 and 5 bits.
        // A zero mask leaves both at 0, and the channel then reads as 0.
        explicit Channel (unsigned long mask)
        {
            while (mask != 0 && (mask & 1) == 0) { mask >>= 1; ++shift; }
            while ((mask & 1) != 0) { mask >>= 1; ++bits; }
        }

        juce::uint8 of (unsigned long pixel) const noexcept
        {
            const auto value = (pixel >> shift) & ((1ul << bits) - 1);
            // Scales to 8 bits by shifting: a 10-bit 1023 becomes 255, a 5-bit 31 becomes 248.
            return (juce::uint8) (bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
        }

        int shift = 0, bits = 0;
    };
}

juce::Image grab (juce::Rectangle<int> area)
{
    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));

    if (display == nullptr || area.isEmpty())
        return {};

    const auto screen = DefaultScreen (display.get());
    const juce::Rectangle<int> screenBounds (DisplayWidth (display.get(), screen), DisplayHeight (display.get(), screen));

    // XGetImage raises an X error for an area reaching off the screen, and Xlib's default handler
    // ends the process on one.
    if (! screenBounds.contains (area))
        return {};

    const std::unique_ptr<XImage, ImageDestroyer> pixels (
        XGetImage (display.get(), RootWindow (display.get(), screen), area.getX(), area.getY(),
                   (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap));

    if (pixels == nullptr)
        return {};

    const Channel red (pixels->red_mask), green (pixels->green_mask), blue (pixels->blue_mask);
    // The image starts uncleared, as the loop below writes every pixel.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (pixels.get(), x, y);
            bitmap.setPixelColour (x, y, juce::Colour (red.of (pixel), green.of (pixel), blue.of (pixel)));
        }

    return image;
}

bool hasContent (const juce::Image& image)
{
    if (! image.isValid())
        return false;

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    const auto first = bitmap.getPixelColour (0, 0);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (bitmap.getPixelColour (x, y) != first)
                return true;

    return false;
}
}
