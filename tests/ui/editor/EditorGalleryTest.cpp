/*
 * Drives one editor through its looks in turn and writes pictures at each stop, so every picture
 * depends on the state the earlier steps left behind: both panels are toggled off again before the
 * vintage look, and the bypassed pictures are taken with vintage still on.
 */
#include "EditorTestAccess.h"

#include "processor/ParameterIds.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

// Headless pictures of the editor component itself; the pictures of the real plug-in window in a
// host, with audio running, come from the host program.
TEST (EditorGallery, ClassicVintageAndThePanels)
{
    EditorFixture f;
    auto& a = f.access;

    EXPECT_TRUE (TestSupport::writeGalleryPictures (*f.editor, "editor-classic"));

    f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);
    // A picture taken before the fade has ended would show a half-transparent panel.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.infoPanel().getAlpha() >= 1.0f; }));
    EXPECT_TRUE (TestSupport::writeGalleryPictures (*f.editor, "editor-info-panel"));
    f.editor->handleCommandMessage (TorvelAudioProcessorEditor::cmdToggleInfoPanel);

    a.logoHitArea().triggerClick();
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.helpPanel().isVisible() && a.helpPanel().getAlpha() >= 1.0f; }));
    EXPECT_TRUE (TestSupport::writeGalleryPictures (*f.editor, "editor-help-panel"));
    a.logoHitArea().triggerClick();

    f.setRaw (ParamIds::mode, 1.0f);
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.modeAmount() >= 1.0f; }));
    TestSupport::pumpMessages (300);
    EXPECT_TRUE (TestSupport::writeGalleryPictures (*f.editor, "editor-vintage"));

    f.setRaw (ParamIds::bypass, 1.0f);
    // The dim comes to rest near 0.8 alpha, not 1, so the wait accepts 0.79 and above.
    ASSERT_TRUE (TestSupport::pumpMessagesUntil ([&] { return a.bypassDim().getAlpha() >= 0.79f; }));
    EXPECT_TRUE (TestSupport::writeGalleryPictures (*f.editor, "editor-bypassed"));
}
