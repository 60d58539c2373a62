/*
 * Puts a plug-in's editor into a non-resizable desktop window and keeps the window fitted to it. A
 * plain content component sits between the two, and the window listens to the editor, so a resize
 * made by the plug-in changes the content size in turn. Questions about where the view is and
 * whether it has drawn go to EmbeddedView and ScreenCapture, which ask the X server.
 */
#include "EditorWindow.h"

#include "EmbeddedView.h"
#include "ScreenCapture.h"

namespace
{
    const juce::Colour hostBackground { 0xff303030 };
}

EditorWindow::EditorWindow (std::unique_ptr<juce::AudioProcessorEditor> editorToShow, juce::Point<int> topLeft)
    : juce::DocumentWindow ("Torvel", hostBackground, juce::DocumentWindow::closeButton, true),
      editor (std::move (editorToShow))
{
    jassert (editor != nullptr);

    content.setSize (editor->getWidth(), editor->getHeight());
    content.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    editor->addComponentListener (this);

    setUsingNativeTitleBar (true);
    setResizable (false, false);
    // The content is a member, so the window must not delete it; true sizes the window around it.
    setContentNonOwned (&content, true);
    setTopLeftPosition (topLeft);
    setVisible (true);
    toFront (true);
}

EditorWindow::~EditorWindow()
{
    // The listener goes first, then the content is detached while both still exist: members are
    // destroyed before the base window that would otherwise still point at the content.
    editor->removeComponentListener (this);
    clearContentComponent();
    content.removeAllChildren();
    editor.reset();
}

juce::Rectangle<int> EditorWindow::getEditorScreenBounds() const
{
    const auto onScreen = EmbeddedView::screenPosition (*editor);
    // The local bounds start at 0,0, so a 400x300 editor at 120,80 gives 120,80,400,300. Without
    // an answer from X, the framework's own position stands in.
    return editor->getLocalBounds() + (onScreen.has_value() ? *onScreen : editor->getScreenPosition());
}

bool EditorWindow::isEditorShowing() const
{
    return getPeer() != nullptr && editor->isShowing() && EmbeddedView::isMapped (*editor);
}

bool EditorWindow::isEditorPainted() const
{
    return isEditorShowing() && ScreenCapture::hasContent (ScreenCapture::grab (getEditorScreenBounds()));
}

void EditorWindow::closeButtonPressed()
{
    if (onCloseButton != nullptr)
        onCloseButton();
}

void EditorWindow::giveKeyboardToEditor()
{
    EmbeddedView::giveKeyboardFocus (*editor);
}

void EditorWindow::activeWindowStatusChanged()
{
    if (isActiveWindow())
        giveKeyboardToEditor();
}

void EditorWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // The plug-in asked for another size: the window follows, as a host's editor window does.
    if (wasResized)
        setContentComponentSize (editor->getWidth(), editor->getHeight());
}
