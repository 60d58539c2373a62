#pragma once

#include <array>

/** The host parameters' string ids. Host sessions and preset files store them: they never change. */
namespace ParamIds
{
    inline constexpr const char* bypass          = "Bypass";
    inline constexpr const char* inputGain       = "inputGain";
    inline constexpr const char* outputGain      = "outputGain";
    inline constexpr const char* attack          = "Attack";
    inline constexpr const char* release         = "Release";
    inline constexpr const char* ratio           = "ratio";
    inline constexpr const char* threshold       = "threshold";
    inline constexpr const char* safeLimiterMode = "SafeLimiterMode";
    inline constexpr const char* kneeType        = "kneeType";
    inline constexpr const char* dualMono        = "DualMono";
    inline constexpr const char* releaseShape    = "ReleaseShape";
    inline constexpr const char* mode            = "MOD";
    inline constexpr const char* sidechainHpf    = "HPF_SC";
    inline constexpr const char* sidechainLpf    = "LPF_SC";
    inline constexpr const char* mix             = "Mix";
    inline constexpr const char* evenSaturation  = "EvenSaturation";
    inline constexpr const char* oddSaturation   = "OddSaturation";
    inline constexpr const char* inputTrafo      = "TRAFO1";
    inline constexpr const char* outputTrafo     = "TRAFO2";

    inline constexpr int numTracked = 17;

    /** The parameters whose changes mark an A/B state dirty, in dirty-mask bit order. */
    inline constexpr std::array<const char*, numTracked> trackedParamIds {
        inputGain, outputGain, attack, release, threshold, ratio, evenSaturation, oddSaturation,
        releaseShape, mix, dualMono, mode, safeLimiterMode, sidechainHpf, sidechainLpf, inputTrafo, outputTrafo
    };

    /** The ratio choices' numeric ratios, indexed by the "ratio" choice index. */
    inline constexpr std::array<float, 8> ratioValues { 1.5f, 2.0f, 4.0f, 6.0f, 8.0f, 12.0f, 20.0f, 100.0f };
}
