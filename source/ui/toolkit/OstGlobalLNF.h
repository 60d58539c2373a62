#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The base look-and-feel of the interface: the framework's V4 look with every font mapped to one of
    the four embedded typefaces. The framework asks only its default look-and-feel for typefaces, and
    none of ours is installed as the default, so the system's own text takes its typeface from the
    font makers (Fonts.h); this mapping covers whatever the framework draws with fonts of its own.
*/
class OstGlobalLNF : public juce::LookAndFeel_V4
{
public:
    OstGlobalLNF() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstGlobalLNF)
};
