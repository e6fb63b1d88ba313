/*
 * Wraps std::filesystem and POSIX calls so that file system failures come back as plain return
 * values. Both readers turn folders away first, then share one template that loads a whole file
 * into either a string or a byte vector. Writing fills a uniquely named temporary file through a
 * loop that copes with short writes, and only a rename makes the result visible under the real
 * name. The counter behind those temporary names is the only state kept between calls.
 */
#include "platform/assets/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace platform::files {

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::vector<std::string> readDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

bool createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The folder is looked at afterwards because create_directories also returns false when the
    // folder was there already, which counts as success here.
    return fs::is_directory(path, ec);
}

namespace {

template <class Container>
std::optional<Container> readWhole(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Read straight into storage sized from the file: charts and atlases
    // are read while the player waits, and growing the text piece by piece
    // cost more than parsing it. A file that grows meanwhile is read on.
    struct stat info {};
    size_t size = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    Container out;
    // The extra byte leaves room for the read that reports the end: a 100-byte file gets 101
    // bytes, one read can fill 100 and the next returns 0 without growing the buffer. It also
    // keeps the size above zero, so the doubling works when fstat gave 0.
    out.resize(size + 1);
    size_t used = 0;
    bool failed = false;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    if (failed) return std::nullopt;
    out.resize(used);
    return out;
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::optional<std::string> readText(const std::string& path) {
    if (isDirectory(path)) return std::nullopt;
    return readWhole<std::string>(path);
}

std::optional<std::vector<uint8_t>> readBytes(const std::string& path) {
    if (isDirectory(path)) return std::nullopt;
    return readWhole<std::vector<uint8_t>>(path);
}

bool writeAtomic(const std::string& path, const void* data, size_t size) {
    if (path.empty() || isDirectory(path)) return false;
    // The temporary name is unique per process and call, so two writers of
    // the same file never share a temporary.
    static std::atomic<unsigned> counter{0};
    std::string temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The flush comes before the rename, so the target name is not handed over while its data is
    // still only in memory.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    // close stands first in the expression so that it runs even after a failed write, and its own
    // error counts as a failure too.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

bool remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

} // namespace platform::files
