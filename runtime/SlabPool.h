#pragma once
// Objects of one size handed out from slabs of consecutive blocks.
//
// A chart becomes fifteen thousand notes in one go and they go in one go
// when the screen ends. From the general allocator each lands wherever a
// freed chunk of that size was, so building them walks memory at random;
// from slabs, the notes made one after the other lie one after the other,
// and writing them streams. A slab reuses its own freed blocks, and goes
// back to the allocator once none of its blocks is in use: a pool keeps the
// slabs that hold live objects and the one new objects come from.
//
// A slab emptied is kept for the next run of objects rather than given back,
// up to a bound of bytes a pool: the next chart's notes then land in memory
// the last one's used, which the process already has (the allocator gives
// the top of its heap back to the system as a chart's slabs go, and every
// page of it is a fault again the next time) and whose last-freed slabs,
// taken first, are likely still in cache.
//
// A pool serves the thread that made it (reference-counted objects belong
// to one thread anyway), and its blocks are freed on that thread: a block
// asked for on another thread comes from the general allocator instead,
// marked so, and may be freed anywhere.
// Sanitizer builds go straight to the allocator, so that use-after-free and
// leaks stay visible.
#include <cstddef>
#include <cstdint>

namespace rt {

class SlabPool {
public:
    // blockSize: the size most requests ask for (others go to the
    // allocator); perSlab: blocks carved from each slab.
    SlabPool(std::size_t blockSize, std::uint32_t perSlab) noexcept;
    // The most bytes of emptied slabs a pool keeps by default.
    static constexpr std::size_t kKeptBytes = std::size_t(32) << 20;
    // Gives back the kept slabs (a class's pool is never destroyed).
    ~SlabPool() { dropKept(0); }
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    void* allocate(std::size_t size);
    // Any block this pool (or any other) gave out; null does nothing.
    static void deallocate(void* block) noexcept;

    // False in sanitizer builds, where every block comes from the allocator.
    static bool pooling() noexcept;

    // What the pool holds now: slabs taken from the allocator (emptied ones
    // kept included), and blocks of them in use.
    std::size_t slabs() const noexcept { return slabs_; }
    std::size_t live() const noexcept { return live_; }
    // Emptied slabs kept for reuse, and how many bytes of them a pool keeps
    // at most (0: every emptied slab but the current one goes back).
    std::size_t kept() const noexcept { return kept_; }
    void keepAtMost(std::size_t bytes) noexcept;
    // The bytes one slab takes from the allocator.
    std::size_t slabBytes() const noexcept;

private:
    struct Slab;
    struct FreeBlock {
        FreeBlock* next;
    };
    // Before every block: the slab it belongs to, null for one from the
    // allocator. 16 bytes, so the block keeps the allocator's alignment.
    struct alignas(16) Header {
        Slab* slab;
    };

    // Where a slab's first block starts (a header's alignment kept).
    static std::size_t slabHead() noexcept;
    void* fromSlab(Slab& slab) noexcept;
    void release(Slab& slab, FreeBlock* block) noexcept;
    void listRoom(Slab& slab) noexcept;
    void unlistRoom(Slab& slab) noexcept;
    // Gives kept slabs back until at most `slabs` remain.
    void dropKept(std::size_t slabs) noexcept;

    std::size_t blockSize_;
    std::size_t stride_;
    std::uint32_t perSlab_;
    // The making thread, told by the address of a thread-local of its own
    // (one instruction to find, where asking for the thread's id is a
    // call, on every allocation).
    const void* owner_;
    // The slab new blocks come from, and the others that have room.
    Slab* current_ = nullptr;
    Slab* room_ = nullptr;
    // Emptied slabs kept, the last emptied first (linked through next).
    Slab* empty_ = nullptr;
    std::size_t slabs_ = 0;
    std::size_t live_ = 0;
    std::size_t kept_ = 0;
    std::size_t keptLimit_ = 0;
};

} // namespace rt

// In the body of a class: its instances (and those of subclasses of the
// same size) come from a pool of their own with `perSlab` blocks a slab.
// The pool is never destroyed, so objects freed at exit still find it.
// The class must have a virtual destructor when subclasses are deleted
// through it (delete then passes the object's own size).
#define RT_SLAB_ALLOCATION(Class, perSlab)                                                      \
    static ::rt::SlabPool& slabPool() {                                                       \
        static_assert(alignof(Class) <= 16, "slab blocks keep the allocator's 16-byte alignment"); \
        static auto* pool = new ::rt::SlabPool(sizeof(Class), perSlab);                       \
        return *pool;                                                                          \
    }                                                                                          \
    static void* operator new(std::size_t size) { return slabPool().allocate(size); }         \
    static void operator delete(void* block) noexcept { ::rt::SlabPool::deallocate(block); }
