#pragma once

#include "PushSaturator.h"

/** The shapers without memory of SMASH, PUSH, the Vintage stage and the transformers over a stretch of one channel,
    as many samples at a time as a vector holds: each lane does what the stage's formula does to one
    sample, so the results are those of the stage run sample by sample.

    Compiled for several instruction sets, without fused multiply-adds, so every target gives the same
    results bit for bit; the best one the processor has is chosen at run time. Audio thread only:
    nothing here allocates or locks.
*/
namespace ShaperKernels
{
    /** y[i] = SmashStage::process of y[i] with gain[i], amount[i] and makeupGain[i], samples begin to end. */
    void smash (float* y, const float* gain, const float* amount, const float* makeupGain, int begin, int end) noexcept;

    /** y[i] = PUSH's shaper of y[i] and its tilted sample tilted[i] with amount[i] and statics s. */
    void push (float* y, const float* tilted, const float* amount, const PushSaturator::Statics& s, int begin, int end) noexcept;

    /** x[i] = the Vintage drive of x[i] with amount[i], then the -3 dB pad, samples begin to end. */
    void vintageDrive (float* x, const float* amount, int begin, int end) noexcept;

    /** out[i] = the Vintage stage's harmonics of in[i], the low-pass's input. */
    void vintageHarmonics (const float* in, float* out, int begin, int end) noexcept;

    /** out[i] = InputTransformer::blend of dry[i] and filtered[i] with amounts[i] and gain. out may be dry. */
    void inputTransformerBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end,
                                float gain) noexcept;

    /** out[i] = OutputTransformer::blend of dry[i] and filtered[i] with amounts[i]. out may be dry. */
    void outputTransformerBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end) noexcept;
}
