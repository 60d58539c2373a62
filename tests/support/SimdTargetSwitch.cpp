// TORVEL_SIMD_TARGET=baseline or sse4 runs the DSP kernels on that instruction set, as on a processor
// without AVX2 (unset: the best one this processor has).
#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
    class SimdTargetSwitch : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            const auto* name = std::getenv ("TORVEL_SIMD_TARGET");

            if (name == nullptr || *name == 0)
                return;

            const auto target = std::strcmp (name, "baseline") == 0 ? HWY_STATIC_TARGET
                              : std::strcmp (name, "sse4") == 0     ? HWY_SSE4
                                                                    : 0;

            ASSERT_NE (target, 0) << "unknown TORVEL_SIMD_TARGET " << name;
            ASSERT_NE (hwy::SupportedTargets() & target, 0) << "this processor lacks " << name;
            hwy::SetSupportedTargetsForTest (target);
        }
    };

    const auto* const simdTargetSwitch = ::testing::AddGlobalTestEnvironment (new SimdTargetSwitch());
}
