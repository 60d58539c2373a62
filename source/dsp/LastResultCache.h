#pragma once

#include <array>
#include <limits>

/** Remembers the last arguments and result of one per-sample function evaluation.

    The envelope follower's exponentials and powers often see exactly the same arguments on consecutive
    samples (a time constant held at its floor, a blend resting at one end): then the stored result is
    returned instead of computing it again. Before the first call the arguments are NaN, which equals
    nothing, so the first evaluation always computes.
*/
template <int numArguments>
class LastResultCache
{
public:
    template <typename Function, typename... Arguments>
    float get (Function&& function, Arguments... arguments) noexcept
    {
        static_assert (sizeof... (Arguments) == numArguments);
        const std::array<float, numArguments> key { arguments... };

        if (! (key == lastArguments))
        {
            lastArguments = key;
            lastResult = function (arguments...);
        }

        return lastResult;
    }

private:
    std::array<float, numArguments> lastArguments = nanArguments();
    float lastResult = 0.0f;

    static constexpr std::array<float, numArguments> nanArguments() noexcept
    {
        std::array<float, numArguments> a {};

        for (auto& v : a)
            v = std::numeric_limits<float>::quiet_NaN();

        return a;
    }
};
