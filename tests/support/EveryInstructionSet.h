#pragma once

#include "dsp/SimdTarget.h"

#include <utility>
#include <vector>

namespace DspTest
{
    /** What render () gives with the DSP kernels on each instruction set the processor has, from the
        x86-64 baseline up to the one in use, which is in use again afterwards.
    */
    template <typename Render>
    auto renderOnEveryInstructionSet (Render&& render)
    {
        const auto previous = SimdTarget::current();
        std::vector<std::pair<SimdTarget::Kind, decltype (render())>> renders;

        for (const auto kind : { SimdTarget::baseline, SimdTarget::sse4, SimdTarget::avx2 })
        {
            if (kind > previous)
                break;

            SimdTarget::limitTo (kind);
            renders.emplace_back (kind, render());
        }

        SimdTarget::limitTo (previous);
        return renders;
    }
}
