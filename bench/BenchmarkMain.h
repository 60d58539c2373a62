#pragma once

/** The main of a benchmark executable: runs Google Benchmark with the framework initialised and the
    per-user configuration folder pointed at a temporary one, so that the plug-in's preset folders
    never touch the user's presets. registerBenchmarks runs once the framework is up.
*/
int runBenchmarks (int argc, char** argv, void (*registerBenchmarks)());
