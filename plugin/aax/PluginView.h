#pragma once

#include "OstAaxInterface.h"
#include "PluginInstance.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ostrel::aax
{
/** The view of one instance: its processor's editor in a component of the editor's size. Every mouse
    press, drag and release on the editor asks the editor which parameter the component under the
    mouse controls (`getControlParameterIndex`) and, when it names one, passes its id and the host's
    modifier keys to the host's view container, as the AAX wrapper does. Message thread only.
*/
class PluginView : public juce::Component
{
public:
    /** Creates the editor (if the processor has one); the container is copied. */
    PluginView (PluginInstance& plugin, const OstAaxViewContainer& container);
    ~PluginView() override;

    bool hasEditor() const noexcept { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** Shows the view inside the host's native window. */
    void attachTo (uintptr_t parentWindow);

    void paint (juce::Graphics&) override;
    void childBoundsChanged (juce::Component*) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    using ParameterMouseHandler = OstAaxResult (*) (void*, const char*, uint32_t);

    void tellHost (const juce::MouseEvent&, ParameterMouseHandler handler);

    PluginInstance& plugin;
    const OstAaxViewContainer container;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginView)
};
}
