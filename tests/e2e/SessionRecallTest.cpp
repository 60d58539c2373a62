#include "EditorTargets.h"
#include "HostedEditor.h"
#include "Pictures.h"

#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;

    /** A session saved by the host from an instance whose A holds a factory preset as loaded and whose
        B, current, is Default with a changed threshold; with that instance's state and picture. */
    class SessionRecall : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (editor.getError().isEmpty()) << editor.getError();
            ASSERT_TRUE (XInput::isAvailable());

            ASSERT_TRUE (editor.click (EditorTargets::presetDisplay));
            ASSERT_TRUE (editor.click (EditorTargets::presetMenuRow (2)));
            ASSERT_TRUE (HostedEditor::waitUntil ([this] { return editor.savedState()->getStringAttribute ("presetAPath") != "Factory/Default"; }));
            ASSERT_TRUE (editor.click (EditorTargets::stateB));
            auto* threshold = editor.parameter ("Threshold");
            threshold->setValueNotifyingHost (threshold->getValueForText ("-27"));
            ASSERT_TRUE (HostedEditor::waitUntil ([this] { return editor.savedState()->getChildByName ("UISTATE")->getStringAttribute ("dirtyB") == "1"; }));

            editor.getInstance().getStateInformation (session);
            saved = editor.savedState();
            picture = editor.restingPicture();
        }

        /** The restored instance holds the saved model and shows what the saved editor showed. */
        void expectRecalled (HostedEditor& restored) const
        {
            const auto after = restored.savedState();
            ASSERT_NE (after, nullptr);

            for (const auto* attribute : { "isStateA", "presetAPath", "presetBPath", "globalBypassOn", "infoPanelVisible", "uiShortcutsEnabled" })
                EXPECT_EQ (after->getStringAttribute (attribute), saved->getStringAttribute (attribute)) << attribute;

            EXPECT_TRUE (after->getChildByName ("UISTATE")->isEquivalentTo (saved->getChildByName ("UISTATE"), false));
            EXPECT_EQ (restored.savedStateValues (0), editor.savedStateValues (0));
            EXPECT_EQ (restored.savedStateValues (1), editor.savedStateValues (1));

            // B lit, its name with the marker. (The ratio caption is left out: after a preset load it
            // reads the ratio until the fader is touched, where a new editor reads "RATIO".)
            auto ignored = EditorTargets::movingAreas();
            ignored.add (EditorLayout::ratioLabel);
            EXPECT_EQ (Pictures::differingPixels (restored.restingPicture(), picture, ignored), 0);
        }

        HostedEditor editor;
        juce::MemoryBlock session;
        std::unique_ptr<juce::XmlElement> saved;
        juce::Image picture;
    };

    TEST_F (SessionRecall, ASessionRestoredBeforeTheEditorOpensBringsBothStatesBack)
    {
        HostedEditor restored (false);
        ASSERT_TRUE (restored.getError().isEmpty()) << restored.getError();
        restored.getInstance().setStateInformation (session.getData(), (int) session.getSize());
        ASSERT_TRUE (restored.open()) << restored.getError();

        expectRecalled (restored);
    }

    TEST_F (SessionRecall, ASessionRestoredIntoAnOpenEditorBringsBothStatesBack)
    {
        HostedEditor restored;
        ASSERT_TRUE (restored.getError().isEmpty()) << restored.getError();
        restored.getInstance().setStateInformation (session.getData(), (int) session.getSize());

        expectRecalled (restored);
    }
}
