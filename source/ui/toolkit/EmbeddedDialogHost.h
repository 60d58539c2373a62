#pragma once

#include "ModalTransitionHost.h"
#include "OstModalContent.h"

namespace OstDialog
{
/** The host of one in-editor dialog: the fading layer of ModalTransitionHost with the content centred
    in it and the dialog's keys. Escape gives result 0; Return gives 1 when the content accepts it
    or Ctrl is held; once closing, every key is swallowed. Message thread only.
*/
class EmbeddedDialogHost : public Ostrel::ui::ModalTransitionHost
{
public:
    /** Owns the content; the callback receives the results of Escape and Return. */
    EmbeddedDialogHost (OstModalContent* content, std::function<void (int)> onResult);

    void setResultCallback (std::function<void (int)> onResult);

    /** Centres the content at its own size, or at 640 x 384 while it has none. */
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void deliverResult (int result) const;

    OstModalContent* modalContent;
    std::function<void (int)> resultCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};
}
