/*
 * Hosts a dialog's content in a fading layer, keeps it centred and turns Escape and Return into
 * results 0 and 1 for a callback. Delivering a result does not itself close the host.
 */
#include "EmbeddedDialogHost.h"

namespace OstDialog
{
namespace
{
    constexpr int fallbackContentWidth = 640;
    constexpr int fallbackContentHeight = 384;
}

EmbeddedDialogHost::EmbeddedDialogHost (OstModalContent* content, std::function<void (int)> onResult)
    : ModalTransitionHost (content),
      modalContent (content),
      resultCallback (std::move (onResult))
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);

    if (modalContent != nullptr)
        modalContent->setVisible (true);

    setWantsKeyboardFocus (true);
}

void EmbeddedDialogHost::setResultCallback (std::function<void (int)> onResult)
{
    resultCallback = std::move (onResult);
}

void EmbeddedDialogHost::resized()
{
    auto* content = getContent();

    if (content == nullptr)
        return;

    // Width and height fall back separately. In a 1000 x 700 host a 640 x 384 content lands at
    // (180, 158); in a host smaller than the content the position turns negative and the overflow
    // is shared by both sides.
    const auto w = content->getWidth() > 0 ? content->getWidth() : fallbackContentWidth;
    const auto h = content->getHeight() > 0 ? content->getHeight() : fallbackContentHeight;
    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

void EmbeddedDialogHost::deliverResult (int result) const
{
    // A copy, so the call is safe whatever the callback does to this host.
    if (auto callback = resultCallback)
        callback (result);
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // Checked first, so that a key pressed during the closing fade cannot deliver another result.
    if (isClosing())
        return true;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        deliverResult (0);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        if (modalContent == nullptr)
            return false;

        // Returning false leaves the key unhandled, so it can travel on to other components.
        if (! modalContent->acceptsReturnKey (key) && ! key.getModifiers().isCtrlDown())
            return false;

        deliverResult (1);
        return true;
    }

    return false;
}
}
