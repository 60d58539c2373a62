#include "PanelImageCache.h"
#include "FrameworkLifetime.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace
{
    // How far a transformed edge may lie from a device pixel boundary and still count as on it: room
    // for the float rounding of the transform, far below what an 8-bit pixel shows.
    constexpr float gridTolerance = 1.0f / 1024.0f;

    // Wider or taller panels are drawn layer by layer rather than held for the whole process in an
    // image of 64 MB or more.
    constexpr int maxCachedSide = 4096;

    // The software renderer keeps its transform to itself; a class derived from it may name the state
    // stack that holds it, and read the transform through that member pointer.
    struct SoftwareRendererTransform : juce::LowLevelGraphicsSoftwareRenderer
    {
        static juce::AffineTransform of (juce::LowLevelGraphicsSoftwareRenderer& renderer)
        {
            return (renderer.*&SoftwareRendererTransform::stack)->transform.getTransform();
        }
    };

    // Where a panel lands: the context's user-to-device transform and the panel's device pixels.
    struct DevicePlacement
    {
        juce::AffineTransform userToDevice;
        juce::Rectangle<int> area;
    };

    bool isOnPixelBoundary (float position)
    {
        return std::abs (position - std::round (position)) <= gridTolerance;
    }

    std::optional<DevicePlacement> findDevicePlacement (juce::Graphics& g, juce::Rectangle<float> panel)
    {
        auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

        if (renderer == nullptr)
            return {};

        const auto transform = SoftwareRendererTransform::of (*renderer);
        const auto scale = transform.mat00;

        if (transform.mat01 != 0.0f || transform.mat10 != 0.0f || transform.mat11 != scale || ! (scale > 0.0f))
            return {};

        const auto device = panel.transformedBy (transform);

        for (const auto edge : { device.getX(), device.getY(), device.getRight(), device.getBottom() })
            if (! isOnPixelBoundary (edge))
                return {};

        const auto area = juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (device.getX()),
                                                                    juce::roundToInt (device.getY()),
                                                                    juce::roundToInt (device.getRight()),
                                                                    juce::roundToInt (device.getBottom()));

        if (area.isEmpty() || area.getWidth() > maxCachedSide || area.getHeight() > maxCachedSide)
            return {};

        return DevicePlacement { transform, area };
    }

    juce::int32 bitsOf (float value)
    {
        juce::int32 bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    juce::int32 bitsOf (juce::Colour colour) { return (juce::int32) colour.getARGB(); }

    // The shadow images sit at whole user pixels, rounded with halves to even: a panel moved by an even
    // number of user pixels has its shadows moved by exactly as much, by an odd number not always.
    float positionWithinTwoPixels (float position) { return position - 2.0f * std::floor (position * 0.5f); }

    // Device size, device scale, position within two user pixels, then every field of the style in
    // its order, floats by their bits.
    using PanelImageKey = std::array<juce::int32, 20>;

    PanelImageKey makeKey (const DevicePlacement& placement, juce::Rectangle<float> panel, const PanelShadowStyle& style)
    {
        return { placement.area.getWidth(), placement.area.getHeight(), bitsOf (placement.userToDevice.mat00),
                 bitsOf (positionWithinTwoPixels (panel.getX())), bitsOf (positionWithinTwoPixels (panel.getY())),
                 bitsOf (style.shadowColour1), style.shadowRadius1, bitsOf (style.shadowSpread1), bitsOf (style.shadowOffsetY1),
                 bitsOf (style.shadowColour2), style.shadowRadius2, bitsOf (style.shadowSpread2), bitsOf (style.shadowOffsetY2),
                 bitsOf (style.fillTop), bitsOf (style.fillBottom), bitsOf (style.outlineColour),
                 bitsOf (style.sheenColour), bitsOf (style.shadeColour),
                 bitsOf (style.cornerRadius), bitsOf (style.outlineWidth) };
    }

    // Kept until the framework shuts down, like the shadow images, and no entry is removed before:
    // panel sizes come from the layout (the editor's panels, the dialogs and the preset menu, whose
    // heights follow their message and their row count), each once per device scale in use, and an
    // image is 4 bytes a device pixel (the developer panel's 576 x 328: 0.76 MB at 1x, 3 MB at 2x).
    struct PanelImages
    {
        std::map<PanelImageKey, juce::Image> images;
    };

    std::map<PanelImageKey, juce::Image>& panelImages()
    {
        return FrameworkLifetime<PanelImages>::get().images;
    }

    juce::Image makePanelImage (const DevicePlacement& placement, juce::Rectangle<float> panel, const PanelShadowStyle& style)
    {
        const auto& area = placement.area;
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());

        juce::Graphics g (image);
        // The device's own transform, moved by whole device pixels: each layer meets the same pixel
        // grid here as on the device. The brush of a fresh context is opaque black, which is also the
        // brush every user of drawPanelWithShadow leaves for the shadow layers to show through.
        g.addTransform (placement.userToDevice.translated ((float) -area.getX(), (float) -area.getY()));
        drawPanelLayers (g, panel, style);
        return image;
    }

    // Message thread only, like every paint call: two editors open at once share the images without
    // a lock because they paint on the same thread.
    const juce::Image& findOrMakePanelImage (const DevicePlacement& placement, juce::Rectangle<float> panel,
                                             const PanelShadowStyle& style)
    {
        const auto key = makeKey (placement, panel, style);
        auto& images = panelImages();
        const auto found = images.find (key);

        if (found != images.end())
            return found->second;

        return images.emplace (key, makePanelImage (placement, panel, style)).first->second;
    }
}

const juce::Image* getCachedPanelImage (juce::Graphics& g, juce::Rectangle<float> panel, const PanelShadowStyle& style)
{
    const auto placement = findDevicePlacement (g, panel);
    return placement ? &findOrMakePanelImage (*placement, panel, style) : nullptr;
}

bool drawCachedPanel (juce::Graphics& g, juce::Rectangle<float> panel, const PanelShadowStyle& style)
{
    const auto placement = findDevicePlacement (g, panel);

    if (! placement)
        return false;

    const auto& image = findOrMakePanelImage (*placement, panel, style);
    const juce::Graphics::ScopedSaveState savedState (g);

    // The image carries the panel's alpha, shadows included, so it is drawn at full opacity. It maps
    // one to one onto device pixels: low quality makes the renderer blit it also where float rounding
    // leaves its translation a hair short of the pixel, which it would otherwise resample in place.
    g.setColour (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::translation (placement->area.getPosition().toFloat())
                                       .followedBy (placement->userToDevice.inverted()));
    return true;
}
