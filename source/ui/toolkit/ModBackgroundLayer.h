#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A full-size layer that draws the Vintage artwork over the editor's background at an adjustable
    opacity, and cross-fades it with a smoothstep curve over 250 ms when the compressor mode changes.
    The artwork is drawn at half scale, so a 1664 x 960 image fills the 832 x 480 editor. Message
    thread only.
*/
class ModBackgroundLayer : public juce::Component,
                           private juce::Timer
{
public:
    ModBackgroundLayer() = default;
    ~ModBackgroundLayer() override;

    /** Keeps the image, releasing the previous one. Repaints. */
    void setImage (juce::Image newImage);
    /** The opacity at once (clamped 0..1), ending any fade. Repaints. */
    void setLevel (float newLevel);
    float getLevel() const noexcept { return level; }
    /** Eases the opacity to 1 (on) or 0 (off) over 250 ms from where it is; nothing when it is there. */
    void fadeTo (bool on);

    void paint (juce::Graphics&) override;

protected:
    /** The clock of the fade: the framework's millisecond counter. */
    virtual juce::uint32 currentTimeMs() const;

private:
    void timerCallback() override;

    juce::Image image;
    juce::Image halfSizeCopy;
    float level = 0.0f;
    float levelFrom = 0.0f;
    float levelTo = 0.0f;
    juce::uint32 fadeStartMs = 0;
    int fadeDurationMs = 50;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModBackgroundLayer)
};
