// The layer's view around a probe processor whose editor stands on the AAX automation base: real
// clicks on it reach the host's view container as the AAX wrapper passes them on.
#include "PluginInstance.h"
#include "PluginView.h"
#include "ProcessorFactory.h"
#include "processor/TorvelAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/StubAudioProcessor.h"
#include "support/TestWindow.h"
#include "support/XInput.h"
#include "ui/toolkit/AaxAutomation.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;
    using Ostrel::aax::PluginInstance;
    using Ostrel::aax::PluginView;

    // Counts the presses that get through to the control, which tells a click that was taken on
    // the way from one that was delivered.
    struct Knob : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    class ProbeProcessor;

    // A tagged knob for "gain" (index 1: "level" comes first) and an untagged one.
    class ProbeEditor : public ostAaxAutomation::Editor
    {
    public:
        ProbeEditor (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& tree) : Editor (p)
        {
            addAndMakeVisible (tagged);
            addAndMakeVisible (untagged);
            ostAaxAutomation::tagControlForParameter (tagged, tree, "gain");
            setSize (240, 120);
            // Both knobs are 80 wide and high with a gap between them. The tagged one spans 20 to
            // 100 vertically with its centre at 60, so a drag of 30 down at a scale of 1 ends at
            // 90, still inside it.
            tagged.setBounds (20, 20, 80, 80);
            untagged.setBounds (140, 20, 80, 80);
        }

        Knob tagged, untagged;
    };

    class ProbeProcessor : public StubAudioProcessor
    {
    public:
        // The comma expression sets the wrapper type before the base constructor runs, because
        // that is where JUCE reads it. Set in the constructor body it would come too late for this
        // processor.
        explicit ProbeProcessor (bool withEditor)
            : StubAudioProcessor ((setTypeOfNextNewPlugin (wrapperType_AAX),
                                   BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))),
              tree (*this, nullptr, "PARAMETERS", makeLayout()),
              editorWanted (withEditor)
        {
            // The type would otherwise also apply to the next processor created on this thread, so
            // it is put back once this one has taken it.
            setTypeOfNextNewPlugin (wrapperType_Undefined);
        }

        bool hasEditor() const override { return editorWanted; }
        // The caller owns the returned editor; null is the answer for a processor without one.
        juce::AudioProcessorEditor* createEditor() override { return editorWanted ? new ProbeEditor (*this, tree) : nullptr; }

        juce::AudioProcessorValueTreeState tree;

    private:
        // Static, because it runs in the initialiser list while the object is still being built.
        // The order of the two entries sets the parameter indices: "level" is 0 and "gain" is 1,
        // so a lookup that falls back to index 0 would report the wrong id.
        static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
        {
            juce::AudioProcessorValueTreeState::ParameterLayout layout;
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level", 0.0f, 1.0f, 0.5f));
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
            return layout;
        }

        bool editorWanted;
    };

    // The host's view container: records what the view asks of it.
    struct RecordingContainer
    {
        struct Call
        {
            std::string kind, parameterId;
            uint32_t modifiers;
        };

        // The keys the host claims are held. The recorded calls carry what the view passed on, so
        // the tests can compare the two.
        uint32_t modifiers = ostAaxModifierControl | ostAaxModifierSuper;
        std::vector<Call> calls;

        // The function table holds plain function pointers, which lambdas without captures convert
        // to; the object travels as the first entry and comes back as c. The container must
        // therefore stay at its address for as long as the table is in use.
        OstAaxViewContainer table()
        {
            return { this,
                     [] (void* c) { return static_cast<RecordingContainer*> (c)->modifiers; },
                     [] (void* c, const char* id, uint32_t m) { return record (c, "down", id, m); },
                     [] (void* c, const char* id, uint32_t m) { return record (c, "drag", id, m); },
                     [] (void* c, const char* id, uint32_t m) { return record (c, "up", id, m); } };
        }

        // The id is copied into a string, so the view's pointer has to be valid only during the
        // call.
        static OstAaxResult record (void* c, const char* kind, const char* id, uint32_t m)
        {
            static_cast<RecordingContainer*> (c)->calls.push_back ({ kind, id, m });
            return ostAaxOk;
        }

        // Folds runs of the same kind into one, since the number of drag events is not fixed:
        // down, drag, drag, drag, up becomes down, drag, up.
        std::vector<std::string> kinds() const
        {
            std::vector<std::string> result;

            for (const auto& call : calls)
                if (result.empty() || result.back() != call.kind)
                    result.push_back (call.kind);

            return result;
        }
    };

    class PluginViewTest : public ::testing::Test
    {
    protected:
        // Members are built in the order of their declaration: the plugin takes ownership of the
        // probe, then comes the container, then the view that needs both. Destruction runs the
        // other way, so the view goes first while the plugin and the container still exist.
        PluginViewTest()
            : probe (new ProbeProcessor (true)),
              plugin (std::unique_ptr<juce::AudioProcessor> (probe)),
              view (std::make_unique<PluginView> (plugin, container.table()))
        {
        }

        // Usable only while the view is open and holds an editor; after view.reset() there is
        // nothing to refer to.
        ProbeEditor& editor() { return *dynamic_cast<ProbeEditor*> (view->getEditor()); }

        ProbeProcessor* probe;
        PluginInstance plugin;
        RecordingContainer container;
        std::unique_ptr<PluginView> view;
    };

    // Adds a real window and real X input, for the tests in which events must travel through the
    // display server and the message loop.
    class PluginViewInput : public PluginViewTest
    {
    protected:
        // A display without input support fails the test here instead of skipping it. Waiting for
        // the window matters because a click sent earlier could miss it.
        void SetUp() override
        {
            ASSERT_TRUE (XInput::isAvailable());
            window = std::make_unique<TestWindow> (*view);
            ASSERT_TRUE (window->waitUntilReady());
        }

        // Runs even after a failed assertion, so keys left down halfway through a gesture do not
        // leak into later tests. The window is closed before the base fixture destroys the view it
        // shows.
        void TearDown() override
        {
            XInput::keyUp ("super");
            XInput::keyUp ("ctrl");
            window.reset();
        }

        // Both keys go down before the button and come up after it, so the whole press, drag and
        // release happens with them held. A failed assertion here leaves this helper only; the
        // calling test carries on to its own checks.
        void gestureDrag (juce::Component& target)
        {
            const auto from = TestWindow::screenCentreOf (target);
            ASSERT_TRUE (XInput::moveTo (from));
            ASSERT_TRUE (XInput::keyDown ("ctrl"));
            ASSERT_TRUE (XInput::keyDown ("super"));
            ASSERT_TRUE (XInput::drag (from, from + juce::Point<int> { 0, 30 }, 3));
            ASSERT_TRUE (XInput::keyUp ("super"));
            ASSERT_TRUE (XInput::keyUp ("ctrl"));
        }

        std::unique_ptr<TestWindow> window;
    };
}

TEST_F (PluginViewTest, ViewHoldsTheProcessorsEditorAtItsSizeAndClosingDeletesIt)
{
    ASSERT_TRUE (view->hasEditor());
    EXPECT_EQ (probe->getActiveEditor(), view->getEditor());
    EXPECT_EQ (view->getBounds().getWidth(), 240);
    EXPECT_EQ (view->getBounds().getHeight(), 120);

    // Under the layer the processor is the AAX wrapper's, so its editor covers itself with a shield.
    EXPECT_NE (editor().getGestureShield(), nullptr);

    // The size must also flow from the editor to the view, not just be read once when the view
    // opens.
    editor().setSize (300, 150);
    EXPECT_EQ (view->getWidth(), 300);
    EXPECT_EQ (view->getHeight(), 150);

    // Closing has to delete the editor, and the processor must no longer point to it. The empty
    // call list shows that opening, resizing and closing alone ask the host nothing.
    view.reset();
    EXPECT_EQ (probe->getActiveEditor(), nullptr);
    EXPECT_TRUE (container.calls.empty());
}

TEST_F (PluginViewTest, AProcessorWithoutAnEditorGivesAnEmptyView)
{
    // The instance on the next line takes ownership, so the pointer is not deleted here.
    ProbeProcessor* bare = new ProbeProcessor (false);
    PluginInstance instance { std::unique_ptr<juce::AudioProcessor> (bare) };
    const PluginView empty (instance, container.table());

    EXPECT_FALSE (empty.hasEditor());
}

// Uses the real processor from the factory in place of the probe, to show that its wrapper type
// makes tagging take effect.
TEST (AaxProcessorUnderTheLayer, TagsItsControlsForTheHost)
{
    const auto processor = Ostrel::aax::createAaxProcessor();
    auto& tree = dynamic_cast<TorvelAudioProcessor&> (*processor).getParameters();
    juce::Component knob;

    ostAaxAutomation::tagControlForParameter (knob, tree, "threshold");
    // Checked before the value is read: a missing property converts to 0, which is also a valid
    // parameter index.
    ASSERT_TRUE (knob.getProperties().contains (ostAaxAutomation::parameterProperty()));
    EXPECT_EQ ((int) knob.getProperties()[ostAaxAutomation::parameterProperty()], tree.getParameter ("threshold")->getParameterIndex());
}

TEST_F (PluginViewInput, GestureOnATaggedControlAsksTheHostAboutItsParameterOnPressDragAndRelease)
{
    gestureDrag (editor().tagged);
    // Input events arrive later through the message loop, so the test pumps it until the release
    // has been recorded; checking at once could see half a gesture.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! container.calls.empty() && container.calls.back().kind == "up"; }));

    EXPECT_EQ (container.kinds(), (std::vector<std::string> { "down", "drag", "up" }));

    // The id must be the tagged parameter's and the modifiers those the container reported, on the
    // drag and release as well as on the press.
    for (const auto& call : container.calls)
    {
        EXPECT_EQ (call.parameterId, "gain");
        EXPECT_EQ (call.modifiers, (uint32_t) (ostAaxModifierControl | ostAaxModifierSuper));
    }

    // The gesture belongs to the host, so the knob beneath must not see the press too.
    EXPECT_EQ (editor().tagged.presses, 0);
}

TEST_F (PluginViewInput, PlainClicksAndGesturesOverUntaggedControlsAskTheHostNothing)
{
    ASSERT_TRUE (XInput::moveTo (TestWindow::screenCentreOf (editor().tagged)));
    ASSERT_TRUE (XInput::click (1));
    // Waiting for the press to arrive shows that it was delivered to the knob and not merely
    // delayed.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor().tagged.presses == 1; }));

    // The same keys and drag over a control without a tag have to fall through to it as an
    // ordinary press.
    gestureDrag (editor().untagged);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor().untagged.presses == 1; }));

    // Checked last, after both presses have been delivered; an empty list before that would prove
    // nothing.
    EXPECT_TRUE (container.calls.empty());
}
