/*
 * Paints components into images, compares images pixel by pixel and writes them as PNG files. For
 * the gallery, a component is painted at 1x and 2x, and both pictures go into a folder that an
 * environment variable can override.
 */
#include "Snapshot.h"

namespace TestSupport
{
juce::Image snapshot (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid() || ! file.getParentDirectory().createDirectory())
        return false;

    // A juce::FileOutputStream on an existing file starts at its end, so without the deletion the
    // new PNG would land behind the old one.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}

juce::File galleryFolder()
{
    // scripts/gallery.sh points this at docs/ui; a plain test run writes into the build tree.
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("TORVEL_GALLERY_DIR", {});
    return chosen.isNotEmpty() ? juce::File (chosen) : juce::File (TORVEL_GALLERY_DIR);
}

bool writeGalleryPictures (juce::Component& component, const juce::String& name)
{
    // When the 1x picture cannot be written, the 2x one is not tried.
    return writePng (snapshot (component, 1.0f), galleryFolder().getChildFile (name + ".png"))
        && writePng (snapshot (component, 2.0f), galleryFolder().getChildFile (name + "@2x.png"));
}
}
