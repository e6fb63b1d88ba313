/*
 * Builds and reads the messages exchanged with the chat client, without touching a socket.
 * Outgoing text is made by handshake or setActivity and wrapped by encode; incoming bytes go
 * through FrameReader::feed and next, and each whole frame through interpret, which reduces it to
 * an event. The reader is the only part that keeps state between calls.
 */
#include "source/DiscordIpc.h"

#include "runtime/Dynamic.h"
#include "runtime/Error.h"
#include "runtime/Json.h"

#include <cstring>

namespace discordipc {

namespace {

// Writes the lowest byte first whatever the machine's own order: 258 becomes 02 01 00 00.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

uint32_t getU32(const char* p) {
    uint32_t v = 0;
    // The step through uint8_t matters where char is signed: a byte of 0xFF would otherwise widen
    // to all ones and spoil the higher bytes.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(p[i])) << (8 * i);
    return v;
}

// Four bytes of opcode and four of payload length.
constexpr size_t kHeader = 8;

// Fields of the wrong type count as 0 here and as empty text below, so odd input does not raise an
// error.
int32_t codeOf(const rt::Dynamic& v) { return v.isNumber() ? v.asInt() : 0; }
std::string textOf(const rt::Dynamic& v) { return v.isString() ? v.asString() : std::string(); }

// Keeps absent and empty texts out of the object altogether.
void setText(rt::Anon& into, const char* name, const std::optional<std::string>& text) {
    if (text && !text->empty()) into.set(name, rt::Dynamic(*text));
}

} // namespace

// The length counts the payload alone: "{}" with opcode 1 gives ten bytes, of which the length
// field says 2.
std::string encode(uint32_t opcode, std::string_view payload) {
    std::string out;
    out.reserve(kHeader + payload.size());
    putU32(out, opcode);
    putU32(out, uint32_t(payload.size()));
    out.append(payload);
    return out;
}

void FrameReader::feed(std::string_view bytes) {
    if (broken_) return;
    // Drop what was read already before the buffer grows.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        // Erasing moves the unread rest to the front, so it waits until at least half the buffer
        // has been read.
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<Message> FrameReader::next() {
    // start_ does not pass the buffer's size, so the subtraction cannot wrap.
    if (broken_ || buffer_.size() - start_ < kHeader) return std::nullopt;
    const char* head = buffer_.data() + start_;
    const uint32_t opcode = getU32(head);
    const uint32_t length = getU32(head + 4);
    // Judged from the header alone, before the payload arrives, so an oversized length does not
    // make the buffer grow to meet it. After this, feed drops its input and next gives nothing.
    if (opcode > Pong || length > kMaxPayload) {
        broken_ = true;
        buffer_.clear();
        start_ = 0;
        return std::nullopt;
    }
    // The header is not consumed; the next call reads it again once more bytes are in.
    if (buffer_.size() - start_ - kHeader < length) return std::nullopt;
    // The payload is copied out, so the frame stays valid when the buffer is cleared or erased.
    Message frame{opcode, buffer_.substr(start_ + kHeader, length)};
    start_ += kHeader + length;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return frame;
}

Event interpret(const Message& frame) {
    Event event;
    // Answered before any parsing, because the payload is only echoed and need not be JSON.
    if (frame.opcode == Ping) {
        event.kind = Event::Ping;
        return event;
    }
    rt::Dynamic body;
    try {
        body = rt::Json::parse(frame.payload);
    } catch (const rt::Error&) {
        // A close says what it says even when its reason does not read.
    }
    if (frame.opcode == Close) {
        event.kind = Event::Closed;
        event.code = codeOf(body.field("code"));
        event.message = textOf(body.field("message"));
        return event;
    }
    // Frames that are no JSON object, and event names not matched below, keep the kind Other.
    if (frame.opcode != Frame || !body.asAnon()) return event;
    const std::string evt = textOf(body.field("evt"));
    if (evt == "READY") {
        event.kind = Event::Ready;
    } else if (evt == "ERROR") {
        const rt::Dynamic data = body.field("data");
        event.kind = Event::Error;
        event.code = codeOf(data.field("code"));
        event.message = textOf(data.field("message"));
    }
    return event;
}

std::string handshake(const std::string& clientId) {
    return rt::Json::stringify(rt::newAnon({{"v", rt::Dynamic(1)}, {"client_id", rt::Dynamic(clientId)}}));
}

std::string setActivity(int64_t processId, const Presence& presence, uint64_t nonce) {
    auto activity = rt::make<rt::Anon>();
    setText(*activity, "details", presence.details);
    setText(*activity, "state", presence.state);
    auto timestamps = rt::make<rt::Anon>();
    // Seconds since the epoch pass 32 bits in 2038; a whole double holds them.
    if (presence.startTimestamp != 0) timestamps->set("start", rt::Dynamic(double(presence.startTimestamp)));
    if (presence.endTimestamp != 0) timestamps->set("end", rt::Dynamic(double(presence.endTimestamp)));
    // The group is attached only when it holds something, as with the assets below.
    if (timestamps->size() > 0) activity->set("timestamps", rt::Dynamic(timestamps));
    auto assets = rt::make<rt::Anon>();
    setText(*assets, "large_image", presence.largeImageKey);
    setText(*assets, "large_text", presence.largeImageText);
    setText(*assets, "small_image", presence.smallImageKey);
    if (assets->size() > 0) activity->set("assets", rt::Dynamic(assets));

    // The process id goes through a double because it is 64 bits wide here.
    auto args = rt::newAnon({{"pid", rt::Dynamic(double(processId))}, {"activity", rt::Dynamic(activity)}});
    return rt::Json::stringify(rt::newAnon(
        {{"cmd", rt::Dynamic("SET_ACTIVITY")}, {"args", args}, {"nonce", rt::Dynamic(std::to_string(nonce))}}));
}

std::string socketFolder(const char* (*lookup)(const char* name)) {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"})
        if (const char* value = lookup(name); value && *value) return value;
    return "/tmp";
}

std::vector<std::string> socketPaths(const std::string& folder) {
    std::vector<std::string> paths;
    // Adds a slash only where one is needed: "/tmp" and "/tmp/" both lead to "/tmp/discord-ipc-0".
    // An empty folder gives names relative to the working directory.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (int i = 0; i < 10; ++i) paths.push_back(base + "discord-ipc-" + std::to_string(i));
    return paths;
}

} // namespace discordipc
