// Mods ship their own Ogg files: any bytes must decode to a well-formed
// sound or to nothing, never crash or run past the size cap, whether the
// sound is decoded whole or read as a stream (seeks included).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/OggReader.h"
#include "platform/audio/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::Ref<platform::Sound> s = platform::Sound::fromOgg(data, size);
  if (!s) return 0;
  const int ch = s->channels();
  if (ch != 1 && ch != 2) std::abort();
  if (s->samples().size() % size_t(ch) != 0 || s->samples().size() > platform::Sound::kMaxSamples) std::abort();
  if (s->sampleRate() <= 0 || s->length() < 0) std::abort();

  // The streaming reader over the same bytes: a seek into the middle, then
  // at most a few seconds' worth, in buffer-sized reads.
  platform::audio::detail::OggSource source;
  source.bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  platform::audio::detail::OggReader reader;
  if (!reader.open(source, nullptr)) std::abort();  // it opened once already
  if (reader.channels() != ch) std::abort();
  reader.seek(reader.declaredFrames() / 2);
  std::vector<int16_t> buf(4096 * size_t(ch));
  for (int i = 0; i < 64; ++i)
    if (reader.read(buf.data(), 4096) < 4096) break;
  (void)reader.takeHoleNote();
  return 0;
}
