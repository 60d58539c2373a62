/*
 * Reads three font files from one folder and hands them out at the height asked for. A file that
 * cannot be read leaves a null typeface, which isValid reports.
 */
#include "ArtworkTypefaces.h"

ArtworkTypefaces::ArtworkTypefaces (const juce::File& fontFolder)
    : mediumFace (load (fontFolder.getChildFile ("MontserratMedium.ttf"))),
      boldFace (load (fontFolder.getChildFile ("MontserratBold.ttf"))),
      jostFace (load (fontFolder.getChildFile ("JostBlack.ttf")))
{
}

bool ArtworkTypefaces::isValid() const
{
    return mediumFace != nullptr && boldFace != nullptr && jostFace != nullptr;
}

juce::Typeface::Ptr ArtworkTypefaces::load (const juce::File& file)
{
    juce::MemoryBlock data;

    // An empty file can load without an error, so the size is tested too.
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

juce::Font ArtworkTypefaces::make (const juce::Typeface::Ptr& face, float height)
{
    return juce::Font (face).withHeight (height);
}
