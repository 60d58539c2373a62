/*
 * Runs timed fades of one content component and of a darkening level that sibling hosts pass
 * between them. present and dismiss first settle which host owns the darkening, then store the
 * starting values and time; timerCallback computes each frame from the elapsed time, so late ticks
 * do not stretch the fade. A closing fade ends by handing control to the stored function, after
 * which the host may no longer exist.
 */
#include "ModalTransitionHost.h"

#include "Easing.h"

#include <utility>

namespace Ostrel::ui
{
namespace
{
    constexpr double fadeMs = 250.0;
    constexpr int fadeTickMs = 16;
    constexpr float maxDimAlpha = 0.55f;

    // Visits the other hosts under the same parent in z-order until the visitor returns true.
    // Without a parent nothing is visited, so a host has to be added to its parent before present
    // for the handover to happen. The child count is read once, so visitors must not add or remove
    // children.
    template <typename Visitor>
    void forEachSiblingHost (juce::Component& self, bool topmostFirst, Visitor&& visit)
    {
        auto* parent = self.getParentComponent();

        if (parent == nullptr)
            return;

        const auto count = parent->getNumChildComponents();

        for (int i = 0; i < count; ++i)
        {
            auto* child = parent->getChildComponent (topmostFirst ? count - 1 - i : i);

            if (auto* host = dynamic_cast<ModalTransitionHost*> (child); host != nullptr && host != &self)
                if (visit (*host))
                    return;
        }
    }
}

ModalTransitionHost::ModalTransitionHost (juce::Component* contentToOwn)
    : content (contentToOwn)
{
    setOpaque (false);
    setMouseClickGrabsKeyboardFocus (false);
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        content->setAlpha (0.0f);
    }
}

ModalTransitionHost::~ModalTransitionHost()
{
    stopTimer();
    // The look-and-feel set on a dialog host belongs to its content, which goes next.
    setLookAndFeel (nullptr);
    onFinished = nullptr;
    content.reset();
}

void ModalTransitionHost::present()
{
    forEachSiblingHost (*this, false, [this] (ModalTransitionHost& other)
    {
        if (other.ownsDim)
        {
            // Starting from the other host's level avoids a flash: if it stood at 1, this host's
            // level stays at 1 throughout its fade-in.
            dimFrom = other.dim;
            other.ownsDim = false;
            other.repaint();
        }

        return false;
    });

    dim = dimFrom;
    startMs = millisecondCounterHiRes();
    startTimer (fadeTickMs);
}

void ModalTransitionHost::dismiss (std::function<void()> whenFinished)
{
    if (closing)
        return;

    closing = true;
    onFinished = std::move (whenFinished);
    // A dismissal in the middle of the fade-in continues from the current alpha, say 0.4, instead
    // of jumping to 1 first.
    alphaFrom = content != nullptr ? content->getAlpha() : 0.0f;
    dimFrom = dim;

    if (ownsDim)
    {
        forEachSiblingHost (*this, true, [this] (ModalTransitionHost& other)
        {
            // Hosts that are closing themselves are passed over. If no open sibling is left, this
            // host keeps the darkening and fades it out with its content.
            if (other.closing)
                return false;

            other.takeOverDim (dim);
            ownsDim = false;
            return true;
        });
    }

    // The content takes no more input while it fades, yet the host stays in place and goes on
    // catching clicks.
    if (content != nullptr)
        content->setEnabled (false);

    startMs = millisecondCounterHiRes();
    startTimer (fadeTickMs);
}

void ModalTransitionHost::takeOverDim (float level)
{
    ownsDim = true;
    dim = dimFrom = level;
    repaint();
}

double ModalTransitionHost::millisecondCounterHiRes() const
{
    return juce::Time::getMillisecondCounterHiRes();
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (! ownsDim)
        return;

    // Full darkening gives 1 x 0.55 x 255 = 140.25, painted as alpha 140.
    const auto alpha = juce::jlimit (0, 255, juce::roundToInt (dim * maxDimAlpha * 255.0f));
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) alpha));
}

void ModalTransitionHost::timerCallback()
{
    // Limiting to 1 makes the last tick, however late, land exactly on the end values.
    const auto t = (float) juce::jlimit (0.0, 1.0, (millisecondCounterHiRes() - startMs) / fadeMs);
    const auto e = smoothstep (t);

    if (content != nullptr)
        content->setAlpha (closing ? (1.0f - e) * alphaFrom : e);

    // With dimFrom 0.5 and e 0.5, an opening host is at 0.75 and a closing one at 0.25.
    dim = closing ? (1.0f - e) * dimFrom : dimFrom + (1.0f - dimFrom) * e;
    repaint();

    if (t < 1.0f)
        return;

    stopTimer();

    if (closing)
    {
        // The function may delete this host: nothing of it is touched after the call.
        auto finished = std::exchange (onFinished, nullptr);

        if (finished)
            finished();
    }
}
}
