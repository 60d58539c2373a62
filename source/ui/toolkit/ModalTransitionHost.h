#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Ostrel::ui
{
/** A transparent layer over its whole parent that darkens it, swallows the clicks meant for the
    components beneath and shows one owned content component in front, fading both in and out over
    250 ms (smoothstep).

    Several hosts may stand over one parent; only one of them paints the darkening at a time and it
    is handed over when a host is presented or dismissed, so the level on screen never jumps.
    Message thread only.
*/
class ModalTransitionHost : public juce::Component,
                            private juce::Timer
{
public:
    /** Takes ownership of the content (may be null), which becomes the only child, at alpha 0. */
    explicit ModalTransitionHost (juce::Component* contentToOwn);
    ~ModalTransitionHost() override;

    /** Starts the fade-in, taking the darkening over from a sibling host that paints it. */
    void present();

    /** Starts the fade-out and calls the function once when it ends; the function may delete the
        host. Ignored, without calling the function, when the host is already closing. */
    void dismiss (std::function<void()> onFinished);

    /** True from the first dismiss on; there is no way back. */
    bool isClosing() const noexcept { return closing; }
    /** Whether this host is the one that paints the darkening. */
    bool ownsDimming() const noexcept { return ownsDim; }
    /** Current darkening level, 0 to 1 (painted as black at up to 55 % alpha). */
    float getDimLevel() const noexcept { return dim; }
    /** True while a fade runs. */
    bool isFading() const noexcept { return isTimerRunning(); }

    juce::Component* getContent() const noexcept { return content.get(); }

    void paint (juce::Graphics&) override;

protected:
    /** The clock of the fades: the framework's high-resolution millisecond counter. */
    virtual double millisecondCounterHiRes() const;

private:
    void timerCallback() override;
    void takeOverDim (float level);

    std::unique_ptr<juce::Component> content;
    std::function<void()> onFinished;
    double startMs = 0.0;
    float alphaFrom = 0.0f;
    float dimFrom = 0.0f;
    float dim = 0.0f;
    bool closing = false;
    bool ownsDim = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};
}
