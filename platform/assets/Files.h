#pragma once
// Plain file helpers on paths (relative paths are relative to the working
// folder). None of them throws: failures are answered with false or nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::files {

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
// Entry names of a folder in the order the file system lists them; empty
// when the folder cannot be read.
std::vector<std::string> readDirectory(const std::string& path);
// Creates the folder and every missing folder above it.
bool createDirectories(const std::string& path);

std::optional<std::string> readText(const std::string& path);
std::optional<std::vector<uint8_t>> readBytes(const std::string& path);

// Replaces the file's content as one step: the data goes to a temporary file
// beside it, is flushed to disk, and is renamed over the target. A crash or
// a full disk leaves either the old file or the new one, never half of each.
bool writeAtomic(const std::string& path, const void* data, size_t size);
inline bool writeAtomic(const std::string& path, const std::string& text) {
    return writeAtomic(path, text.data(), text.size());
}

bool remove(const std::string& path);

} // namespace platform::files
