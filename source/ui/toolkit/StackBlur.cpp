/*
 * Blurs an image in place with a triangular window, first along the rows and then along the
 * columns. stackBlur checks the image, limits the radius and picks the channel count; blurImage
 * runs the two passes; blurLine slides the window along one line. Running sums replace a fresh
 * summation at each pixel, so the work per pixel does not grow with the radius. The window's
 * original pixels are kept in a small ring buffer, because the line itself is being overwritten.
 */
#include "DrawingPrimitives.h"

#include <array>

namespace
{
    // The last index of both tables, which hold one entry for each radius from 0 to 254.
    constexpr int maxRadius = 254;

    // The stack blur's standard tables: (sum x mul[r]) >> shr[r] divides a window sum by (r + 1)^2.
    constexpr std::array<juce::uint16, maxRadius + 1> mulTable {
        512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
        454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
        482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
        437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
        497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
        320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
        446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
        329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
        505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
        399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
        324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
        268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
        451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
        385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
        332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
        289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259
    };

    // For radius 2 the pair is 456 and 12, and 456 / 4096 is close to 1 / 9. A window full of 255
    // sums to 2295, and (2295 x 456) >> 12 gives 255 again, so flat white keeps its level.
    constexpr std::array<juce::uint8, maxRadius + 1> shrTable {
         9, 11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17,
        17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 18, 18, 18, 19,
        19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20,
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21,
        21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
        21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22,
        22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
        22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24
    };

    // One line (a row or a column) of `length` pixels, `step` bytes apart, blurred in place. The
    // window sum stays below 255 x 255^2, so times mul it still fits 32 bits.
    template <int channels>
    void blurLine (juce::uint8* line, int length, int step, int radius, juce::uint8* stack)
    {
        const auto mul = (juce::uint32) mulTable[(size_t) radius];
        const auto shr = (juce::uint32) shrTable[(size_t) radius];
        const int window = 2 * radius + 1;
        const int last = length - 1;

        // sum is the weighted window total. sumOut is the plain total of the centre and the pixels
        // before it, whose weights fall at the next step; sumIn is that of the pixels after the
        // centre, whose weights rise. The loop below keeps these meanings true at the top of each
        // pass.
        juce::uint32 sum[channels] = {}, sumIn[channels] = {}, sumOut[channels] = {};

        // The outgoing half, centre included: the first pixel repeated r + 1 times, weights 1..r + 1.
        for (int i = 0; i <= radius; ++i)
        {
            auto* slot = stack + i * channels;

            for (int c = 0; c < channels; ++c)
            {
                slot[c] = line[c];
                sum[c] += line[c] * (juce::uint32) (i + 1);
                sumOut[c] += line[c];
            }
        }

        // The incoming half: the next r pixels (the last repeated past the end), weights r..1.
        for (int i = 1; i <= radius; ++i)
        {
            // The limit keeps short lines inside the image: with one pixel, each slot of this half
            // repeats that pixel.
            const auto* pixel = line + juce::jmin (i, last) * step;
            auto* slot = stack + (i + radius) * channels;

            for (int c = 0; c < channels; ++c)
            {
                slot[c] = pixel[c];
                sum[c] += pixel[c] * (juce::uint32) (radius + 1 - i);
                sumIn[c] += pixel[c];
            }
        }

        // Slot of the window's centre, which stands for the pixel about to be written.
        int stackPointer = radius;
        // Index of the last pixel taken into the window, already held at the line's end when the
        // radius reaches past it.
        int sourceIndex = juce::jmin (radius, last);
        const auto* source = line + sourceIndex * step;
        auto* destination = line;

        for (int x = 0; x < length; ++x)
        {
            for (int c = 0; c < channels; ++c)
            {
                // With radius 1 and the pixels 10, 20, 30, the window starts as 10, 10, 20 and sum
                // is 10 + 20 + 20 = 50. Here (50 x 512) >> 11 gives 12, the fraction being
                // dropped.
                destination[c] = (juce::uint8) ((sum[c] * mul) >> shr);
                // Lowers the weight of the centre and of each pixel before it by one, which takes
                // the oldest pixel, of weight 1, out of the sum.
                sum[c] -= sumOut[c];
            }

            destination += step;

            // Finds the oldest slot of the ring, the one to reuse. With radius 2 the window has 5
            // slots, and a centre at 2 gives 2 + 5 - 2 = 5, which wraps to slot 0.
            auto stackStart = stackPointer + window - radius;

            if (stackStart >= window)
                stackStart -= window;

            auto* slot = stack + stackStart * channels;

            // The source runs ahead of the destination, so it reads pixels not yet blurred. At the
            // end of the line it stays on the last pixel, which repeats the edge.
            if (sourceIndex < last)
            {
                source += step;
                ++sourceIndex;
            }

            for (int c = 0; c < channels; ++c)
            {
                // The old value must leave sumOut before the slot is overwritten. Adding sumIn to
                // sum then raises each incoming pixel by one, the new one to weight 1. In the
                // example above, sum goes 50 - 20 + 50 = 80, and the second pixel becomes 20.
                sumOut[c] -= slot[c];
                slot[c] = source[c];
                sumIn[c] += source[c];
                sum[c] += sumIn[c];
            }

            if (++stackPointer >= window)
                stackPointer = 0;

            slot = stack + stackPointer * channels;

            // The new centre changes halves: its weight has reached the peak and falls from the
            // next step on.
            for (int c = 0; c < channels; ++c)
            {
                sumOut[c] += slot[c];
                sumIn[c] -= slot[c];
            }
        }
    }

    // The column pass reads what the row pass wrote, and the two together spread the blur in both
    // directions. One stack serves all lines, as blurLine fills the slots it uses before reading
    // them.
    template <int channels>
    void blurImage (juce::Image::BitmapData& pixels, int radius)
    {
        // Sized for the largest radius: 509, 1527 or 2036 bytes.
        std::array<juce::uint8, (2 * maxRadius + 1) * channels> stack;

        for (int y = 0; y < pixels.height; ++y)
            blurLine<channels> (pixels.getLinePointer (y), pixels.width, pixels.pixelStride, radius, stack.data());

        for (int x = 0; x < pixels.width; ++x)
            blurLine<channels> (pixels.getPixelPointer (x, 0), pixels.height, pixels.lineStride, radius, stack.data());
    }
}

void stackBlur (juce::Image& image, int radius)
{
    // A radius below 1 or an empty image leaves the pixels as they are.
    if (radius < 1 || ! image.isValid() || image.getWidth() < 1 || image.getHeight() < 1)
        return;

    // Keeps the radius inside the tables and the window inside the stack of blurImage.
    radius = juce::jmin (radius, maxRadius);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    // Premultiplied ARGB: all four channels are blurred alike, which keeps the premultiplication.
    switch (image.getFormat())
    {
        case juce::Image::SingleChannel: blurImage<1> (pixels, radius); break;
        case juce::Image::RGB:           blurImage<3> (pixels, radius); break;
        case juce::Image::ARGB:          blurImage<4> (pixels, radius); break;
        case juce::Image::UnknownFormat: break;
    }
}
