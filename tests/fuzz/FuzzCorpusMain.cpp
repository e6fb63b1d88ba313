// Runs every file of a seed corpus folder through a fuzz target once, so the
// corpus works as an ordinary regression test in every build.
//   fuzz_corpus <target> <corpus folder>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>
#include <vector>

#include "FuzzTargets.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " <target> <corpus folder>\n";
    return 2;
  }
  const FuzzTarget* target = nullptr;
  for (size_t i = 0; i < kFuzzTargetCount; ++i)
    if (std::string_view(kFuzzTargets[i].name) == argv[1]) target = &kFuzzTargets[i];
  if (!target) {
    std::cerr << "no fuzz target named " << argv[1] << "; known:";
    for (size_t i = 0; i < kFuzzTargetCount; ++i) std::cerr << ' ' << kFuzzTargets[i].name;
    std::cerr << "\n";
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[2]))
    if (entry.is_regular_file()) files.push_back(entry.path());
  if (files.empty()) {
    std::cerr << "no seed files in " << argv[2] << "\n";
    return 1;
  }
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target->run(bytes.data(), bytes.size());
  }
  std::cout << files.size() << " seed files ran\n";
  return 0;
}
