#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TestSupport
{
/** Paints the component headless at the scale (1 or 2 for the gallery). */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

/** True when both images have the same size and the same pixels. */
bool imagesEqual (const juce::Image& a, const juce::Image& b);

/** Writes the image as PNG, creating the folder; false on failure. */
bool writePng (const juce::Image& image, const juce::File& file);

/** Where gallery pictures go: $TORVEL_GALLERY_DIR (docs/ui through scripts/gallery.sh), else the build tree. */
juce::File galleryFolder();

/** Writes "<name>.png" at 1x and "<name>@2x.png" at 2x into the gallery folder. */
bool writeGalleryPictures (juce::Component& component, const juce::String& name);
}
