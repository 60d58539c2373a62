#include "DrawingPrimitives.h"
#include "FrameworkLifetime.h"

#include <map>
#include <tuple>

namespace
{
    constexpr int minBlurRadius = 2;
    constexpr int maxBlurRadius = 254;

    // Width, height, corner radius in hundredths of a pixel, blur radius, ARGB colour.
    using ShadowKey = std::tuple<juce::int32, juce::int32, juce::int32, juce::int32, juce::int32>;

    // Entries live until the framework shuts down: a panel size that shows once tends to show again.
    struct ShadowImages
    {
        std::map<ShadowKey, juce::Image> images;
    };

    std::map<ShadowKey, juce::Image>& shadowImages()
    {
        return FrameworkLifetime<ShadowImages>::get().images;
    }
}

int shadowImageMargin (int radius)
{
    return 2 * juce::jmax (radius, minBlurRadius) + 6;
}

juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int radius)
{
    const auto w = juce::jmax (width, 1);
    const auto h = juce::jmax (height, 1);
    const auto margin = shadowImageMargin (radius);

    juce::Image image (juce::Image::ARGB, w + 2 * margin, h + 2 * margin, true, juce::NativeImageType());

    {
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) margin, (float) margin, (float) w, (float) h, cornerRadius);
    }

    if (image.isValid() && image.getWidth() > 0 && image.getHeight() > 0)
        stackBlur (image, juce::jlimit (minBlurRadius, maxBlurRadius, radius));

    return image;
}

const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int radius)
{
    // Message thread only, like every paint call: two editors open at once share the images without
    // a lock because they run on the same thread.
    const auto w = juce::jmax (width, 1);
    const auto h = juce::jmax (height, 1);
    const auto blur = juce::jmax (radius, minBlurRadius);
    const ShadowKey key { w, h, juce::roundToInt (cornerRadius * 100.0f), blur, (juce::int32) colour.getARGB() };

    auto& images = shadowImages();
    const auto found = images.find (key);

    if (found != images.end())
        return found->second;

    return images.emplace (key, makeShadowImage (w, h, cornerRadius, colour, blur)).first->second;
}
