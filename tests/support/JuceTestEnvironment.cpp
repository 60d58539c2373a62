#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace
{
    // The framework's singletons (message manager, timers) must exist for the whole test run.
    class JuceTestEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { initialiser.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceTestEnvironment());
    return RUN_ALL_TESTS();
}
