#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <string>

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
    // These tests show no windows. Without a display of its own the framework would open :0, which
    // may be another process's private X server that vanishes mid-test; a name no server answers to
    // keeps it headless.
    if (setenv ("DISPLAY", ":none", 1) != 0)
        return 1;

    // Every processor sets up preset folders under the per-user configuration folder: each test
    // process gets a fresh one of its own, so no test reads or writes the user's real presets.
    auto configPath = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("TorvelTestConfig-XXXXXX").getFullPathName().toStdString();

    if (mkdtemp (configPath.data()) == nullptr || setenv ("XDG_CONFIG_HOME", configPath.c_str(), 1) != 0)
        return 1;

    const juce::File configHome (juce::String::fromUTF8 (configPath.c_str()));

    // These tests need no display, but a loaded plug-in's framework opens one anyway, taking ":0" when
    // DISPLAY is unset; that may be another test's private X server, whose end would then end this
    // process. A display that does not exist keeps them apart.
    if (setenv ("DISPLAY", ":65535", 1) != 0)
        return 1;

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceTestEnvironment());
    const auto result = RUN_ALL_TESTS();

    configHome.deleteRecursively();
    return result;
}
