#pragma once

/** The instruction sets the engine's kernels are built for, and the one they run on: the best one the
    processor has, found when the library loads.
*/
namespace SimdTarget
{
    enum Kind
    {
        baseline, // x86-64: SSE2
        sse4,     // SSE4.2 with AES and CLMUL
        avx2      // AVX2 with FMA, BMI2 and F16C (x86-64-v3)
    };

    /** The best kind this processor runs. */
    Kind supported() noexcept;

    /** The kind the kernels run on: the supported one unless limited. */
    Kind current() noexcept;

    /** The kernels run on at most highest from now on (tests use it to try the instruction sets of
        older processors); a kind beyond the supported one changes nothing.
    */
    void limitTo (Kind highest) noexcept;

    /** Of a kernel's builds for the three kinds, the one for the kind the kernels run on. */
    template <typename Function>
    Function forCurrent (Function onBaseline, Function onSse4, Function onAvx2) noexcept
    {
        switch (current())
        {
            case avx2: return onAvx2;
            case sse4: return onSse4;
            case baseline: break;
        }

        return onBaseline;
    }
}
