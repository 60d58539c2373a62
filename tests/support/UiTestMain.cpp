// Test main of the interface tests: a private X server with a window manager, the framework's GUI
// singletons and a temporary preset folder for the whole process.
#include "JuceGuiEnvironment.h"
#include "PrivateXServer.h"
#include "TemporaryConfigHome.h"

#include <memory>

int main (int argc, char** argv)
{
    const TestSupport::TemporaryConfigHome configHome ("TorvelUiTestConfig");

    if (! configHome.isValid())
        return 1;

    ::testing::InitGoogleTest (&argc, argv);

    // Listing the tests needs no display.
    std::unique_ptr<TestSupport::PrivateXServer> xServer;

    if (! ::testing::GTEST_FLAG (list_tests))
        xServer = std::make_unique<TestSupport::PrivateXServer>();

    ::testing::AddGlobalTestEnvironment (new TestSupport::JuceGuiEnvironment());
    const auto result = RUN_ALL_TESTS();

    xServer.reset();
    return result;
}
