#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TorvelAudioProcessorEditor;

namespace OstDialog
{
/** Turns single key presses on the editor into editor commands: I, A, B, C, P and M (either case,
    whatever modifiers are held) and Shift with the right or left arrow. It declines, leaving the key
    to the framework, while any text is being typed (a focused text editor, or a caption label being
    edited), while the user has switched shortcuts off, and once the editor is gone. Message thread.
*/
class InfoKeyListener : public juce::KeyListener
{
public:
    explicit InfoKeyListener (TorvelAudioProcessorEditor& editor);

    /** True when the key became a command (and is consumed). */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** The command a key stands for, or 0 for none. */
    static int commandForKey (const juce::KeyPress& key);

private:
    bool isTextBeingTyped() const;

    juce::Component::SafePointer<TorvelAudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
};

std::unique_ptr<InfoKeyListener> makeInfoKeyListener (TorvelAudioProcessorEditor& editor);
}
