#pragma once

#include "FilterChain.h"

/** The output transformer's colour: low-mid and mid bumps and a gentle high shelf, then a soft
    saturation, cross-faded with the unprocessed sample by the stage's amount.
*/
class OutputTransformer
{
public:
    void prepare (double sampleRate);
    void reset() noexcept { filters.reset(); }

    /** Call only while amount is above 1e-6: the filters keep their state while the stage is off. */
    float processSample (int channel, float y, float amount) noexcept;

private:
    FilterChain<3> filters;
};
