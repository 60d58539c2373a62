/*
 * Stores a parameter's index as a property on its control, then recovers it from a point on the
 * gesture shield. Tagging must come first, because the lookup reads only that property, climbing
 * from the component hit towards the editor. A separate test of modifiers and buttons recognises
 * the gesture itself.
 */
#include "AaxAutomation.h"

#include "LiveInputState.h"

namespace ostAaxAutomation
{
namespace
{
    bool isInsideTextEditor (juce::Component* component, const juce::Component& editor)
    {
        for (auto* c = component; c != nullptr && c != &editor; c = c->getParentComponent())
            if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
                return true;

        return false;
    }

    // Checks the tag again at lookup: with 10 parameters, tag 10 gives -1.
    int automatableIndex (const juce::var& tag, juce::AudioProcessor& processor)
    {
        const auto index = (int) tag;
        const auto& parameters = processor.getParameters();

        // Compared unsigned, so a negative tag is out of range too.
        if ((unsigned int) index < (unsigned int) parameters.size() && parameters[index]->isAutomatable())
            return index;

        return -1;
    }
}

const juce::Identifier& parameterProperty()
{
    static const juce::Identifier key ("ostAaxAutomationParameter");
    return key;
}

void tagControlForParameter (juce::Component& control, juce::AudioProcessorValueTreeState& tree,
                             const juce::String& parameterId)
{
    if (tree.processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return;

    // Removed before the lookup, so retagging with an unknown or non-automatable id leaves no
    // stale index.
    control.getProperties().remove (parameterProperty());

    if (auto* parameter = tree.getParameter (parameterId); parameter != nullptr && parameter->isAutomatable())
        control.getProperties().set (parameterProperty(), parameter->getParameterIndex());
}

bool isAutomationGesture()
{
    return isAutomationGesture (LiveInputState::now());
}

bool isAutomationGesture (const LiveInputState& state)
{
    return state.control && state.super && ! state.shift && ! state.rightButton && ! state.middleButton;
}

std::pair<bool, int> findParameterAt (Editor::GestureShield& shield, juce::Point<int> point)
{
    // The shield answers no while it looks, so the search finds the control beneath it.
    const juce::ScopedValueSetter<bool> searching (shield.inHitTest, true);

    auto& editor = shield.getOwner();
    // The point arrives in the shield's coordinates and must be converted to the editor's.
    auto* hit = editor.getComponentAt (editor.getLocalPoint (&shield, point));
    const std::pair<bool, int> notFound { false, -1 };

    if (hit == nullptr || isInsideTextEditor (hit, editor))
        return notFound;

    for (auto* c = hit; c != nullptr; c = c->getParentComponent())
    {
        // Tested before the tag, so a disabled control is not found even when tagged.
        if (c == &editor || ! c->isEnabled())
            return notFound;

        // The nearest tag wins, so a click on a control's child part resolves to the control. {
        // true, -1 } means a tagged control without an automatable parameter.
        if (const auto* tag = c->getProperties().getVarPointer (parameterProperty()))
            return { true, automatableIndex (*tag, editor.processor) };
    }

    return notFound;
}
}
