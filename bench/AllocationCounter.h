#pragma once
// Counts every allocation of the benchmark program, so benchmarks can show
// that a frame or a pooled operation allocates nothing. Include from exactly
// one file of a benchmark program: it replaces the global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// GCC cannot see that these replacements pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<long> allocations{0};

// Runs the body once to warm pools and caches, then as the benchmark's loop,
// reporting the allocations each iteration makes ("allocs", goal 0).
template <class F>
void measure(benchmark::State& state, F&& body) {
    body();
    long before = allocations.load();
    for (auto _ : state) body();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
}  // namespace bench

void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
