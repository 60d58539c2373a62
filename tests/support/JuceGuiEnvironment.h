#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace TestSupport
{
/** The framework's singletons (message manager, timers) for the whole run of a test process. */
class JuceGuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
}
