// Compiled once for each instruction set the engine dispatches to (see hwy/foreach_target.h), with
// -ffp-contract=off: the results must not depend on the target.
#undef HWY_TARGET_INCLUDE
// `foreach_target.h` includes the file named here again for each further target, so the name must
// keep resolving to this very file from the include path; after a move or rename, the old name
// would break the build or pull in other code.
#define HWY_TARGET_INCLUDE "dsp/ShaperKernels.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/ChannelPair.h"
#include "dsp/InputTransformer.h"
#include "dsp/OutputTransformer.h"
#include "dsp/ShaperKernels.h"
#include "dsp/SmashStage.h"
#include "dsp/VectorLanes.h"
#include "dsp/VintageColour.h"

#include <algorithm>
#include <cstring>

// Functions from here to HWY_AFTER_NAMESPACE are compiled for the current target. The stage
// formulas come from headers included before this point, so they get its instructions only by
// being inlined into the functions below.
HWY_BEFORE_NAMESPACE();
namespace ShaperKernels::HWY_NAMESPACE
{
    namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
    // Highway's baseline target has one lane; the x86-64 baseline has SSE2, whose four lanes the
    // stages' own ChannelPair operations use.
    using Lanes = ChannelPair;
    constexpr int lanesPerVector = 4;

    HWY_INLINE Lanes Load (const float* p) { return { _mm_loadu_ps (p) }; }
    HWY_INLINE void Store (Lanes v, float* p) { _mm_storeu_ps (p, v.v); }
#else
    // 4 for SSE4 and 8 for AVX2, the only widths GenericVectors is specialised for; a target with
    // wider vectors would not compile.
    constexpr int lanesPerVector = HWY_LANES (float);
    using Lanes = VectorLanes<lanesPerVector>;

    // Copying the bytes demands no alignment of p, which matters because begin may be any index.
    HWY_INLINE Lanes Load (const float* p) { Lanes l; std::memcpy (&l.v, p, sizeof (l.v)); return l; }
    HWY_INLINE void Store (Lanes v, float* p) { std::memcpy (p, &v.v, sizeof (v.v)); }
#endif

    /** out[i] = shaper (lanes) for samples begin to end, whole vectors first; the last few through a
        vector of their own, so that nothing outside the rows is read or written. lanes (row) gives the
        vector of a row's samples at hand.
    */
    template <typename Shaper>
    HWY_INLINE void OverVectors (float* out, int begin, int end, Shaper&& shaper)
    {
        int i = begin;

        // With 8 lanes, begin 3 and end 16, one vector covers 3 to 10 and the five samples from 11
        // are left over. The shaper loads its rows before Store writes the same indices, so out
        // may be one of those rows, but not a row shifted against it.
        for (; i + lanesPerVector <= end; i += lanesPerVector)
            Store (shaper ([i] (const float* row) { return Load (row + i); }), out + i);

        if (i < end)
        {
            const auto count = end - i;
            const auto lastFew = [i, count] (const float* row)
            {
                // The unused lanes are zero. In Smash a zero gain counts as full reduction, so
                // these lanes may make the clipper run, but select works lane by lane and the real
                // samples come out the same.
                float few[lanesPerVector] {};
                std::copy (row + i, row + i + count, few);
                return Load (few);
            };

            float result[lanesPerVector];
            Store (shaper (lastFew), result);
            std::copy (result, result + count, out + i);
        }
    }

    // The entry points inline every formula they use, so that it is compiled for this target.
    HWY_FLATTEN void Smash (float* y, const float* gain, const float* amount, const float* makeupGain, int begin, int end)
    {
        // The amount is not tested here: the caller must skip stretches where it is not above
        // 1e-6. A gain of 0.6 gives a depth of (1 - 0.6) x 1.25 = 0.5, hence a drive of 3.125;
        // depth reaches its limit of 1 at a gain of 0.2.
        OverVectors (y, begin, end, [&] (auto lanes)
        {
            return SmashStage::process (lanes (y), lanes (gain), lanes (amount), lanes (makeupGain));
        });
    }

    HWY_FLATTEN void Push (float* y, const float* tilted, const float* amount, const PushSaturator::Statics& s, int begin, int end)
    {
        // The statics are shared by all lanes, so they must hold for the whole stretch, while
        // amount may change with each sample.
        OverVectors (y, begin, end, [&] (auto lanes)
        {
            return PushSaturator::shape (lanes (y), lanes (tilted), lanes (amount), s);
        });
    }

    HWY_FLATTEN void VintageDrive (float* x, const float* amount, int begin, int end)
    {
        OverVectors (x, begin, end, [&] (auto lanes) { return VintageColour::firstStage (lanes (x), lanes (amount)) * DspMath::minus3Db; });
    }

    HWY_FLATTEN void VintageHarmonics (const float* in, float* out, int begin, int end)
    {
        OverVectors (out, begin, end, [&] (auto lanes) { return VintageColour::harmonicsOf (lanes (in)); });
    }

    HWY_FLATTEN void InputTransformerBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin,
                                            int end, float gain)
    {
        OverVectors (out, begin, end, [&] (auto lanes) { return InputTransformer::blend (lanes (dry), lanes (filtered), lanes (amounts), gain); });
    }

    HWY_FLATTEN void OutputTransformerBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end)
    {
        OverVectors (out, begin, end, [&] (auto lanes) { return OutputTransformer::blend (lanes (dry), lanes (filtered), lanes (amounts)); });
    }
}
// Ends the target's region; without it, the dispatching code below could be compiled with
// instructions the processor lacks.
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "dsp/SimdTarget.h"

namespace ShaperKernels
{
    void smash (float* y, const float* gain, const float* amount, const float* makeupGain, int begin, int end) noexcept
    {
        // The order is baseline, SSE4, AVX2. The pointers share one type, so a swap would compile
        // and run the wrong build. The kind is read on each call, so a new limit takes effect from
        // the next call.
        SimdTarget::forCurrent (&N_SCALAR::Smash, &N_SSE4::Smash, &N_AVX2::Smash) (y, gain, amount, makeupGain, begin, end);
    }

    void push (float* y, const float* tilted, const float* amount, const PushSaturator::Statics& s, int begin, int end) noexcept
    {
        SimdTarget::forCurrent (&N_SCALAR::Push, &N_SSE4::Push, &N_AVX2::Push) (y, tilted, amount, s, begin, end);
    }

    void vintageDrive (float* x, const float* amount, int begin, int end) noexcept
    {
        SimdTarget::forCurrent (&N_SCALAR::VintageDrive, &N_SSE4::VintageDrive, &N_AVX2::VintageDrive) (x, amount, begin, end);
    }

    void vintageHarmonics (const float* in, float* out, int begin, int end) noexcept
    {
        SimdTarget::forCurrent (&N_SCALAR::VintageHarmonics, &N_SSE4::VintageHarmonics, &N_AVX2::VintageHarmonics) (in, out, begin, end);
    }

    void inputTransformerBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end,
                                float gain) noexcept
    {
        SimdTarget::forCurrent (&N_SCALAR::InputTransformerBlend, &N_SSE4::InputTransformerBlend, &N_AVX2::InputTransformerBlend)
            (dry, filtered, amounts, out, begin, end, gain);
    }

    void outputTransformerBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end) noexcept
    {
        SimdTarget::forCurrent (&N_SCALAR::OutputTransformerBlend, &N_SSE4::OutputTransformerBlend, &N_AVX2::OutputTransformerBlend)
            (dry, filtered, amounts, out, begin, end);
    }
}
#endif
