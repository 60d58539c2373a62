// TORVEL_SIMD_TARGET=baseline or sse4 runs the DSP kernels on that instruction set, as on a processor
// without AVX2 (unset: the best one this processor has).
#include "dsp/SimdTarget.h"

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

            const auto baseline = std::strcmp (name, "baseline") == 0, sse4 = std::strcmp (name, "sse4") == 0;
            ASSERT_TRUE (baseline || sse4) << "unknown TORVEL_SIMD_TARGET " << name;

            const auto target = baseline ? SimdTarget::baseline : SimdTarget::sse4;
            ASSERT_GE (SimdTarget::supported(), target) << "this processor lacks " << name;
            SimdTarget::limitTo (target);
        }
    };

    const auto* const simdTargetSwitch = ::testing::AddGlobalTestEnvironment (new SimdTargetSwitch());
}
