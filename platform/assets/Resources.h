#pragma once
// Data carried inside the executable under resource names (the engine's
// built-in images, generated test data). A resource is declared once, in
// the .cpp file that holds its bytes:
//
//     static constexpr auto kBytes = platform::png::encode<16, 16>(draw);
//     PX_EMBED_RESOURCE(kLogo, "some:resource:name", kBytes);
//
// Declaring links the resource into a list; it cannot fail and allocates
// nothing, so it is safe as a global object. Lookups happen after start-up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class EmbeddedResource {
public:
    EmbeddedResource(const char* name, const uint8_t* data, size_t size) noexcept;
    EmbeddedResource(const EmbeddedResource&) = delete;
    EmbeddedResource& operator=(const EmbeddedResource&) = delete;

    const char* name() const noexcept { return name_; }
    const uint8_t* data() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }

private:
    friend const EmbeddedResource* findResource(std::string_view name) noexcept;
    friend std::vector<std::string> resourceNames();
    const char* name_;
    const uint8_t* data_;
    size_t size_;
    const EmbeddedResource* next_;
};

// The resource of that name, or null.
const EmbeddedResource* findResource(std::string_view name) noexcept;
// The resource's bytes (a copy), or an empty vector when there is none.
std::vector<uint8_t> resourceBytes(std::string_view name);
// Every declared resource name, sorted.
std::vector<std::string> resourceNames();

} // namespace platform

#define PX_EMBED_RESOURCE(var, name, bytes) \
    static const ::platform::EmbeddedResource var{(name), (bytes).data(), (bytes).size()}
