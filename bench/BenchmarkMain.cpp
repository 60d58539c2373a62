/*
 * Turns a failed temporary folder or an unrecognised argument into exit code 1, and otherwise runs
 * whatever registerBenchmarks has registered.
 */
#include "BenchmarkMain.h"

#include "../tests/support/TemporaryConfigHome.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>


int runBenchmarks (int argc, char** argv, void (*registerBenchmarks)())
{
    const TestSupport::TemporaryConfigHome configHome ("TorvelBenchConfig");

    if (! configHome.isValid())
        return 1;

    int result = 0;
    {
        // Declared inside its own scope so that the framework shuts down before configHome is
        // destroyed.
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        registerBenchmarks();
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
    }

    return result;
}
