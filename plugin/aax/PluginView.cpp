/*
 * Hosts the processor's editor in a component that follows its size, and passes mouse events on it
 * to the host. The three mouse handlers feed one function, which goes from component to parameter
 * index, to id, to host callback. Without an editor the view stays empty and sends nothing.
 */
#include "PluginView.h"

namespace Ostrel::aax
{
PluginView::PluginView (PluginInstance& pluginToShow, const OstAaxViewContainer& hostContainer)
    : plugin (pluginToShow), container (hostContainer)
{
    setOpaque (true);
    editor.reset (plugin.getProcessor().createEditorIfNeeded());

    if (editor == nullptr)
        return;

    addAndMakeVisible (*editor);
    setSize (editor->getWidth(), editor->getHeight());
    // With true, the listener also hears events on nested children, which is where clicks on the
    // editor's controls land.
    editor->addMouseListener (this, true);
}

PluginView::~PluginView()
{
    if (editor == nullptr)
        return;

    // Menus go first, as they may belong to the editor's controls. The listener is removed and the
    // processor told while the editor still exists; only then is it deleted.
    juce::PopupMenu::dismissAllActiveMenus();
    editor->removeMouseListener (this);
    plugin.getProcessor().editorBeingDeleted (editor.get());
    editor.reset();

    if (isOnDesktop())
        removeFromDesktop();
}

void PluginView::attachTo (uintptr_t parentWindow)
{
    setVisible (true);
    addToDesktop (0, reinterpret_cast<void*> (parentWindow));
}

void PluginView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void PluginView::childBoundsChanged (juce::Component* child)
{
    if (child != nullptr && child == editor.get())
        setSize (editor->getWidth(), editor->getHeight());
}

void PluginView::mouseDown (const juce::MouseEvent& e) { tellHost (e, container.handleParameterMouseDown); }
void PluginView::mouseDrag (const juce::MouseEvent& e) { tellHost (e, container.handleParameterMouseDrag); }
void PluginView::mouseUp (const juce::MouseEvent& e)   { tellHost (e, container.handleParameterMouseUp); }

void PluginView::tellHost (const juce::MouseEvent& e, ParameterMouseHandler handler)
{
    if (editor == nullptr || e.eventComponent == nullptr)
        return;

    // The framework's default answer is -1, which the range check below drops. The index can be
    // used in the directory unchanged, because that lists the processor's parameters first, in the
    // same order.
    const auto index = editor->getControlParameterIndex (*e.eventComponent);

    // Only the processor's own parameters have controls; the wrapper's bypass has none.
    if (! juce::isPositiveAndBelow (index, plugin.getProcessor().getParameters().size()))
        return;

    if (const auto* id = plugin.getParameters().getId (index))
        handler (container.context, id, container.getModifiers (container.context));
}
}
