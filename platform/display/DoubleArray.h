#pragma once
// A growable array of numbers for arrays refilled every frame (a camera's
// quad batches): extend(n) makes room for n numbers with one capacity test
// and answers where they go, so a writer fills a quad's values through one
// pointer instead of testing the capacity once per number, and nothing is
// zeroed first. Otherwise a small vector of doubles: clear() keeps the
// storage, it compares equal to a std::vector of the same numbers and
// converts to one.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

namespace platform {

class DoubleArray {
public:
    using value_type = double;
    using size_type = size_t;
    using iterator = double*;
    using const_iterator = const double*;
    using reference = double&;
    using const_reference = const double&;

    DoubleArray() noexcept = default;
    DoubleArray(std::initializer_list<double> values) { assign(values.begin(), values.size()); }
    DoubleArray(const DoubleArray& other) { assign(other.data_, other.size_); }
    DoubleArray(DoubleArray&& other) noexcept { swap(other); }
    DoubleArray& operator=(const DoubleArray& other) {
        if (this != &other) {
            clear();
            assign(other.data_, other.size_);
        }
        return *this;
    }
    DoubleArray& operator=(DoubleArray&& other) noexcept {
        DoubleArray taken(std::move(other));
        swap(taken);
        return *this;
    }
    DoubleArray& operator=(std::initializer_list<double> values) {
        clear();
        assign(values.begin(), values.size());
        return *this;
    }
    ~DoubleArray() { ::operator delete(data_); }

    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    double* data() noexcept { return data_; }
    const double* data() const noexcept { return data_; }
    double* begin() noexcept { return data_; }
    double* end() noexcept { return data_ + size_; }
    const double* begin() const noexcept { return data_; }
    const double* end() const noexcept { return data_ + size_; }
    double& operator[](size_t i) noexcept { return data_[i]; }
    const double& operator[](size_t i) const noexcept { return data_[i]; }

    void clear() noexcept { size_ = 0; }
    void reserve(size_t n) {
        if (n > capacity_) reallocate(n);
    }
    // Room for n more numbers at the end, not yet written: the caller
    // writes all n before the array is read.
    double* extend(size_t n) {
        if (capacity_ - size_ < n) grow(n);
        double* at = data_ + size_;
        size_ += n;
        return at;
    }
    void push_back(double v) { *extend(1) = v; }
    // Inserts the numbers before `at`.
    double* insert(const double* at, std::initializer_list<double> values) {
        return insert(at, values.begin(), values.end());
    }
    double* insert(const double* at, const double* first, const double* last) {
        const size_t offset = static_cast<size_t>(at - data_), n = static_cast<size_t>(last - first);
        if (n == 0) return data_ + offset;
        // Numbers from this array's own storage are copied out first: the
        // move below (or a new block) would change them under the copy.
        std::vector<double> own;
        if (data_ && first >= data_ && first < data_ + capacity_) {
            own.assign(first, last);
            first = own.data();
        }
        if (capacity_ - size_ < n) grow(n);
        std::memmove(data_ + offset + n, data_ + offset, (size_ - offset) * sizeof(double));
        std::memcpy(data_ + offset, first, n * sizeof(double));
        size_ += n;
        return data_ + offset;
    }

    void swap(DoubleArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    friend void swap(DoubleArray& a, DoubleArray& b) noexcept { a.swap(b); }

    operator std::vector<double>() const { return std::vector<double>(begin(), end()); }

    friend bool operator==(const DoubleArray& a, const DoubleArray& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const DoubleArray& a, const std::vector<double>& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void assign(const double* values, size_t n) {
        if (n == 0) return;
        std::memcpy(extend(n), values, n * sizeof(double));
    }
    // Out of line in spirit: the rare path of extend().
    [[gnu::noinline]] void grow(size_t n) { reallocate(std::max(size_ + n, capacity_ ? capacity_ * 2 : size_t(16))); }
    void reallocate(size_t capacity) {
        auto* fresh = static_cast<double*>(::operator new(capacity * sizeof(double)));
        if (size_) std::memcpy(fresh, data_, size_ * sizeof(double));
        ::operator delete(data_);
        data_ = fresh;
        capacity_ = capacity;
    }

    double* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace platform
