// The fuzz targets the corpus driver knows, by name (the table is generated
// by the build from the list in CMakeLists.txt).
#pragma once
#include <cstddef>
#include <cstdint>

struct FuzzTarget {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;
