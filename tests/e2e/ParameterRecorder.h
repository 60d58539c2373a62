#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** What the host receives from the plug-in's parameters while the user works the editor: every value
    change and every gesture start and end of one instance, in order, on whatever thread they come. */
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    struct Event
    {
        enum class Kind { value, gestureStart, gestureEnd };

        int parameterIndex = -1;
        Kind kind = Kind::value;
        float value = 0.0f;
    };

    /** Listens to every parameter of the instance, which must outlive the recorder. */
    explicit ParameterRecorder (juce::AudioPluginInstance& instance);
    ~ParameterRecorder() override;

    /** The events so far, and forgetting them. */
    std::vector<Event> events() const;
    void clear();

    /** The gesture starts and ends of one parameter as a word of "(" and ")": one gesture reads "()". */
    juce::String gesturesOf (const juce::AudioProcessorParameter& parameter) const;

    /** How many value changes the parameter sent, and how many of them came outside a gesture. */
    int valueChangesOf (const juce::AudioProcessorParameter& parameter) const;
    int changesOutsideGesturesOf (const juce::AudioProcessorParameter& parameter) const;

    /** The indices of the parameters that sent anything. */
    juce::Array<int> touchedParameters() const;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void record (const Event& event);

    juce::AudioPluginInstance& instance;
    juce::CriticalSection lock;
    std::vector<Event> recorded;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterRecorder)
};
