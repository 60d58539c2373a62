#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** A desktop window around a hosted plug-in's editor, as a DAW opens one when the user asks for the
    plug-in's view. The editor keeps the size the plug-in gives it: it sits at the top left of the
    window's content, whatever size a window manager gives the window itself.
*/
class EditorWindow : public juce::DocumentWindow,
                     private juce::ComponentListener
{
public:
    /** Takes ownership of the editor (from the instance's createEditorIfNeeded) and shows it with
        the window's top left at the given screen position. */
    EditorWindow (std::unique_ptr<juce::AudioProcessorEditor> editor, juce::Point<int> topLeft);

    /** Deletes the editor, which closes the plug-in's view. */
    ~EditorWindow() override;

    juce::AudioProcessorEditor& getEditor() const noexcept { return *editor; }

    /** The editor's area in screen coordinates, as the X server has it right now. */
    juce::Rectangle<int> getEditorScreenBounds() const;

    /** True once the editor is on screen and the plug-in's view is mapped inside it. */
    bool isEditorShowing() const;

    /** True once, moreover, the screen shows something the plug-in drew there: a screen picture
        taken now shows the editor. */
    bool isEditorPainted() const;

    /** Hands the keyboard to the plug-in's view, as the window does whenever it becomes the active
        one; needed once more when the view appears after the window became active. */
    void giveKeyboardToEditor();

    /** Called when the user presses the window's close button. */
    std::function<void()> onCloseButton;

    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Component content;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorWindow)
};
