#pragma once

#include "AaxAutomationEditor.h"

struct LiveInputState;

/** Tagging controls with their host parameters, and finding the tagged control under the host's
    automation gesture. Message thread only.
*/
namespace ostAaxAutomation
{
/** The component property "ostAaxAutomationParameter": the index of a control's host parameter in
    the processor's parameter list. */
const juce::Identifier& parameterProperty();

/** Under the AAX wrapper, sets the property on the control to the index of the tree's parameter with
    that id when it is automatable, and removes it otherwise; under any other wrapper does nothing. */
void tagControlForParameter (juce::Component& control, juce::AudioProcessorValueTreeState& tree,
                             const juce::String& parameterId);

/** True while the system's live state is the automation gesture: Ctrl and a Super key down, Shift
    up, neither the right nor the middle button down (Alt does not matter). */
bool isAutomationGesture();
bool isAutomationGesture (const LiveInputState& state);

/** The tagged control under the point (in the shield's coordinates): found, with the parameter index,
    or -1 when the tag is out of range or not automatable. Not found over nothing, the editor itself,
    a text editor, a disabled control or an untagged one. */
std::pair<bool, int> findParameterAt (Editor::GestureShield& shield, juce::Point<int> point);
}
