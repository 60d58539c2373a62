/*
 * Covers the editor with a shield under the AAX wrapper so that an automation click reaches the
 * host instead of the control. hitTest decides whether the shield takes the press, mouseDown then
 * stores the parameter index, and getControlParameterIndex hands that index out when asked about
 * the shield. As a listener on the editor, the shield follows its size and child order.
 */
#include "AaxAutomationEditor.h"

#include "AaxAutomation.h"
#include "LiveInputState.h"

namespace ostAaxAutomation
{
Editor::Editor (juce::AudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
{
    if (processorToEdit.wrapperType == juce::AudioProcessor::wrapperType_AAX)
        shield = std::make_unique<GestureShield> (*this);
}

Editor::~Editor()
{
    shield.reset();
}

int Editor::getControlParameterIndex (juce::Component& component)
{
    if (shield != nullptr && &component == shield.get())
        return shield->getRememberedIndex();

    return -1;
}

//==============================================================================
Editor::GestureShield::GestureShield (Editor& editorToCover) : owner (&editorToCover)
{
    setMouseClickGrabsKeyboardFocus (false);
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);

    owner->addAndMakeVisible (this);
    setBounds (owner->getLocalBounds());
    owner->addComponentListener (this);
}

Editor::GestureShield::~GestureShield()
{
    owner->removeComponentListener (this);
}

bool Editor::GestureShield::hitTest (int x, int y)
{
    // While this flag is set the shield counts as not hit, so a component lookup at the point
    // reaches what lies beneath it.
    if (inHitTest)
        return false;

    const auto live = LiveInputState::now();

    if (! live.leftButton || ! isAutomationGesture (live))
        return false;

    // A dialog or menu over the editor keeps its clicks.
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;

    return findParameterAt (*this, { x, y }).first;
}

void Editor::GestureShield::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first, so a press that finds nothing cannot report the index of an earlier one.
    rememberedIndex = -1;

    if (isAutomationGesture() && e.mods.isLeftButtonDown() && ! e.mods.isRightButtonDown() && ! e.mods.isMiddleButtonDown())
    {
        const auto [found, index] = findParameterAt (*this, e.getPosition());
        rememberedIndex = found ? index : -1;
    }
}

void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
{
    setBounds (owner->getLocalBounds());
}

void Editor::GestureShield::componentChildrenChanged (juce::Component&)
{
    if (inChildrenChanged)
        return;

    // toFront reorders the children and so triggers this callback again; the flag ends that
    // recursion.
    const juce::ScopedValueSetter<bool> bringingToFront (inChildrenChanged, true);
    toFront (false);
}
}
