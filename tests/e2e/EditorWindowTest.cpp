#include "EditorLayout.h"
#include "EmbeddedView.h"
#include "HostedEditor.h"
#include "ScreenCapture.h"

#include <gtest/gtest.h>

namespace
{
    TEST (EditorWindow, OpensAtItsOwnSizeAndTheScreenShowsWhatItDrew)
    {
        HostedEditor editor;
        ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();

        const auto bounds = editor.screenBounds();
        EXPECT_EQ (bounds.getWidth(), EditorLayout::width);
        EXPECT_EQ (bounds.getHeight(), EditorLayout::height);

        const auto picture = editor.grab();
        ASSERT_TRUE (picture.isValid());
        EXPECT_TRUE (ScreenCapture::hasContent (picture));
    }

    TEST (EditorWindow, ItsSizeIsKnownBeforeItIsShownAndItCanGoUnshown)
    {
        HostedEditor host (false);
        ASSERT_TRUE (host.getError().isEmpty()) << host.getError();

        // A host may ask the view for its size, and delete it, without ever attaching it to a window.
        for (int i = 0; i < 3; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (host.getInstance().createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (editor->getWidth(), EditorLayout::width);
            EXPECT_EQ (editor->getHeight(), EditorLayout::height);
        }

        EXPECT_TRUE (host.open()) << host.getError();
    }

    TEST (EditorWindow, HidingAndShowingTheWindowKeepsTheEditorAndItsSize)
    {
        HostedEditor editor;
        ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
        auto& window = *editor.getSession().getWindow();

        for (int i = 0; i < 3; ++i)
        {
            window.setVisible (false);
            ASSERT_TRUE (HostedEditor::waitUntil ([&window] { return ! window.isEditorShowing(); }));

            window.setVisible (true);
            ASSERT_TRUE (HostedEditor::waitUntil ([&window] { return window.isEditorPainted(); })) << "round " << i;
            EXPECT_EQ (editor.screenBounds().getWidth(), EditorLayout::width);
            EXPECT_EQ (editor.screenBounds().getHeight(), EditorLayout::height);
        }
    }

    TEST (EditorWindow, AHostsResizeRequestGetsTheEditorsOwnAnswer)
    {
        HostedEditor editor;
        ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
        auto& hostedEditor = editor.getSession().getWindow()->getEditor();

        const juce::Rectangle<int> asked (EditorLayout::width + 150, EditorLayout::height + 100);
        hostedEditor.setSize (asked.getWidth(), asked.getHeight());

        const auto expected = EditorLayout::resizable ? asked : juce::Rectangle<int> (EditorLayout::width, EditorLayout::height);
        EXPECT_TRUE (HostedEditor::waitUntil ([&] { return EmbeddedView::boundsIn (hostedEditor) == expected; }))
            << "the plug-in's view is " << EmbeddedView::boundsIn (hostedEditor).toString();
    }
}
