#include "platform/assets/Resources.h"

#include <algorithm>

namespace platform {

namespace {
// Filled by the constructors of the declared resources during static
// initialisation; constant-initialised, so it is valid before any of them.
const EmbeddedResource* g_first = nullptr;
} // namespace

EmbeddedResource::EmbeddedResource(const char* name, const uint8_t* data, size_t size) noexcept
    : name_(name), data_(data), size_(size), next_(g_first) {
    g_first = this;
}

const EmbeddedResource* findResource(std::string_view name) noexcept {
    for (const EmbeddedResource* r = g_first; r; r = r->next_)
        if (name == r->name_) return r;
    return nullptr;
}

std::vector<uint8_t> resourceBytes(std::string_view name) {
    const EmbeddedResource* r = findResource(name);
    if (!r) return {};
    return std::vector<uint8_t>(r->data(), r->data() + r->size());
}

std::vector<std::string> resourceNames() {
    std::vector<std::string> names;
    for (const EmbeddedResource* r = g_first; r; r = r->next_) names.emplace_back(r->name_);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace platform
