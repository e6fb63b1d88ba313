// What comes back over the presence socket is another program's output:
// whatever bytes arrive, in whatever pieces, the frame reader must cut them
// into frames no larger than its limit or give up on the stream, and every
// frame must read as some event, never crash or throw.
//
// Input: the first byte sets the piece size the stream is fed in; the rest
// is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "source/DiscordIpc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = size_t(data[0]) + 1;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  discordipc::FrameReader reader;
  for (size_t at = 0; at < stream.size(); at += piece) {
    reader.feed(stream.substr(at, piece));
    while (auto frame = reader.next()) {
      if (frame->payload.size() > discordipc::kMaxPayload || frame->opcode > discordipc::Pong) std::abort();
      const discordipc::Event event = discordipc::interpret(*frame);
      if (event.kind == discordipc::Event::Ping && frame->opcode != discordipc::Ping) std::abort();
    }
    if (reader.broken() && reader.next()) std::abort();
  }
  return 0;
}
