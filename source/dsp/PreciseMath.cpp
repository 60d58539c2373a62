#include "PreciseMath.h"

#include "PreciseMathLanes-inl.h"

#include <cmath>

namespace
{
    namespace lanes = PreciseMathLanes::HWY_NAMESPACE;
    namespace hn = hwy::HWY_NAMESPACE;

    const hn::FixedTag<float, 1> one;

    template <typename Function>
    float onOneLane (Function&& function, float x) noexcept
    {
        return hn::GetLane (function (one, hn::Set (one, x)));
    }
}

float PreciseMath::exp (float x) noexcept
{
    return onOneLane ([] (auto d, auto v) { return lanes::Exp (d, v); }, x);
}

float PreciseMath::log (float x) noexcept
{
    return onOneLane ([] (auto d, auto v) { return lanes::Log (d, v); }, x);
}

float PreciseMath::pow (float base, float exponent) noexcept
{
    return onOneLane ([exponent] (auto d, auto v) { return lanes::Pow (d, v, hn::Set (d, exponent)); }, base);
}

float PreciseMath::logistic (float z) noexcept
{
    return onOneLane ([] (auto d, auto v) { return lanes::Logistic (d, v); }, z);
}

float PreciseMath::tanh (float x) noexcept
{
    return onOneLane ([] (auto d, auto v) { return lanes::Tanh (d, v); }, x);
}

float PreciseMath::decibelsToGain (float db) noexcept
{
    return (float) std::exp ((double) db * 0x1.d791c5f888822p-4); // ln10 / 20
}

float PreciseMath::gainToDecibels (float x) noexcept
{
    return (float) (std::log ((double) x) * 0x1.15f2ced384f29p+3); // 20 / ln10
}
