/*
 * Passes the framework's typeface requests on to resolveTypeface.
 */
#include "OstGlobalLNF.h"

#include "Fonts.h"

juce::Typeface::Ptr OstGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    return resolveTypeface (font);
}
