/*
 * Draws soft shadows by filling a path into a small single-channel mask, blurring the mask and
 * stamping it in the shadow colour. drop does all of this. inner turns the path inside out, clips
 * to it and hands the result to drop, so both share one blur and one way of sizing the mask.
 */
#include "SoftShadow.h"

#include <vector>

namespace
{
    // One box pass along rows (or columns) of a single-channel image, edges clamped.
    void boxPass (juce::Image::BitmapData& data, int radius, bool horizontal)
    {
        const auto length = horizontal ? data.width : data.height;
        const auto lines = horizontal ? data.height : data.width;
        // The pass writes back into the same pixels, so it reads from this copy; otherwise
        // averages already written would feed into later ones.
        std::vector<int> line ((size_t) length);

        for (int l = 0; l < lines; ++l)
        {
            auto at = [&] (int i) -> juce::uint8& { return horizontal ? *data.getPixelPointer (i, l) : *data.getPixelPointer (l, i); };

            for (int i = 0; i < length; ++i)
                line[(size_t) i] = at (i);

            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += line[(size_t) juce::jlimit (0, length - 1, i)];

            const auto window = 2 * radius + 1;

            for (int i = 0; i < length; ++i)
            {
                at (i) = (juce::uint8) (sum / window);
                sum += line[(size_t) juce::jlimit (0, length - 1, i + radius + 1)];
                sum -= line[(size_t) juce::jlimit (0, length - 1, i - radius)];
            }
        }
    }

    // A radius of 52 pixels gives boxes of radius 17, which together reach 51 pixels. The minimum
    // of 1 keeps some blur at tiny radii.
    void blur (juce::Image& mask, float radiusPixels)
    {
        // Three box passes approximate a Gaussian whose reach is about the given radius.
        const auto box = juce::jmax (1, juce::roundToInt (radiusPixels / 3.0f));
        juce::Image::BitmapData data (mask, juce::Image::BitmapData::readWrite);

        for (int pass = 0; pass < 3; ++pass)
        {
            boxPass (data, box, true);
            boxPass (data, box, false);
        }
    }
}

void SoftShadow::drop (juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                       float radius, juce::Point<float> offset, float pixelScale)
{
    // The margin leaves room for the blur to run out. The clip is widened by the same amount, so
    // shapes just outside it still cast their shadow into view, while the mask stays no larger
    // than needed.
    const auto area = path.getBounds().translated (offset.x, offset.y).expanded (radius * 1.5f + 2.0f)
                          .getIntersection (g.getClipBounds().toFloat().expanded (radius * 1.5f + 2.0f))
                          .getSmallestIntegerContainer().toFloat();

    if (area.isEmpty())
        return;

    juce::Image mask (juce::Image::SingleChannel,
                      juce::roundToInt (area.getWidth() * pixelScale),
                      juce::roundToInt (area.getHeight() * pixelScale), true);
    {
        juce::Graphics mg (mask);
        // Moves the offset path so that the area's top left falls on the mask's origin, then
        // scales units to mask pixels. The drawing at the end undoes both.
        mg.addTransform (juce::AffineTransform::translation (offset.x - area.getX(), offset.y - area.getY()).scaled (pixelScale));
        mg.setColour (juce::Colours::white);
        mg.fillPath (path);
    }

    blur (mask, radius * pixelScale);

    g.setColour (colour);
    // The final true uses the mask as a stencil for the current colour instead of drawing it as an
    // image.
    g.drawImageTransformed (mask, juce::AffineTransform::scale (1.0f / pixelScale).translated (area.getX(), area.getY()), true);
}

void SoftShadow::inner (juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                        float radius, juce::Point<float> offset, float pixelScale)
{
    juce::Path surround;
    surround.addRectangle (path.getBounds().expanded (radius * 3.0f + offset.getDistanceFromOrigin() + 4.0f));
    surround.addPath (path);
    // With even-odd filling the path becomes a hole in the rectangle, whichever way it winds. The
    // rectangle's margin keeps its own outer edge too far off to lighten the shadow inside.
    surround.setUsingNonZeroWinding (false);

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (path);
    drop (g, surround, colour, radius, offset, pixelScale);
}
