#pragma once

#include "OstGlobalLNF.h"

namespace OstDialog
{
/** The look-and-feel of call-out boxes that show only their content: no arrow, frame or margin. */
class TransparentCalloutLaf : public OstGlobalLNF
{
public:
    TransparentCalloutLaf() = default;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }

    /** The one instance, made on first use and destroyed when the library unloads. */
    static TransparentCalloutLaf& getInstance();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentCalloutLaf)
};
}
