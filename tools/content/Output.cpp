/*
 * Puts one generated asset on disk unless a source file overrides it or the target already holds
 * the same bytes.
 */
#include "Output.h"

#include "platform/assets/Files.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace content {

void Output::write(const std::string& relativePath, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // With ec, a failed lookup counts as no override instead of throwing.
    if (!source_.empty() && fs::is_regular_file(source_ / relativePath, ec)) return;
    if (bytes.empty()) throw std::runtime_error("nothing generated for " + relativePath);
    const fs::path target = assets_ / relativePath;
    const std::string path = target.string();
    if (std::optional<std::vector<uint8_t>> old = platform::files::readBytes(path); old && *old == bytes) return;
    // Failure here throws filesystem_error, which is also a std::runtime_error.
    fs::create_directories(target.parent_path());
    if (!platform::files::writeAtomic(path, bytes.data(), bytes.size()))
        throw std::runtime_error("cannot write " + path);
}

} // namespace content
