#include "runtime/SlabPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RT_SLAB_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_SLAB_POOL_OFF 1
#endif
#endif

namespace rt {

struct SlabPool::Slab {
    SlabPool* pool;
    // The doubly linked list of slabs with room (not the current one).
    Slab* prev = nullptr;
    Slab* next = nullptr;
    FreeBlock* free = nullptr;
    std::uint32_t live = 0;
    // Blocks handed out at least once, from the start of the slab.
    std::uint32_t carved = 0;
    bool listed = false;

    explicit Slab(SlabPool* owner) noexcept : pool(owner) {}
};

namespace {
// Each thread's own: its address tells the threads apart.
thread_local const char tlThread = 0;
const void* thisThread() noexcept { return &tlThread; }

constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }
} // namespace

std::size_t SlabPool::slabHead() noexcept { return roundUp(sizeof(Slab), alignof(Header)); }

bool SlabPool::pooling() noexcept {
#ifdef RT_SLAB_POOL_OFF
    return false;
#else
    return true;
#endif
}

SlabPool::SlabPool(std::size_t blockSize, std::uint32_t perSlab) noexcept
    : blockSize_(blockSize), stride_(roundUp(sizeof(Header) + blockSize, alignof(Header))),
      perSlab_(perSlab < 1 ? 1 : perSlab), owner_(thisThread()),
      keptLimit_(kKeptBytes / slabBytes()) {}

std::size_t SlabPool::slabBytes() const noexcept { return slabHead() + stride_ * perSlab_; }

void SlabPool::keepAtMost(std::size_t bytes) noexcept {
    keptLimit_ = bytes / slabBytes();
    dropKept(keptLimit_);
}

void SlabPool::dropKept(std::size_t slabs) noexcept {
    while (kept_ > slabs) {
        Slab* slab = empty_;
        empty_ = slab->next;
        --kept_;
        --slabs_;
        slab->~Slab();
        ::operator delete(slab);
    }
}

void* SlabPool::allocate(std::size_t size) {
#ifndef RT_SLAB_POOL_OFF
    if (size <= blockSize_ && thisThread() == owner_) {
        if (!current_ || (!current_->free && current_->carved == perSlab_)) {
            if (room_) {
                current_ = room_;
                unlistRoom(*current_);
            } else if (empty_) {
                current_ = empty_;
                empty_ = current_->next;
                current_->next = nullptr;
                --kept_;
            } else {
                void* memory = ::operator new(slabBytes());
                current_ = new (memory) Slab(this);
                ++slabs_;
            }
        }
        return fromSlab(*current_);
    }
#endif
    auto* header = static_cast<Header*>(::operator new(sizeof(Header) + size));
    header->slab = nullptr;
    return header + 1;
}

void* SlabPool::fromSlab(Slab& slab) noexcept {
    char* at;
    if (slab.free) {
        at = reinterpret_cast<char*>(slab.free);
        slab.free = slab.free->next;
    } else {
        at = reinterpret_cast<char*>(&slab) + slabHead() + stride_ * static_cast<std::size_t>(slab.carved++);
        reinterpret_cast<Header*>(at)->slab = &slab;
        // The next block is asked for, to be written, while this one is
        // filled in: blocks carved in a row are objects made in a row (a
        // chart's notes), and memory never written yet costs a wait on
        // every one of its lines when the constructor first writes it.
        if (slab.carved < perSlab_) {
            const char* next = at + stride_;
            // Unrolled: a note's block is twenty lines, each otherwise a
            // loop step of its own.
#pragma GCC unroll 4
            for (std::size_t line = 0; line < stride_; line += 64) __builtin_prefetch(next + line, 1, 3);
        }
        at += sizeof(Header);
    }
    ++slab.live;
    ++live_;
    return at;
}

void SlabPool::deallocate(void* block) noexcept {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    Slab* slab = header->slab;
    if (!slab) {
        ::operator delete(header);
        return;
    }
    slab->pool->release(*slab, static_cast<FreeBlock*>(block));
}

void SlabPool::release(Slab& slab, FreeBlock* block) noexcept {
    --live_;
    if (--slab.live == 0) {
        if (&slab == current_) {
            // Emptied while blocks still come from it: start it over, so the
            // next objects lie in order again.
            slab.free = nullptr;
            slab.carved = 0;
            return;
        }
        unlistRoom(slab);
        if (kept_ < keptLimit_) {
            // Kept as a new slab would start: nothing carved, nothing free.
            slab.free = nullptr;
            slab.carved = 0;
            slab.next = empty_;
            empty_ = &slab;
            ++kept_;
            return;
        }
        slab.~Slab();
        ::operator delete(&slab);
        --slabs_;
        return;
    }
    block->next = slab.free;
    slab.free = block;
    if (&slab != current_ && !slab.listed) listRoom(slab);
}

void SlabPool::listRoom(Slab& slab) noexcept {
    slab.prev = nullptr;
    slab.next = room_;
    if (room_) room_->prev = &slab;
    room_ = &slab;
    slab.listed = true;
}

void SlabPool::unlistRoom(Slab& slab) noexcept {
    if (!slab.listed) return;
    if (slab.prev) slab.prev->next = slab.next;
    else room_ = slab.next;
    if (slab.next) slab.next->prev = slab.prev;
    slab.prev = slab.next = nullptr;
    slab.listed = false;
}

} // namespace rt
