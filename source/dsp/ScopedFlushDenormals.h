#pragma once

#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86)
 #include <xmmintrin.h>

/** Sets the flush-to-zero and denormals-are-zero bits of the SSE control word for its lifetime and
    restores the caller's word afterwards, so no filter state or tail ever runs on denormal numbers.
*/
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept : savedControlWord (_mm_getcsr()) { _mm_setcsr (savedControlWord | flushBits); }
    ~ScopedFlushDenormals() noexcept { _mm_setcsr (savedControlWord); }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned int flushBits = 0x8040; // FTZ (bit 15) and DAZ (bit 6)
    unsigned int savedControlWord;
};
#else
 #include <juce_audio_basics/juce_audio_basics.h>

/** Other processors: the framework's own denormal guard. */
class ScopedFlushDenormals
{
    juce::ScopedNoDenormals noDenormals;
};
#endif
