#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Drawing helpers shared by the panel-like widgets: rounded rectangles with four radii, the stack
    blur, blurred shadow images cached while the framework runs, and the standard shadowed panel.
    Message thread only (they run inside paint calls).
*/

/** A closed path (non-zero winding) of the area with its own radius per corner, each clamped to
    0..min(width, height) / 2; a corner of radius 0 is square. Draws nothing itself. */
juce::Path fillRoundedRectangle (juce::Rectangle<float> area, float topLeft, float topRight,
                                 float bottomLeft, float bottomRight);

/** Fills the area in the current brush with the radii top-left, top-right, bottom-left, bottom-right:
    a plain rectangle when all are 0, the framework's rounded rectangle when all are equal, else the
    path above. */
void fillWithCornerRadii (juce::Graphics& g, juce::Rectangle<float> area, const std::array<float, 4>& radii);

/** Blurs the image in place with the stack blur of the given radius, for single channel, RGB and
    ARGB images alike (premultiplied ARGB: all four channels alike). Radii above 254 blur as 254; a
    radius below 1, or an empty image, leaves the image as it is. */
void stackBlur (juce::Image& image, int radius);

/** A (W + 2M) x (H + 2M) ARGB image, M = shadowImageMargin (radius), holding the W x H rounded
    rectangle in the colour, blurred with the radius clamped to 2..254 (W and H at least 1). */
juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int radius);

/** M, the margin around the shape in a shadow image of this blur radius: 2 x max(radius, 2) + 6. */
int shadowImageMargin (int radius);

/** The process-wide cached shadow image for these values, made on the first request. The reference
    stays valid until the framework shuts down (see FrameworkLifetime). */
const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int radius);

/** Draws one shadow layer of the panel grown by `spread` and moved down by `offset`, through its
    alpha as a mask for the context's current brush. Nothing when the colour is fully transparent. */
void drawShadowLayer (juce::Graphics& g, juce::Rectangle<float> panel, float cornerRadius, juce::Colour colour,
                      int radius, float spread, float offset);

/** How a standard panel looks: two shadow layers, a body gradient, a sheen and a shade band and an
    outline. Copied by value; users change fields of a copy before painting. */
struct PanelShadowStyle
{
    juce::Colour shadowColour1;
    int shadowRadius1 = 52;
    float shadowSpread1 = 8.0f;
    float shadowOffsetY1 = 16.0f;
    juce::Colour shadowColour2;
    int shadowRadius2 = 28;
    float shadowSpread2 = 2.0f;
    float shadowOffsetY2 = 3.0f;
    juce::Colour fillTop;
    juce::Colour fillBottom;
    juce::Colour outlineColour;
    juce::Colour sheenColour;
    juce::Colour shadeColour;
    float cornerRadius = 18.0f;
    float outlineWidth = 1.0f;
};

/** The dark standard panel of dialogs, overlays and the info panel. */
PanelShadowStyle makeDefaultPanelStyle();

/** A panel tinted from a base colour (the preset menu's). */
PanelShadowStyle makeTintedPanelStyle (juce::Colour base);

/** Paints a whole panel, shadows included, inside its own rounded outline. Where the context lays
    images pixel for pixel onto its device, the panel comes from its composed image (PanelImageCache.h),
    which holds the same pixels as drawPanelLayers up to 8-bit rounding; elsewhere it is drawPanelLayers.
    The shadow layers show through the context's brush. Callers paint their panel before setting any
    brush, so it is still the opaque black that a component's paint starts with, which is also the
    brush that the composed images are made with. */
void drawPanelWithShadow (juce::Graphics& g, juce::Rectangle<float> panel, const PanelShadowStyle& style);

/** Paints the panel's layers one after the other straight into the context: both shadow layers through
    the context's current brush, the body, the sheen and shade bands and the outline, all inside the
    panel's rounded outline. */
void drawPanelLayers (juce::Graphics& g, juce::Rectangle<float> panel, const PanelShadowStyle& style);
