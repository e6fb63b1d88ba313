#pragma once
// A stand-in for the chat client on the other end of the presence socket:
// listens at <folder>/discord-ipc-<n>, takes one connection, reads and
// sends frames, each wait bounded so a broken client fails the test rather
// than hanging it.
#include "source/DiscordIpc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace presencetest {

class FakeChatClient {
public:
    explicit FakeChatClient(const std::filesystem::path& folder, int index = 0)
        : path_(folder / ("discord-ipc-" + std::to_string(index))) {
        std::filesystem::remove(path_);
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listen_, 4), 0);
    }
    ~FakeChatClient() {
        dropLink();
        if (listen_ >= 0) ::close(listen_);
        std::filesystem::remove(path_);
    }
    FakeChatClient(const FakeChatClient&) = delete;
    FakeChatClient& operator=(const FakeChatClient&) = delete;

    bool accept(int timeoutMs = 5000) {
        if (!readable(listen_, timeoutMs)) return false;
        link_ = ::accept(listen_, nullptr, nullptr);
        reader_ = {};
        return link_ >= 0;
    }

    // The next frame from the game, or none within the time.
    std::optional<discordipc::Message> read(int timeoutMs = 5000) {
        for (;;) {
            if (auto frame = reader_.next()) return frame;
            if (link_ < 0 || !readable(link_, timeoutMs)) return std::nullopt;
            char buffer[4096];
            const ssize_t n = ::recv(link_, buffer, sizeof buffer, 0);
            if (n <= 0) return std::nullopt;
            reader_.feed(std::string_view(buffer, size_t(n)));
        }
    }

    void send(uint32_t opcode, const std::string& json) {
        const std::string bytes = discordipc::encode(opcode, json);
        ASSERT_EQ(::send(link_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    void ready() { send(discordipc::Frame, R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})"); }

    void dropLink() {
        if (link_ >= 0) ::close(link_);
        link_ = -1;
    }

private:
    static bool readable(int fd, int timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) > 0;
    }

    std::filesystem::path path_;
    int listen_ = -1;
    int link_ = -1;
    discordipc::FrameReader reader_;
};

} // namespace presencetest
