/*
 * Records parameter callbacks as one ordered list and answers questions about it afterwards. The
 * two listener callbacks turn what they receive into an Event and append it under the lock. The
 * query methods work on a copy from events(), so a callback on another thread is held up only
 * while that copy is made.
 */
#include "ParameterRecorder.h"

ParameterRecorder::ParameterRecorder (juce::AudioPluginInstance& instanceToWatch)
    : instance (instanceToWatch)
{
    for (auto* parameter : instance.getParameters())
        parameter->addListener (this);
}

ParameterRecorder::~ParameterRecorder()
{
    // Unregisters from the same parameters, so that none of them keeps a pointer to a destroyed
    // listener.
    for (auto* parameter : instance.getParameters())
        parameter->removeListener (this);
}

std::vector<ParameterRecorder::Event> ParameterRecorder::events() const
{
    const juce::ScopedLock held (lock);
    return recorded;
}

void ParameterRecorder::clear()
{
    const juce::ScopedLock held (lock);
    recorded.clear();
}

juce::String ParameterRecorder::gesturesOf (const juce::AudioProcessorParameter& parameter) const
{
    juce::String word;

    // Value changes are left out: start, value, value, end reads "()", and a start that was never
    // ended reads "(".
    for (const auto& event : events())
        if (event.parameterIndex == parameter.getParameterIndex() && event.kind != Event::Kind::value)
            word << (event.kind == Event::Kind::gestureStart ? "(" : ")");

    return word;
}

int ParameterRecorder::valueChangesOf (const juce::AudioProcessorParameter& parameter) const
{
    int count = 0;

    for (const auto& event : events())
        if (event.parameterIndex == parameter.getParameterIndex() && event.kind == Event::Kind::value)
            ++count;

    return count;
}

int ParameterRecorder::changesOutsideGesturesOf (const juce::AudioProcessorParameter& parameter) const
{
    int count = 0;
    bool inGesture = false;

    for (const auto& event : events())
    {
        // Other parameters are skipped before the gesture flag is touched, so their gestures do
        // not cover this parameter's changes.
        if (event.parameterIndex != parameter.getParameterIndex())
            continue;

        // The sequence start, value, end, value counts 1. After a clear() in the middle of a
        // gesture the start is gone, so the values that follow count as outside.
        if (event.kind == Event::Kind::value)
            count += inGesture ? 0 : 1;
        else
            inGesture = event.kind == Event::Kind::gestureStart;
    }

    return count;
}

juce::Array<int> ParameterRecorder::touchedParameters() const
{
    juce::Array<int> indices;

    for (const auto& event : events())
        indices.addIfNotAlreadyThere (event.parameterIndex);

    indices.sort();
    return indices;
}

void ParameterRecorder::parameterValueChanged (int parameterIndex, float newValue)
{
    record ({ parameterIndex, Event::Kind::value, newValue });
}

void ParameterRecorder::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    record ({ parameterIndex, gestureIsStarting ? Event::Kind::gestureStart : Event::Kind::gestureEnd, 0.0f });
}

void ParameterRecorder::record (const Event& event)
{
    const juce::ScopedLock held (lock);
    recorded.push_back (event);
}
