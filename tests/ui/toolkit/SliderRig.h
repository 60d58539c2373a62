/*
 * Puts two sliders, their host parameters and a listener per parameter into one component, so that
 * tests can drive the controls and count what a host would be told. A slider's movement goes
 * through its attachment to the parameter in the processor's tree, and the parameter then notifies
 * its recorder; a parameter change set by a test reaches the slider by the same attachment. The
 * clocks the sliders read stand still until a test advances them. Member order carries the
 * lifetimes: look-and-feel and processor come first, recorders last.
 */
#pragma once

#include "support/StubAudioProcessor.h"
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/OstKestorLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace TestSupport
{
/** What a host sees of one parameter: gesture begins and ends, value changes, and the changes that
    arrived outside a gesture (which a host cannot record as automation). */
class HostRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    /* Keeps a reference and unregisters through it in the destructor, so the parameter has to
       outlive the recorder. */
    explicit HostRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float newValue) override
    {
        ++changes;
        /* Relies on the begin arriving before the value change: a change followed by its begin
           still counts as outside. */
        changesOutsideGesture += inGesture ? 0 : 1;
        nonFinite += std::isfinite (newValue) ? 0 : 1;
    }

    void parameterGestureChanged (int, bool starting) override
    {
        (starting ? begins : ends) += 1;
        /* Has to read inGesture before the next line overwrites it. Begin, begin, end gives begins
           2, ends 1, nestedBegins 1, and the single end already closes the gesture. */
        nestedBegins += (starting && inGesture) ? 1 : 0;
        inGesture = starting;
    }

    /* Leaves inGesture as it is, so a reset in the middle of a gesture does not turn the rest of
       that gesture's changes into outside ones. */
    void reset() { begins = ends = changes = changesOutsideGesture = nonFinite = nestedBegins = 0; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0, changesOutsideGesture = 0, nonFinite = 0, nestedBegins = 0;
    bool inGesture = false;
};

/** A slider whose animation clocks the test steps; its timer callback can be run directly. */
class SteppedSlider : public InteractiveSlider
{
public:
    juce::uint32 counterMs = 100000;
    juce::int64 wallMs = 100000;

    void tick() { timerCallback(); }
    /* Both clocks move before the callback runs, so the slider sees the new time in that same
       tick. One call is one tick however large the step: advance (100) does not run the ticks that
       would have fallen in between. */
    void advance (int ms)
    {
        counterMs += (juce::uint32) ms;
        wallMs += ms;
        tick();
    }

protected:
    juce::uint32 millisecondCounter() const override { return counterMs; }
    juce::int64 wallClockMillis() const override { return wallMs; }
};

/** The editor's setting of the controls in miniature: an "inputGain" knob without a caption and a
    "threshold" fader linked to its "THRESH" caption, both attached to the host parameters, on the
    editor's look-and-feel; plus a focusable area to click or move the focus to.
*/
class SliderRig : public juce::Component
{
public:
    class Processor : public StubAudioProcessor
    {
    public:
        Processor()
            : tree (*this, nullptr, "PARAMETERS", {
                  std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "inputGain", 1 }, "Input",
                                                               juce::NormalisableRange<float> (-30.0f, 30.0f), 0.0f),
                  std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "threshold", 1 }, "Threshold",
                                                               juce::NormalisableRange<float> (-50.0f, 0.0f), -10.0f) })
        {
        }

        /* Owns both parameters. The defaults sit at 0.5 (0 in -30 to 30) and 0.8 (-10 in -50 to 0)
           on the host's normalised scale. */
        juce::AudioProcessorValueTreeState tree;
    };

    SliderRig()
    {
        /* Set on the rig, so the child components inherit it. */
        setLookAndFeel (&lookAndFeel);
        setSize (440, 560);

        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
        knob.setWantsKeyboardFocus (false);
        knob.getProperties().set ("knob_type", "green");
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        addAndMakeVisible (knob);
        knob.setBounds (20, 300, 112, 112);

        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setSliderSnapsToMousePosition (false);
        fader.setScrollWheelEnabled (false);
        fader.setWantsKeyboardFocus (false);
        fader.getProperties().set ("knob_type", "sliderBlack");
        addAndMakeVisible (fader);
        fader.setBounds (160, 100, 80, 328);

        caption.setText ("THRESH", juce::dontSendNotification);
        caption.setFont (makeJostFont (26.0f));
        caption.setColour (juce::Label::textColourId, juce::Colour (0xff1c1c1c));
        caption.setJustificationType (juce::Justification::centred);
        /* The caption is in front of the fader and covers its lower end (y 398 to 428), so without
           this it would take the clicks meant for the fader there. */
        caption.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (caption);
        caption.setBounds (152, 398, 96, 32);
        fader.setLinkedLabel (&caption);
        fader.useFastLabelFades();
        fader.hideValueText();

        elsewhere.setWantsKeyboardFocus (true);
        addAndMakeVisible (elsewhere);
        elsewhere.setBounds (300, 100, 120, 120);

        /* Attaching gives each slider its parameter's range and current value, which is why no
           range is set above. */
        knobAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.tree, "inputGain", knob);
        faderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.tree, "threshold", fader);
    }

    ~SliderRig() override
    {
        /* The attachments go while sliders and parameters still exist. The look-and-feel is then
           detached because it is a member, destroyed before the Component base that would still
           refer to it. */
        knobAttachment.reset();
        faderAttachment.reset();
        setLookAndFeel (nullptr);
    }

    /* Dereferenced unchecked: the ID has to match one given to the tree, as getParameter returns
       null for an unknown one. */
    juce::RangedAudioParameter& knobParameter() { return *processor.tree.getParameter ("inputGain"); }
    juce::RangedAudioParameter& faderParameter() { return *processor.tree.getParameter ("threshold"); }
    /* The parameter stores 0 to 1; this converts to the knob's own units, so 0.75 reads as 15. */
    float knobValue() { return knobParameter().convertFrom0to1 (knobParameter().getValue()); }
    float faderValue() { return faderParameter().convertFrom0to1 (faderParameter().getValue()); }

    /* Sets a starting point for a test. The change is made outside a gesture and would be counted
       as such, so the recorder is cleared afterwards, along with anything it had counted before. */
    void setKnobValue (float value)
    {
        knobParameter().setValueNotifyingHost (knobParameter().convertTo0to1 (value));
        knobHost.reset();
    }

    /** The open in-place field of the knob, if any. */
    juce::TextEditor* knobField()
    {
        /* A label has a text editor only while it is being edited, so a visible label that merely
           shows the value is passed over. */
        for (auto* child : knob.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible())
                if (auto* editor = label->getCurrentTextEditor())
                    return editor;

        return nullptr;
    }

    /** The floating field over the fader's caption, if one is open or closing. */
    InlineInputCapsule* capsule()
    {
        /* Looks among the rig's own children, since the field lies beside the fader and not inside
           it. */
        for (auto* child : getChildren())
            if (auto* field = dynamic_cast<InlineInputCapsule*> (child))
                return field;

        return nullptr;
    }

    OstKestorLookAndFeel lookAndFeel;
    Processor processor;
    SteppedSlider knob, fader;
    juce::Label caption;
    juce::Component elsewhere;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachment, faderAttachment;
    /* Declared after the processor because these initialisers already fetch parameters from its
       tree; being destroyed first, they also unregister while the parameters still exist. */
    HostRecorder knobHost { knobParameter() }, faderHost { faderParameter() };
};
}
