#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A passive container that paints the standard shadowed panel (corner radius 12) behind its
    children: the info, developer and help panels. Clicks on its empty areas stop at the panel.
    Message thread only.
*/
class InfoPanel : public juce::Component
{
public:
    InfoPanel() = default;

    /** True everywhere in its bounds. */
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
