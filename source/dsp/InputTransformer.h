#pragma once

#include "FilterChain.h"

/** The input transformer's colour: a low-shelf lift at 60 Hz and a slight 10 kHz roll-off, then a
    touch of soft saturation, cross-faded with the dry sample by the stage's amount.
*/
class InputTransformer
{
public:
    void prepare (double sampleRate);
    void reset() noexcept { filters.reset(); }

    /** Call only while amount is above 1e-6: the filters keep their state while the stage is off. */
    float processSample (int channel, float x, float amount) noexcept;

private:
    FilterChain<2> filters;
};
