// Benchmarks of the interface: painting and timer work of widgets and the editor, headless.
#include "../BenchmarkMain.h"

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv, [] {});
}
