#include "SimdTarget.h"

#include <algorithm>
#include <atomic>

namespace
{
    // The groups of features the kernels' targets are compiled with (Highway's SSE4 and AVX2 targets).
    SimdTarget::Kind detect() noexcept
    {
        __builtin_cpu_init(); // may run before the library's own initialisation

        const auto sse4 = __builtin_cpu_supports ("x86-64-v2") && __builtin_cpu_supports ("aes") && __builtin_cpu_supports ("pclmul");

        if (sse4 && __builtin_cpu_supports ("x86-64-v3"))
            return SimdTarget::avx2;

        return sse4 ? SimdTarget::sse4 : SimdTarget::baseline;
    }

    const SimdTarget::Kind supportedKind = detect();
    std::atomic<int> currentKind { supportedKind };
}

SimdTarget::Kind SimdTarget::supported() noexcept
{
    return supportedKind;
}

SimdTarget::Kind SimdTarget::current() noexcept
{
    return (Kind) currentKind.load (std::memory_order_relaxed);
}

void SimdTarget::limitTo (Kind highest) noexcept
{
    currentKind.store (std::min (highest, supportedKind), std::memory_order_relaxed);
}
