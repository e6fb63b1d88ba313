// Mods ship their own Ogg files: any bytes must decode to a well-formed
// sound or to nothing, never crash or run past the size cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::Ref<platform::Sound> s = platform::Sound::fromOgg(data, size);
  if (!s) return 0;
  const int ch = s->channels();
  if (ch != 1 && ch != 2) std::abort();
  if (s->samples().size() % size_t(ch) != 0 || s->samples().size() > platform::Sound::kMaxSamples) std::abort();
  if (s->sampleRate() <= 0 || s->length() < 0) std::abort();
  return 0;
}
