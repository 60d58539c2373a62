/*
 * Tests the shield that the editor base class lays over a plug-in's controls under the AAX
 * wrapper. A left click with Ctrl and Super held over a control tagged with a parameter index is
 * taken by the shield, which then reports that index; other clicks go through to the control. The
 * first tests call the tagging, the gesture check and the search directly on TestEditor, which has
 * a control for each case. The AaxAutomationInput tests put the same editor in a real window and
 * send keys and clicks through the X server. An index of -1 means no parameter.
 */
#include "ui/toolkit/AaxAutomation.h"
#include "ui/toolkit/AaxAutomationEditor.h"
#include "ui/toolkit/LiveInputState.h"

#include "support/MessagePump.h"
#include "support/StubAudioProcessor.h"
#include "support/TestWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
    using namespace TestSupport;
    using ostAaxAutomation::parameterProperty;

    // A processor with an automatable parameter at index 0 and one the host may not automate at 1,
    // created as the given wrapper's.
    class TaggedProcessor : public StubAudioProcessor
    {
    public:
        // The processor base class reads the wrapper type while it is being constructed, so the
        // type has to be set before that. The comma expression does so as part of evaluating the
        // base's argument.
        explicit TaggedProcessor (juce::AudioProcessor::WrapperType wrapper)
            : StubAudioProcessor ((setTypeOfNextNewPlugin (wrapper), BusesProperties())),
              tree (*this, nullptr, "PARAMETERS", makeLayout())
        {
            // Puts the setting back, so that a processor created later does not take on this
            // wrapper type.
            setTypeOfNextNewPlugin (wrapperType_Undefined);
        }

        juce::AudioProcessorValueTreeState tree;

    private:
        // The order of the layout gives the indices: "gain" becomes 0 and "fixed" becomes 1.
        // Static, because it runs while the object is still being constructed.
        static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
        {
            juce::AudioProcessorValueTreeState::ParameterLayout layout;
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "fixed", 1 }, "Fixed",
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
                                                                     juce::AudioParameterFloatAttributes().withAutomatable (false)));
            return layout;
        }
    };

    // A control that counts the presses that reach it.
    struct Knob : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    // The editor a plug-in derives: controls added after the base, one of each kind the search meets.
    class TestEditor : public ostAaxAutomation::Editor
    {
    public:
        explicit TestEditor (TaggedProcessor& p) : Editor (p)
        {
            // The label is added but never tagged. The two nested groups follow below, as their
            // controls belong to a holder instead of the editor.
            for (auto* c : std::initializer_list<juce::Component*> { &knob, &label, &holder, &disabledKnob, &disabledHolder, &fixedKnob, &strayKnob })
                addAndMakeVisible (c);

            holder.addAndMakeVisible (holderChild);
            holder.addAndMakeVisible (field);
            disabledHolder.addAndMakeVisible (disabledHolderChild);

            // The holder is tagged and its child is not, so a search from the child has to climb
            // to its parent. In the disabled holder it is the other way round: the child has the
            // tag.
            for (auto* c : std::initializer_list<juce::Component*> { &knob, &holder, &disabledKnob, &disabledHolderChild })
                ostAaxAutomation::tagControlForParameter (*c, p.tree, "gain");

            // Written straight into the properties, because tagControlForParameter would leave no
            // tag for a parameter that cannot be automated.
            fixedKnob.getProperties().set (parameterProperty(), 1);   // a parameter the host may not automate
            strayKnob.getProperties().set (parameterProperty(), 99);  // out of range
            disabledKnob.setEnabled (false);
            disabledHolder.setEnabled (false);

            // Comes last, since it calls resized(), which lays out all the controls added above.
            setSize (400, 200);
        }

        // Nested controls are placed relative to their holder. Nothing covers (300, 180), which
        // the tests use as the editor's empty area.
        void resized() override
        {
            knob.setBounds (10, 10, 60, 60);
            label.setBounds (80, 10, 60, 60);
            holder.setBounds (150, 10, 100, 60);
            holderChild.setBounds (0, 0, 50, 60);
            field.setBounds (50, 0, 50, 60);
            disabledKnob.setBounds (260, 10, 60, 60);
            disabledHolder.setBounds (330, 10, 60, 60);
            disabledHolderChild.setBounds (0, 0, 60, 60);
            fixedKnob.setBounds (10, 100, 60, 60);
            strayKnob.setBounds (80, 100, 60, 60);
        }

        Knob knob, label, holderChild, disabledKnob, disabledHolderChild, fixedKnob, strayKnob;
        juce::Component holder, disabledHolder;
        juce::TextEditor field;
    };

    // The bounds are relative to the control's parent, so the centre is converted from there. For
    // holderChild, (25, 30) inside a holder at (150, 10) gives (175, 40).
    juce::Point<int> centreIn (const juce::Component& c, const juce::Component& editor)
    {
        return editor.getLocalPoint (c.getParentComponent(), c.getBounds().getCentre());
    }
}

TEST (AaxAutomationEditor, OutsideTheAaxWrapperThereIsNoShieldAndNoParameter)
{
    TaggedProcessor processor (juce::AudioProcessor::wrapperType_VST3);
    TestEditor editor (processor);

    EXPECT_EQ (editor.getGestureShield(), nullptr);
    // The seven controls added directly to the editor; a shield would be the eighth.
    EXPECT_EQ (editor.getNumChildComponents(), 7);
    // The constructor asked for a "gain" tag here, but outside AAX none is written.
    EXPECT_FALSE (editor.knob.getProperties().contains (parameterProperty()));
    EXPECT_EQ (editor.getControlParameterIndex (editor.knob), -1);
    EXPECT_EQ (editor.getControlParameterIndex (editor), -1);
}

TEST (AaxAutomationEditor, ShieldCoversTheEditorAndStaysItsTopmostChild)
{
    TaggedProcessor processor (juce::AudioProcessor::wrapperType_AAX);
    TestEditor editor (processor);
    auto* shield = editor.getGestureShield();

    ASSERT_NE (shield, nullptr);
    // The last child is the one drawn on top and the first to be offered the mouse.
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), shield);
    EXPECT_EQ (shield->getBounds(), editor.getLocalBounds());
    EXPECT_TRUE (shield->isVisible());
    // The shield lies over everything, so it must neither take the keyboard focus from the
    // controls nor show up as an element for screen readers.
    EXPECT_FALSE (shield->getWantsKeyboardFocus());
    EXPECT_FALSE (shield->getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (shield->isAccessible());

    editor.setSize (500, 300);
    EXPECT_EQ (shield->getBounds(), editor.getLocalBounds());

    juce::Component later;
    editor.addAndMakeVisible (later);
    // Adding a control puts it on top at first, so the shield has to move back above it.
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), shield);
    editor.removeChildComponent (&later);

    // No click has been taken yet.
    EXPECT_EQ (editor.getControlParameterIndex (*shield), -1);
    // The knob does carry the tag 0, yet it is not asked directly: the index is reported through
    // the shield, after a click it has taken.
    EXPECT_EQ (editor.getControlParameterIndex (editor.knob), -1);
}

TEST (AaxAutomationEditor, TagsHoldTheIndexOfAutomatableParametersOnly)
{
    TaggedProcessor processor (juce::AudioProcessor::wrapperType_AAX);
    juce::Component control;

    ostAaxAutomation::tagControlForParameter (control, processor.tree, "gain");
    EXPECT_EQ ((int) control.getProperties()[parameterProperty()], 0);

    // Retagging with a parameter the host may not automate, or an unknown id, removes the tag.
    ostAaxAutomation::tagControlForParameter (control, processor.tree, "fixed");
    EXPECT_FALSE (control.getProperties().contains (parameterProperty()));

    // The call above removed the tag, so it is put back by hand; otherwise the unknown id would
    // have nothing to remove.
    control.getProperties().set (parameterProperty(), 0);
    ostAaxAutomation::tagControlForParameter (control, processor.tree, "nothing");
    EXPECT_FALSE (control.getProperties().contains (parameterProperty()));
    EXPECT_EQ (parameterProperty().toString(), "ostAaxAutomationParameter");
}

TEST (AaxAutomationEditor, GestureIsCtrlAndSuperWithoutShiftOrTheOtherButtons)
{
    auto state = [] (bool control, bool super, bool shift, bool right, bool middle, bool alt)
    {
        juce::ignoreUnused (alt);
        LiveInputState s;
        s.control = control;
        s.super = super;
        s.shift = shift;
        s.rightButton = right;
        s.middleButton = middle;
        // Down in all cases, so the rows for the right and middle button describe a second button
        // held together with the left one.
        s.leftButton = true;
        return s;
    };

    const struct { LiveInputState input; bool gesture; const char* what; } cases[] = {
        { state (true, true, false, false, false, false), true, "Ctrl + Super" },
        { state (true, true, false, false, false, true), true, "Ctrl + Super + Alt" },
        { state (true, false, false, false, false, false), false, "Ctrl alone" },
        { state (false, true, false, false, false, false), false, "Super alone" },
        { state (true, true, true, false, false, false), false, "with Shift" },
        { state (true, true, false, true, false, false), false, "with the right button" },
        { state (true, true, false, false, true, false), false, "with the middle button" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ostAaxAutomation::isAutomationGesture (c.input), c.gesture) << c.what;
}

TEST (AaxAutomationEditor, SearchFindsTheTaggedControlOrItsTaggedParentAndNothingElse)
{
    TaggedProcessor processor (juce::AudioProcessor::wrapperType_AAX);
    TestEditor editor (processor);
    // Components start out hidden, and no window shows this editor, so it is made visible by hand
    // for the search.
    editor.setVisible (true);
    auto& shield = *editor.getGestureShield();

    // "found" tells whether a usable tagged control lies under the point, "index" which parameter
    // it stands for. The two differ for the tags 1 and 99: the control is found, but the index is
    // -1 because one parameter cannot be automated and the other does not exist.
    const struct { juce::Point<int> point; bool found; int index; const char* over; } cases[] = {
        { centreIn (editor.knob, editor), true, 0, "a tagged control" },
        { centreIn (editor.holderChild, editor), true, 0, "the child of a tagged control" },
        { centreIn (editor.field, editor), false, -1, "a text field inside a tagged control" },
        { centreIn (editor.label, editor), false, -1, "an untagged control" },
        { { 300, 180 }, false, -1, "the editor's empty area" },
        { { 450, 180 }, false, -1, "outside the editor" },
        { centreIn (editor.disabledKnob, editor), false, -1, "a disabled control" },
        { centreIn (editor.disabledHolderChild, editor), false, -1, "a control inside a disabled container" },
        { centreIn (editor.fixedKnob, editor), true, -1, "a control of a parameter the host may not automate" },
        { centreIn (editor.strayKnob, editor), true, -1, "a control tagged out of range" },
    };

    // The shield starts at the editor's origin and has its size, so editor coordinates serve as
    // shield coordinates too.
    for (const auto& c : cases)
        EXPECT_EQ (ostAaxAutomation::findParameterAt (shield, c.point), std::make_pair (c.found, c.index)) << c.over;
}

//==============================================================================
namespace
{
    // The editor in a real window, clicked through the X server with real keys held.
    class AaxAutomationInput : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (XInput::isAvailable());
            window = std::make_unique<TestWindow> (editor);
            ASSERT_TRUE (window->waitUntilReady());
            // Parks the pointer over the empty area, so each test starts with no control under the
            // mouse.
            ASSERT_TRUE (XInput::moveTo (TestWindow::screenPointOf (editor, { 300, 180 })));
        }

        void TearDown() override
        {
            // A failed assertion in clickWith can leave a key down, and the X server would keep it
            // held for the tests that follow.
            for (auto* key : { "ctrl", "super", "shift" })
                XInput::keyUp (key);

            window.reset();
        }

        // Holds the keys, presses and releases the button over the component, lets the keys go.
        void clickWith (const juce::StringArray& keys, juce::Component& target, int button = 1)
        {
            // The pointer is in place before the keys go down, and the keys stay down until the
            // button is released, so both button events carry them. Callers run the message loop
            // before they look at the result.
            ASSERT_TRUE (XInput::moveTo (TestWindow::screenCentreOf (target)));

            for (auto& key : keys)
                ASSERT_TRUE (XInput::keyDown (key));

            ASSERT_TRUE (XInput::press (button));
            ASSERT_TRUE (XInput::release (button));

            for (auto& key : keys)
                ASSERT_TRUE (XInput::keyUp (key));
        }

        // The parameter of the last click the shield took, or -1 when it has taken none or that
        // click had no parameter.
        int shieldIndex() { return editor.getControlParameterIndex (*editor.getGestureShield()); }

        // The order matters: the editor refers to the processor and the window to the editor, and
        // members are destroyed in reverse.
        TaggedProcessor processor { juce::AudioProcessor::wrapperType_AAX };
        TestEditor editor { processor };
        std::unique_ptr<TestWindow> window;
    };
}

TEST_F (AaxAutomationInput, PlainClickReachesTheControl)
{
    clickWith ({}, editor.knob);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor.knob.presses == 1; }));
    EXPECT_EQ (shieldIndex(), -1);
}

TEST_F (AaxAutomationInput, CtrlSuperClickIsTakenByTheShieldWhichReportsTheControlsParameter)
{
    // Super must not be held already, or the keys sent below would not be the cause of the result.
    ASSERT_TRUE (LiveInputState::now().super == false);
    clickWith ({ "ctrl", "super" }, editor.knob);
    // A press that never comes cannot be waited for, so a fixed 50 ms gives a wrongly delivered
    // one time to arrive.
    pumpMessages (50);

    EXPECT_EQ (editor.knob.presses, 0);
    EXPECT_EQ (shieldIndex(), 0);

    // Over the child of a tagged control it is the parent's parameter.
    clickWith ({ "ctrl", "super" }, editor.holderChild);
    pumpMessages (50);
    EXPECT_EQ (editor.holderChild.presses, 0);
    EXPECT_EQ (shieldIndex(), 0);

    // Taken over a control whose parameter the host may not automate, but with no parameter.
    clickWith ({ "ctrl", "super" }, editor.fixedKnob);
    pumpMessages (50);
    EXPECT_EQ (editor.fixedKnob.presses, 0);
    // The shield still held 0 from the click before, so -1 shows that this click was taken and
    // replaced the old index.
    EXPECT_EQ (shieldIndex(), -1);
}

TEST_F (AaxAutomationInput, GestureWithShiftOrAnotherButtonOrOverAnUntaggedControlIsNotTaken)
{
    const struct { juce::StringArray keys; int button; Knob* target; const char* what; } cases[] = {
        { { "ctrl", "super", "shift" }, 1, &editor.knob, "with Shift" },
        { { "ctrl", "super" }, 3, &editor.knob, "with the right button" },
        { { "ctrl", "super" }, 2, &editor.knob, "with the middle button" },
        { { "ctrl" }, 1, &editor.knob, "without Super" },
        { { "ctrl", "super" }, 1, &editor.label, "over an untagged control" },
    };

    for (const auto& c : cases)
    {
        // The first four cases share one knob whose count keeps rising, so each case looks for one
        // press more than before.
        const auto before = c.target->presses;
        clickWith (c.keys, *c.target, c.button);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return c.target->presses == before + 1; })) << c.what;
        // The fixture is new for this test, so -1 means that the shield has not taken any of the
        // clicks so far.
        EXPECT_EQ (shieldIndex(), -1) << c.what;
    }
}
