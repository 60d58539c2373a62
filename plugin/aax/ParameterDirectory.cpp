/*
 * Builds a list of parameters and their string ids at construction and answers the host's look-ups
 * from it. Reading and writing by id share one linear search. The processor's parameters must stay
 * as they are afterwards, because the entries hold plain pointers and ids copied once.
 */
#include "ParameterDirectory.h"

#include <cstring>

namespace Ostrel::aax
{
namespace
{
    // A parameter without a string id is known by its index, as the framework's own wrappers do.
    juce::String idOf (juce::AudioProcessorParameter& parameter, int index)
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
            return withId->paramID;

        return juce::String (index);
    }
}

ParameterDirectory::ParameterDirectory (juce::AudioProcessor& processor, juce::AudioProcessorParameter& masterBypass)
{
    const auto& own = processor.getParameters();
    entries.reserve ((size_t) own.size() + 1);

    for (int i = 0; i < own.size(); ++i)
        entries.push_back ({ idOf (*own[i], i), own[i] });

    // The bypass follows the last own parameter: after 12 of them it sits at index 12.
    entries.push_back ({ idOf (masterBypass, own.size()), &masterBypass });
}

int ParameterDirectory::size() const noexcept { return (int) entries.size(); }

const char* ParameterDirectory::getId (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, size()) ? entries[(size_t) index].id.toRawUTF8() : nullptr;
}

std::optional<float> ParameterDirectory::getValue (const char* id) const
{
    if (auto* parameter = find (id))
        return parameter->getValue();

    return std::nullopt;
}

bool ParameterDirectory::setValue (const char* id, float normalisedValue)
{
    auto* parameter = find (id);

    if (parameter == nullptr)
        return false;

    const auto value = juce::jlimit (0.0f, 1.0f, normalisedValue);
    parameter->setValue (value);
    // The value is stored before the listeners are told, so one that reads it back sees the new
    // value.
    parameter->sendValueChangedMessageToListeners (value);
    return true;
}

juce::AudioProcessorParameter* ParameterDirectory::find (const char* id) const noexcept
{
    if (id == nullptr)
        return nullptr;

    // When two entries share an id, the first one wins.
    for (const auto& entry : entries)
        if (std::strcmp (entry.id.toRawUTF8(), id) == 0)
            return entry.parameter;

    return nullptr;
}
}
