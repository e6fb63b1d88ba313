#pragma once
// The chat client's local IPC protocol, as the presence client speaks it:
// frames of a little-endian 32-bit opcode and length followed by that many
// bytes of JSON, the handshake and activity messages it sends, and what the
// frames it receives mean. No I/O here: the client's thread (Discord.cpp)
// moves the bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace discordipc {

enum Opcode : uint32_t { Handshake = 0, Frame = 1, Close = 2, Ping = 3, Pong = 4 };

// Frames larger than this are not the chat client's: the link is dropped.
constexpr size_t kMaxPayload = 64 * 1024;

struct Message {
    uint32_t opcode = 0;
    std::string payload;
};

std::string encode(uint32_t opcode, std::string_view payload);

// Cuts a byte stream into frames. A header announcing an unknown opcode or
// a payload beyond kMaxPayload breaks the stream for good.
class FrameReader {
public:
    void feed(std::string_view bytes);
    // The next whole frame, if one has arrived.
    std::optional<Message> next();
    bool broken() const { return broken_; }

private:
    std::string buffer_;
    size_t start_ = 0;
    bool broken_ = false;
};

// What a received frame asks of the client.
struct Event {
    enum Kind { Ready, Error, Closed, Ping, Other } kind = Other;
    int32_t code = 0;
    std::string message;
};
Event interpret(const Message& frame);

// What the chat client shows; texts left empty and times of 0 are not sent.
struct Presence {
    std::string details;
    std::optional<std::string> state;
    std::string largeImageKey;
    std::string largeImageText;
    std::optional<std::string> smallImageKey;
    int64_t startTimestamp = 0; // seconds since the epoch
    int64_t endTimestamp = 0;
    bool operator==(const Presence&) const = default;
};

std::string handshake(const std::string& clientId);
std::string setActivity(int64_t processId, const Presence& presence, uint64_t nonce);

// Where the chat client's sockets are: the first of XDG_RUNTIME_DIR, TMPDIR,
// TMP and TEMP that is set and not empty (as `lookup` answers), else /tmp;
// then the ten names "discord-ipc-0" to "discord-ipc-9" in it.
std::string socketFolder(const char* (*lookup)(const char* name));
std::vector<std::string> socketPaths(const std::string& folder);

} // namespace discordipc
