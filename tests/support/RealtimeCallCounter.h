#pragma once

namespace TestSupport
{
    /** Calls that the audio thread must never make, as counted on one thread. */
    struct RealtimeCallCounts
    {
        long allocations = 0;   // malloc family and operator new
        long deallocations = 0; // free and operator delete
        long locks = 0;         // mutex, read-write lock and spin lock acquisitions, also tried ones
        long waits = 0;         // condition and semaphore waits, sleeps, yields

        long total() const noexcept { return allocations + deallocations + locks + waits; }
    };

    /** While one exists, counts on the thread that created it every call of the heap functions and of
        the threads library's blocking functions, as made by any code in the test process. Other
        threads are not counted. Counters do not nest.
    */
    class ScopedRealtimeCallCounter
    {
    public:
        ScopedRealtimeCallCounter() noexcept;
        ~ScopedRealtimeCallCounter();

        ScopedRealtimeCallCounter (const ScopedRealtimeCallCounter&) = delete;
        ScopedRealtimeCallCounter& operator= (const ScopedRealtimeCallCounter&) = delete;

        const RealtimeCallCounts& counts() const noexcept { return recorded; }

        /** False in builds where a sanitizer owns these functions: nothing is counted then. */
        static bool isAvailable() noexcept;

    private:
        RealtimeCallCounts recorded;
    };
}
