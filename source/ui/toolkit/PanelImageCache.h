#pragma once

#include "DrawingPrimitives.h"

/** Whole standard panels composed once into an image and afterwards only drawn: a repaint of an
    unchanged panel then costs one image draw instead of two masked shadow fills, three gradient fills
    and a stroke.

    An image holds what drawPanelLayers paints into a transparent context of the panel's size in device
    pixels, at the device scale of the context that asked. It is kept in a process-wide cache, keyed by
    that size, the scale, every field of the style and where the panel sits within two user pixels,
    and lives until the framework shuts down (see FrameworkLifetime). Only contexts that lay an image
    pixel for pixel onto their device take one: the framework's software renderer with a transform of
    a uniform scale and a translation that puts the panel's edges on device pixels. Message thread
    only, like every paint call.
*/

/** The composed image of the panel for this context, made on the first request; nullptr when the
    context cannot take it pixel for pixel (another renderer, a rotation, a flip, an unequal scale,
    edges between device pixels, or less than a device pixel of panel). The pointer stays valid until
    the framework shuts down. */
const juce::Image* getCachedPanelImage (juce::Graphics& g, juce::Rectangle<float> panel, const PanelShadowStyle& style);

/** Draws the panel from its composed image onto the device pixels it covers, inside the context's
    clip; false, with nothing drawn, where getCachedPanelImage gives none. */
bool drawCachedPanel (juce::Graphics& g, juce::Rectangle<float> panel, const PanelShadowStyle& style);
