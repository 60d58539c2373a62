#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace ostAaxAutomation
{
/** The base of the plug-in's editor, between it and the framework's editor. Under the AAX wrapper it
    covers itself with an invisible GestureShield that answers the host's automation clicks: the
    framework's AAX wrapper asks `getControlParameterIndex` about every mouse press, drag and release,
    and the shield reports the host parameter of the tagged control under a Ctrl + Super click while
    keeping that click away from the control. Under any other wrapper it adds nothing. Message thread.
*/
class Editor : public juce::AudioProcessorEditor
{
public:
    class GestureShield;

    /** Creates the shield only when the processor runs under the AAX wrapper. */
    explicit Editor (juce::AudioProcessor& processor);
    ~Editor() override;

    /** The parameter index remembered by the shield's last mouse-down when asked about the shield;
        -1 for every other component, and always -1 without a shield. */
    int getControlParameterIndex (juce::Component& component) override;

    /** The shield, or null outside the AAX wrapper. */
    GestureShield* getGestureShield() const noexcept { return shield.get(); }

private:
    std::unique_ptr<GestureShield> shield;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

/** The invisible layer over the whole editor. It is transparent to the mouse except while the left
    button and the automation gesture are down over a tagged control (and no modal component is
    showing); it then takes the click, remembers the control's parameter, and swallows the rest of
    the gesture. It keeps itself the editor's size and its topmost child.
*/
class Editor::GestureShield : public juce::Component,
                              private juce::ComponentListener
{
public:
    explicit GestureShield (Editor& editorToCover);
    ~GestureShield() override;

    /** The parameter index found by the last mouse-down on the shield, -1 for none. */
    int getRememberedIndex() const noexcept { return rememberedIndex; }
    Editor& getOwner() const noexcept { return *owner; }

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}

private:
    friend std::pair<bool, int> findParameterAt (GestureShield&, juce::Point<int>);

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged (juce::Component&) override;

    int rememberedIndex = -1;
    Editor* owner;
    bool inHitTest = false;
    bool inChildrenChanged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureShield)
};
}
