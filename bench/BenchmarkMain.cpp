#include "BenchmarkMain.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

int runBenchmarks (int argc, char** argv, void (*registerBenchmarks)())
{
    auto configPath = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("TorvelBenchConfig-XXXXXX").getFullPathName().toStdString();

    if (mkdtemp (configPath.data()) == nullptr || setenv ("XDG_CONFIG_HOME", configPath.c_str(), 1) != 0)
        return 1;

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        registerBenchmarks();
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
    }

    juce::File (juce::String::fromUTF8 (configPath.c_str())).deleteRecursively();
    return result;
}
