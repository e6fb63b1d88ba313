#pragma once
// Fuzz targets whose code binds save slots look for the slots' files: each
// target keeps them in a temporary folder of its own, removed at exit, and
// traces nothing. The first call sets that up, then runs `setUp` once.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "pixie/PxG.h"
#include "runtime/Trace.h"

namespace fuzz {

template <class SetUp>
void useOwnDataFolder(const char* target, SetUp&& setUp) {
  static const std::filesystem::path* root = [&] {
    auto* dir = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                          ("tamblo_" + std::string(target) + "_fuzz_" + std::to_string(::getpid())));
    std::filesystem::create_directories(*dir);
    ::setenv("XDG_DATA_HOME", dir->c_str(), 1);
    std::atexit([] { std::error_code ec; std::filesystem::remove_all(*root, ec); });
    rt::setTraceSink([](std::string_view) {});
    PxG::staticInit();
    setUp();
    return dir;
  }();
  (void)root;
}

}  // namespace fuzz
