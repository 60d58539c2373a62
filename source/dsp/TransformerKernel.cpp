// Compiled once for each instruction set the engine dispatches to (see hwy/foreach_target.h), with
// -ffp-contract=off: the results must not depend on the target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/TransformerKernel.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/ChannelPair.h"
#include "dsp/TransformerKernel.h"

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace TransformerKernel::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
    // Highway's baseline target has one lane; the x86-64 baseline has SSE2, whose four lanes the
    // ChannelPair operations use.
    using V = ChannelPair;
    constexpr int lanesPerVector = 4;

    HWY_INLINE V Load (const float* p) { return { _mm_loadu_ps (p) }; }
    HWY_INLINE void Store (V v, float* p) { _mm_storeu_ps (p, v.v); }
    HWY_INLINE V Constant (float c) { return ChannelPair::of (c); }
    HWY_INLINE V Clamp (V x, float lo, float hi) { return clamp (x, lo, hi); }
#else
    using D = hn::ScalableTag<float>;
    using V = hn::Vec<D>;
    constexpr int lanesPerVector = HWY_LANES (float);

    HWY_INLINE V Load (const float* p) { return hn::LoadU (D(), p); }
    HWY_INLINE void Store (V v, float* p) { hn::StoreU (v, D(), p); }
    HWY_INLINE V Constant (float c) { return hn::Set (D(), c); }
    // DspMath::clamp: std::min, then std::max; the x86 instructions take their second operand where
    // either is NaN, so a NaN passes through.
    HWY_INLINE V Clamp (V x, float lo, float hi) { return hn::Max (Constant (lo), hn::Min (Constant (hi), x)); }
#endif

    /** DspMath::softClipRational, operation for operation. */
    HWY_INLINE V SoftClip (V x)
    {
        x = Clamp (x, -2.7f, 2.7f);
        const auto x2 = x * x;
        return x * (Constant (27.0f) + x2) / (Constant (27.0f) + Constant (9.0f) * x2 + Constant (1.0e-6f));
    }

    /** Samples begin to end, whole vectors first; the last few through a vector of their own, so that
        nothing outside the arrays is touched.
    */
    template <typename Blend>
    HWY_INLINE void BlendOver (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end,
                               Blend&& blend)
    {
        int i = begin;

        for (; i + lanesPerVector <= end; i += lanesPerVector)
            Store (blend (Load (dry + i), Load (filtered + i), Load (amounts + i)), out + i);

        if (i < end)
        {
            float d[lanesPerVector] {}, f[lanesPerVector] {}, a[lanesPerVector] {};
            std::copy (dry + i, dry + end, d);
            std::copy (filtered + i, filtered + end, f);
            std::copy (amounts + i, amounts + end, a);
            Store (blend (Load (d), Load (f), Load (a)), d);
            std::copy (d, d + (end - i), out + i);
        }
    }

    void InputBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end, float gain)
    {
        constexpr float drive = 1.7f, share = 0.07f;
        const auto g = Constant (gain);

        BlendOver (dry, filtered, amounts, out, begin, end, [g] (V x, V y, V amount)
        {
            const auto shaped = Constant (share) * SoftClip (Constant (drive) * y) + Constant (1.0f - share) * y;
            return (amount * shaped + (Constant (1.0f) - amount) * x) * g;
        });
    }

    void OutputBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end)
    {
        constexpr float drive = 1.4f, share = 0.3f;

        BlendOver (dry, filtered, amounts, out, begin, end, [] (V y, V o, V amount)
        {
            const auto shaped = o + (SoftClip (Constant (drive) * o) - o) * Constant (share);
            return amount * shaped + (Constant (1.0f) - amount) * y;
        });
    }
}
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "dsp/SimdTarget.h"

namespace TransformerKernel
{
    void inputBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end,
                     float gain) noexcept
    {
        SimdTarget::forCurrent (&N_SCALAR::InputBlend, &N_SSE4::InputBlend, &N_AVX2::InputBlend) (dry, filtered, amounts, out, begin, end, gain);
    }

    void outputBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end) noexcept
    {
        SimdTarget::forCurrent (&N_SCALAR::OutputBlend, &N_SSE4::OutputBlend, &N_AVX2::OutputBlend) (dry, filtered, amounts, out, begin, end);
    }
}
#endif
