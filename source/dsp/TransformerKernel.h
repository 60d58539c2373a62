#pragma once

/** The transformers' saturation blends over a stretch of one channel, as many samples at a time as a
    vector holds: each filtered sample through its soft saturation, cross-faded with the dry sample by
    the stage's amount.

    Compiled for several instruction sets, without fused multiply-adds, so every target gives the same
    results bit for bit; the best one the processor has is chosen at run time. Audio thread only:
    nothing here allocates or locks.
*/
namespace TransformerKernel
{
    /** The input transformer's: out[i] = (a x shaped + (1 - a) x dry[i]) x gain for samples begin to
        end, with a = amounts[i] and shaped 7 % of the soft-clipped filtered[i] (driven by 1.7) and 93 %
        of it as it is. out may be dry.
    */
    void inputBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end,
                     float gain) noexcept;

    /** The output transformer's: out[i] = a x shaped + (1 - a) x dry[i], with shaped filtered[i] plus
        30 % of what the soft clip (driven by 1.4) adds to it. out may be dry.
    */
    void outputBlend (const float* dry, const float* filtered, const float* amounts, float* out, int begin, int end) noexcept;
}
