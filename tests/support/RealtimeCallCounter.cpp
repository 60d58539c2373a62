// Replaces the process's heap functions and interposes the threads library's blocking functions, so
// that a test can prove that a stretch of code (the audio callback) neither allocates, locks nor waits.
// Everything forwards to the C library; counting happens only on a thread with an active counter.
#include "RealtimeCallCounter.h"

#include <cstdlib> // defines __GLIBC__

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 // The thread and address sanitizers bring their own replacements of malloc and the pthread
 // functions, which the definitions below would compete with, so the counting is compiled out.
 // This test recognises the sanitizers by the macros that GCC predefines.
 #define TORVEL_COUNT_REALTIME_CALLS 0
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
  // The same decision for compilers such as Clang that report a sanitizer through __has_feature.
  // The inner #if has to stay nested: a preprocessor without __has_feature could not parse the
  // call in a combined condition.
  #define TORVEL_COUNT_REALTIME_CALLS 0
 #endif
#endif

#ifndef TORVEL_COUNT_REALTIME_CALLS
 #if defined(__linux__) && defined(__GLIBC__)
  // The replacements forward to glibc's __libc_ entry points, so they need glibc and not just
  // Linux.
  #define TORVEL_COUNT_REALTIME_CALLS 1
 #else
  // Elsewhere the class still compiles and links, but its counts stay at zero.
  #define TORVEL_COUNT_REALTIME_CALLS 0
 #endif
#endif

namespace
{
    // Initial-exec: reading it must never call into the dynamic loader, which may allocate.
    thread_local TestSupport::RealtimeCallCounts* activeCounts __attribute__ ((tls_model ("initial-exec"))) = nullptr;
}

namespace TestSupport
{
// The thread's pointer leads straight into this object, so the counting functions need neither
// storage of their own nor a lookup. It is set for the constructing thread only.
ScopedRealtimeCallCounter::ScopedRealtimeCallCounter() noexcept { activeCounts = &recorded; }
// Clears the pointer of the thread it runs on, so the counter has to be destroyed on the thread
// that created it. It sets null instead of restoring an earlier pointer, which is why an inner
// counter would also end the counting of an outer one.
ScopedRealtimeCallCounter::~ScopedRealtimeCallCounter() { activeCounts = nullptr; }
// A total of zero proves nothing while this is false, so a test has to ask before it relies on the
// counts.
bool ScopedRealtimeCallCounter::isAvailable() noexcept { return TORVEL_COUNT_REALTIME_CALLS != 0; }
}

#if TORVEL_COUNT_REALTIME_CALLS

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// C linkage makes these declarations match glibc's exported symbols. Calling them directly spares
// the heap functions a dlsym lookup, which may itself allocate and would then re-enter the malloc
// being looked up.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
    void countAllocation() noexcept
    {
        // Null on a thread without a counter. The increment needs no atomics, since each thread
        // writes only through its own pointer.
        if (auto* counts = activeCounts)
            ++counts->allocations;
    }

    void countDeallocation() noexcept
    {
        if (auto* counts = activeCounts)
            ++counts->deallocations;
    }

    // Runs before the real call and doesn't see its result, so it counts attempts, not locks
    // obtained.
    void countLock() noexcept
    {
        if (auto* counts = activeCounts)
            ++counts->locks;
    }

    void countWait() noexcept
    {
        if (auto* counts = activeCounts)
            ++counts->waits;
    }

    /** The C library's own definition of an interposed function, looked up once. */
    template <typename Function>
    Function next (Function& cached, const char* name) noexcept
    {
        // RTLD_NEXT searches the libraries after this one in load order; a plain lookup could find
        // the wrapper itself, which would then call itself without end.
        if (cached == nullptr)
            cached = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));

        return cached;
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    using TimedMutexFunction = int (*) (pthread_mutex_t*, const timespec*);
    using RwLockFunction = int (*) (pthread_rwlock_t*);
    using SpinFunction = int (*) (pthread_spinlock_t*);
    using CondWaitFunction = int (*) (pthread_cond_t*, pthread_mutex_t*);
    using CondTimedWaitFunction = int (*) (pthread_cond_t*, pthread_mutex_t*, const timespec*);
    using SemFunction = int (*) (sem_t*);
    using SemTimedFunction = int (*) (sem_t*, const timespec*);
    using NanosleepFunction = int (*) (const timespec*, timespec*);
    using ClockNanosleepFunction = int (*) (clockid_t, int, const timespec*, timespec*);
    using UsleepFunction = int (*) (useconds_t);
    using YieldFunction = int (*)();

    // Without initialisers these start as null before any constructor runs, so a wrapper called
    // early in start-up finds null and looks its function up on the spot.
    MutexFunction realMutexLock, realMutexTryLock;
    TimedMutexFunction realMutexTimedLock;
    RwLockFunction realRdLock, realWrLock, realTryRdLock, realTryWrLock;
    SpinFunction realSpinLock, realSpinTryLock;
    CondWaitFunction realCondWait;
    CondTimedWaitFunction realCondTimedWait;
    SemFunction realSemWait;
    SemTimedFunction realSemTimedWait;
    NanosleepFunction realNanosleep;
    ClockNanosleepFunction realClockNanosleep;
    UsleepFunction realUsleep;
    YieldFunction realYield;

    // Look every function up before main, so that no lookup (which may allocate) happens in a counted scope.
    [[maybe_unused]] const bool resolvedBeforeMain = []
    {
        // An interposed function needs three matching parts: a pointer above, a lookup here and a
        // wrapper below. Without the lookup here, the first call would do it, possibly inside a
        // counted scope.
        next (realMutexLock, "pthread_mutex_lock");
        next (realMutexTryLock, "pthread_mutex_trylock");
        next (realMutexTimedLock, "pthread_mutex_timedlock");
        next (realRdLock, "pthread_rwlock_rdlock");
        next (realWrLock, "pthread_rwlock_wrlock");
        next (realTryRdLock, "pthread_rwlock_tryrdlock");
        next (realTryWrLock, "pthread_rwlock_trywrlock");
        next (realSpinLock, "pthread_spin_lock");
        next (realSpinTryLock, "pthread_spin_trylock");
        next (realCondWait, "pthread_cond_wait");
        next (realCondTimedWait, "pthread_cond_timedwait");
        next (realSemWait, "sem_wait");
        next (realSemTimedWait, "sem_timedwait");
        next (realNanosleep, "nanosleep");
        next (realClockNanosleep, "clock_nanosleep");
        next (realUsleep, "usleep");
        next (realYield, "sched_yield");
        return true;
    }();
}

//==============================================================================
extern "C"
{
    void* malloc (size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size)
    {
        // One allocation per call, whether the block grows, shrinks or moves. The release of an
        // old block happens inside glibc and isn't counted as a deallocation.
        countAllocation();
        return __libc_realloc (block, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        // Counted ahead of the checks, so a call rejected for its alignment counts too.
        countAllocation();

        // With 8-byte pointers, 4 fails the first test; 24 passes it but fails the second, as 24 &
        // 23 is 16; 32 passes both, as 32 & 31 is 0.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        auto* block = __libc_memalign (alignment, size);

        // Errors come back as the return value, and the caller's pointer is left untouched.
        if (block == nullptr)
            return ENOMEM;

        *result = block;
        return 0;
    }

    void free (void* block)
    {
        // Freeing null does nothing, so it isn't counted; deleting a null pointer ends here as
        // well.
        if (block != nullptr)
            countDeallocation();

        __libc_free (block);
    }

    int pthread_mutex_lock (pthread_mutex_t* m) { countLock(); return next (realMutexLock, "pthread_mutex_lock") (m); }
    // A failed try counts like a successful one.
    int pthread_mutex_trylock (pthread_mutex_t* m) { countLock(); return next (realMutexTryLock, "pthread_mutex_trylock") (m); }
    int pthread_mutex_timedlock (pthread_mutex_t* m, const timespec* t) { countLock(); return next (realMutexTimedLock, "pthread_mutex_timedlock") (m, t); }
    int pthread_rwlock_rdlock (pthread_rwlock_t* l) { countLock(); return next (realRdLock, "pthread_rwlock_rdlock") (l); }
    int pthread_rwlock_wrlock (pthread_rwlock_t* l) { countLock(); return next (realWrLock, "pthread_rwlock_wrlock") (l); }
    int pthread_rwlock_tryrdlock (pthread_rwlock_t* l) { countLock(); return next (realTryRdLock, "pthread_rwlock_tryrdlock") (l); }
    int pthread_rwlock_trywrlock (pthread_rwlock_t* l) { countLock(); return next (realTryWrLock, "pthread_rwlock_trywrlock") (l); }
    int pthread_spin_lock (pthread_spinlock_t* l) { countLock(); return next (realSpinLock, "pthread_spin_lock") (l); }
    int pthread_spin_trylock (pthread_spinlock_t* l) { countLock(); return next (realSpinTryLock, "pthread_spin_trylock") (l); }
    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m) { countWait(); return next (realCondWait, "pthread_cond_wait") (c, m); }
    int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const timespec* t) { countWait(); return next (realCondTimedWait, "pthread_cond_timedwait") (c, m, t); }
    int sem_wait (sem_t* s) { countWait(); return next (realSemWait, "sem_wait") (s); }
    int sem_timedwait (sem_t* s, const timespec* t) { countWait(); return next (realSemTimedWait, "sem_timedwait") (s, t); }
    int nanosleep (const timespec* t, timespec* rest) { countWait(); return next (realNanosleep, "nanosleep") (t, rest); }
    int clock_nanosleep (clockid_t clock, int flags, const timespec* t, timespec* rest) { countWait(); return next (realClockNanosleep, "clock_nanosleep") (clock, flags, t, rest); }
    int usleep (useconds_t micros) { countWait(); return next (realUsleep, "usleep") (micros); }
    // Yielding hands the processor to the scheduler, so it counts as a wait although it doesn't
    // sleep.
    int sched_yield() { countWait(); return next (realYield, "sched_yield") (); }
}

//==============================================================================
// The standard library's operator new already calls malloc; replacing the family as well keeps the
// count independent of how the library was built.
void* operator new (std::size_t size)
{
    // Reaches the malloc above, which does the counting, so nothing is counted here. Zero becomes
    // 1 because malloc (0) may return null, which would look like a failure, while new has to
    // return a real pointer.
    if (auto* block = std::malloc (size == 0 ? 1 : size))
        return block;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
// Null from malloc is passed on as the failure result, with no exception.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    // Serves types aligned more strictly than plain new guarantees. The memalign called is the one
    // above, so this too counts once.
    if (auto* block = memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return block;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return memalign ((std::size_t) alignment, size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return memalign ((std::size_t) alignment, size == 0 ? 1 : size); }

// Every form of delete ends in the free above and counts once for a block that isn't null. Size
// and alignment can be ignored, because glibc's free also takes blocks from memalign.
void operator delete (void* block) noexcept { std::free (block); }
void operator delete[] (void* block) noexcept { std::free (block); }
void operator delete (void* block, std::size_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::size_t) noexcept { std::free (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept { std::free (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept { std::free (block); }
void operator delete (void* block, std::align_val_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::align_val_t) noexcept { std::free (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { std::free (block); }
void operator delete (void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free (block); }
void operator delete[] (void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free (block); }

#endif
