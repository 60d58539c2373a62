// Test main of the interface tests: a private X server with a window manager, the framework's GUI
// singletons and a temporary preset folder for the whole process.
#include "PrivateXServer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
    class JuceGuiEnvironment : public ::testing::Environment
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
    auto configPath = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("TorvelUiTestConfig-XXXXXX").getFullPathName().toStdString();

    if (mkdtemp (configPath.data()) == nullptr || setenv ("XDG_CONFIG_HOME", configPath.c_str(), 1) != 0)
        return 1;

    const juce::File configHome (juce::String::fromUTF8 (configPath.c_str()));

    ::testing::InitGoogleTest (&argc, argv);

    // Listing the tests needs no display.
    std::unique_ptr<TestSupport::PrivateXServer> xServer;

    if (! ::testing::GTEST_FLAG (list_tests))
        xServer = std::make_unique<TestSupport::PrivateXServer>();

    ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment());
    const auto result = RUN_ALL_TESTS();

    xServer.reset();
    configHome.deleteRecursively();
    return result;
}
