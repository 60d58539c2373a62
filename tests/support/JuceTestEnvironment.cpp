// Test main of the tests that show no windows: the framework's singletons and a temporary preset
// folder for the whole process.
#include "JuceGuiEnvironment.h"
#include "TemporaryConfigHome.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    // No display: a loaded plug-in's framework opens one anyway, taking ":0" when DISPLAY is unset,
    // which may be another test's private X server whose end would then end this process. A display
    // that does not exist keeps them apart.
    if (setenv ("DISPLAY", ":65535", 1) != 0)
        return 1;

    const TestSupport::TemporaryConfigHome configHome ("TorvelTestConfig");

    if (! configHome.isValid())
        return 1;

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new TestSupport::JuceGuiEnvironment());
    return RUN_ALL_TESTS();
}
