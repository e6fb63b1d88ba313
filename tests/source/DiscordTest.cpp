// The rich-presence client against a fake chat client in a temporary
// runtime folder: the handshake, what is sent once the chat client is
// ready, the time stamps, script texts, and that nothing on the calling
// thread waits on the socket.
#include "FakeChatClient.h"

#include "runtime/Dynamic.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/Discord.h"
#include "source/DiscordIpc.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace discordtest {

namespace {

namespace fs = std::filesystem;
using discordipc::Presence;

// Guards g_traces. The sink appends while a test may be polling in traced, so whoever touches the
// vector takes this lock first.
std::mutex g_traceMutex;
std::vector<std::string> g_traces;

// The sink given to rt::setTraceSink. It copies the view into a string of its own, so an entry
// does not depend on the caller's buffer.
void collect(std::string_view line) {
    std::lock_guard<std::mutex> lock(g_traceMutex);
    g_traces.emplace_back(line);
}

// In milliseconds: divided by 1000 this is the 1700000000 seconds the time stamp checks expect.
double fixedNow() { return 1700000000000.0; }

class PresenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders;
        // remove_all then clears what an earlier process with the same id may have left.
        folder = fs::temp_directory_path() / ("tamblo_presence_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = old;
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        // Stops whatever is still running before the clock changes, and the old traces go before
        // the sink is set, so a test sees only its own lines.
        DiscordClient::shutdown();
        DiscordClient::setClock(&fixedNow);
        {
            std::lock_guard<std::mutex> lock(g_traceMutex);
            g_traces.clear();
        }
        rt::setTraceSink(&collect);
    }
    // The client stops first, while its clock, sink and folder are still in place. isInitialized
    // is put back by hand so that the next test starts from false.
    void TearDown() override {
        DiscordClient::shutdown();
        DiscordClient::isInitialized = false;
        DiscordClient::setClock(nullptr);
        rt::setTraceSink(nullptr);
        // A variable that was absent is removed again, since an empty value is not the same as
        // none.
        if (oldRuntime_) ::setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(folder);
    }

    // Looks for a trace containing the text, again after each 10 ms sleep. With waitMs 0 it looks
    // once; with 2000 it gives up after the look at waited == 2000. The lock is released before
    // the sleep so that collect can add lines meanwhile.
    static bool traced(const std::string& line, int waitMs = 0) {
        for (int waited = 0;; waited += 10) {
            {
                std::lock_guard<std::mutex> lock(g_traceMutex);
                for (const std::string& t : g_traces)
                    if (t.find(line) != std::string::npos) return true;
            }
            if (waited >= waitMs) return false;
            ::usleep(10000);
        }
    }

    // The activity of a SET_ACTIVITY frame (null when the frame is not one).
    static rt::Dynamic activityOf(const std::optional<discordipc::Message>& frame) {
        // Tests then read fields of a null value, so a missing or different frame shows up as a
        // failed comparison and not as a crash.
        if (!frame || frame->opcode != discordipc::Frame) return {};
        const rt::Dynamic body = rt::Json::parse(frame->payload);
        if (body.field("cmd").asString() != "SET_ACTIVITY") return {};
        // Checked here for the frames that pass through, so this helper suits only messages sent
        // by the running client, which carry this process's id.
        EXPECT_EQ(body.field("args").field("pid").asFloat(), double(::getpid()));
        EXPECT_TRUE(body.field("nonce").isString());
        return body.field("args").field("activity");
    }

    fs::path folder;

private:
    // Empty when the variable was not set before the test.
    std::optional<std::string> oldRuntime_;
};

// The title is set before initialize, so it has to be kept until the link is ready and must not be
// replaced by the menus presence that follows it.
TEST_F(PresenceTest, HandshakeThenThePresenceSetBeforeThenTheMenus) {
    presencetest::FakeChatClient chat(folder);
    DiscordClient::changePresence("Title Screen", std::nullopt);
    DiscordClient::initialize();
    EXPECT_TRUE(DiscordClient::isInitialized);
    ASSERT_TRUE(chat.accept());

    std::optional<discordipc::Message> hello = chat.read();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->opcode, discordipc::Handshake);
    const rt::Dynamic handshake = rt::Json::parse(hello->payload);
    EXPECT_EQ(handshake.field("v"), rt::Dynamic(1));
    EXPECT_EQ(handshake.field("client_id").asString(), DiscordClient::clientID);
    EXPECT_EQ(DiscordClient::clientID.size(), 19u);
    // A presence is already waiting at this point, so a client that did not hold it back for the
    // ready message would be caught here.
    EXPECT_FALSE(chat.read(200)) << "nothing before the chat client is ready";

    chat.ready();
    const rt::Dynamic title = activityOf(chat.read());
    // Comparing the whole text also proves what is absent: no state, no timestamps and no small
    // image.
    EXPECT_EQ(rt::Json::stringify(title),
              R"({"details":"Title Screen","assets":{"large_image":"icon","large_text":"Engine Version: 0.5.2h"}})");
    const rt::Dynamic menus = activityOf(chat.read());
    EXPECT_EQ(rt::Json::stringify(menus),
              R"({"details":"In the Menus","assets":{"large_image":"icon","large_text":"Velkin Engine"}})");
    // This line must already be there, as traced looks just once without a wait; the next one gets
    // up to two seconds.
    EXPECT_TRUE(traced("Discord Client initialized"));
    EXPECT_TRUE(traced("Discord Client started.", 2000));

    // Later changes go as they come.
    DiscordClient::changePresence("Freeplay Menu", std::nullopt);
    EXPECT_EQ(activityOf(chat.read()).field("details").asString(), "Freeplay Menu");
    DiscordClient::shutdown();
    EXPECT_FALSE(DiscordClient::isRunning());
}

TEST_F(PresenceTest, TimeStampsAreSecondsFromTheCallsClock) {
    // Start and end go in as a flag and a length in milliseconds. With start true the length is
    // added to the clock: (1700000000000 + 90000) / 1000 = 1700000090. Without it, or with false,
    // the sum begins at 0, so -5000 gives -5. A missing or NaN end gives 0, and a missing large
    // image gives "icon".
    struct Case {
        const char* details;
        std::optional<bool> start;
        std::optional<double> end;
        std::optional<std::string> large;
        int64_t startSeconds, endSeconds;
        const char* largeKey;
    } cases[] = {
        {"Freeplay", true, 90000, std::nullopt, 1700000000, 1700000090, "icon"},
        {"Chart Editor", true, std::nullopt, std::nullopt, 1700000000, 0, "icon"},
        {"Minus", std::nullopt, -5000, std::string("gameover"), 0, -5, "gameover"},
        {"Unstarted end", false, 90000, std::nullopt, 0, 90, "icon"},
        {"Not a number", true, std::nan(""), std::nullopt, 1700000000, 0, "icon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details);
        DiscordClient::changePresence(c.details, std::nullopt, std::nullopt, c.start, c.end, c.large);
        std::optional<Presence> p = DiscordClient::currentPresence();
        // An assertion, because the lines below dereference the optional.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->details, c.details);
        EXPECT_EQ(p->startTimestamp, c.startSeconds);
        EXPECT_EQ(p->endTimestamp, c.endSeconds);
        EXPECT_EQ(p->largeImageKey, c.largeKey);
    }
    // A time of 0 and an empty text are left out of the message.
    Presence editor{"Chart Editor", std::string(), "icon", "", std::nullopt, 1700000000, 0};
    // Parsed directly and not through activityOf, which would reject the made-up process id 42.
    const rt::Dynamic sent = rt::Json::parse(discordipc::setActivity(42, editor, 7));
    EXPECT_EQ(rt::Json::stringify(sent.field("args").field("activity")),
              R"({"details":"Chart Editor","timestamps":{"start":1700000000},"assets":{"large_image":"icon"}})");
    // Only a time of exactly 0 is dropped: here the start goes and the negative end stays.
    Presence minus{"d", std::string("s"), "icon", "t", std::string("bf"), 0, -5};
    EXPECT_EQ(rt::Json::stringify(rt::Json::parse(discordipc::setActivity(42, minus, 8)).field("args").field("activity")),
              R"({"details":"d","state":"s","timestamps":{"end":-5},"assets":{"large_image":"icon","large_text":"t","small_image":"bf"}})");
}

TEST_F(PresenceTest, AScriptsQuotesAndLineFeedsArriveIntact) {
    presencetest::FakeChatClient chat(folder);
    DiscordClient::changePresence("Title Screen", std::nullopt);
    DiscordClient::initialize();
    ASSERT_TRUE(chat.accept());
    ASSERT_TRUE(chat.read());
    chat.ready();
    // The two opening presences are read off first, so that the next frame is the script's.
    EXPECT_EQ(activityOf(chat.read()).field("details").asString(), "Title Screen");
    EXPECT_EQ(activityOf(chat.read()).field("details").asString(), "In the Menus");

    lua_State* L = luaL_newstate();
    DiscordClient::addLuaCallbacks(L);
    const char* script = R"(changePresence('Say "hi"' .. "\n" .. 'back\\slash', "line\r\nfeed\t{}", 'bf', true, 5000))";
    ASSERT_EQ(luaL_dostring(L, script), 0) << lua_tostring(L, -1);
    // Closed before the frame is read, so the presence cannot lean on strings owned by the Lua
    // state.
    lua_close(L);

    const rt::Dynamic activity = activityOf(chat.read());
    EXPECT_EQ(activity.field("details").asString(), "Say \"hi\"\nback\\slash");
    EXPECT_EQ(activity.field("state").asString(), "line\r\nfeed\t{}");
    EXPECT_EQ(activity.field("assets").field("small_image").asString(), "bf");
    // The script's 5000 ms on the fixed clock: 1700000000 + 5.
    EXPECT_EQ(activity.field("timestamps").field("end").asFloat(), 1700000005);
}

TEST_F(PresenceTest, NoCallWaitsWithoutAChatClientOrWithOneThatNeverReads) {
    struct Case {
        const char* what;
        bool listening;
        bool ready;
    } cases[] = {{"no chat client", false, false},
                 {"one that never answers", true, false},
                 {"one that is ready but never reads", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Optional, so that the first case has no listener at all; made anew in each round and
        // destroyed only after the client has shut down.
        std::optional<presencetest::FakeChatClient> chat;
        if (c.listening) chat.emplace(folder);
        DiscordClient::initialize();
        if (c.ready) {
            ASSERT_TRUE(chat->accept());
            chat->ready();
        }
        // A call that waited on the socket would never come back here.
        for (int i = 0; i < 10000; ++i)
            DiscordClient::changePresence(std::string(200, 'x') + std::to_string(i), std::string("Song (Hard)"),
                                          std::nullopt, true, 1000);
        // The latest call wins, whether or not anything was delivered.
        EXPECT_EQ(DiscordClient::currentPresence()->details, std::string(200, 'x') + std::to_string(9999));
        // Shutdown has to return with presences still undelivered, and it lets the next round
        // initialize again.
        DiscordClient::shutdown();
        EXPECT_FALSE(DiscordClient::isRunning());
    }
}

TEST_F(PresenceTest, TheChatClientsAnswersAreTracedAndPlayGoesOn) {
    presencetest::FakeChatClient chat(folder);
    DiscordClient::initialize();
    ASSERT_TRUE(chat.accept());
    ASSERT_TRUE(chat.read());

    chat.send(discordipc::Ping, R"({"n":3})");
    // The ping is answered before any ready message was sent, with the same payload under the
    // other opcode.
    std::optional<discordipc::Message> pong = chat.read();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, discordipc::Pong);
    EXPECT_EQ(pong->payload, R"({"n":3})");

    chat.send(discordipc::Frame, R"({"cmd":"DISPATCH","evt":"ERROR","data":{"code":4005,"message":"Bad \"thing\""}})");
    // Code and message come from the data object, and the escaped quotes appear as plain ones in
    // the trace.
    EXPECT_TRUE(traced("Error! 4005 : Bad \"thing\"", 5000));

    chat.send(discordipc::Close, R"({"code":4000,"message":"Invalid Client ID"})");
    EXPECT_TRUE(traced("Disconnected! 4000 : Invalid Client ID", 5000));
    // Set after the close and before the new link, so it must be remembered until the client has
    // connected again; losing the link does not stop the client.
    DiscordClient::changePresence("Freeplay", std::nullopt);
    EXPECT_TRUE(DiscordClient::isRunning());

    // It comes back on its own and picks up where it left.
    chat.dropLink();
    ASSERT_TRUE(chat.accept(5000));
    // The new link begins with a handshake of its own, which has to be read before the activity.
    ASSERT_TRUE(chat.read());
    chat.ready();
    EXPECT_EQ(activityOf(chat.read()).field("details").asString(), "Freeplay");

    // A link that breaks counts as lost.
    chat.dropLink();
    // No close message came this time, so there is no code to report and 0 stands in its place.
    EXPECT_TRUE(traced("Disconnected! 0 : Connection lost", 5000));
}

TEST(PresenceFrames, FramesAreCutWhereverTheBytesBreak) {
    // The middle frame has an empty payload, so it is complete as soon as its header is.
    const std::string stream = discordipc::encode(discordipc::Frame, R"({"evt":"READY"})") +
                               discordipc::encode(discordipc::Ping, "") +
                               discordipc::encode(discordipc::Close, R"({"code":4000,"message":"Invalid Client ID"})");
    // A header is 8 bytes, so a chunk of 8 first delivers a header alone. The first frame is 8 +
    // 15 = 23 bytes, so the third chunk ends it and already brings one byte of the next. The last
    // size delivers all three frames in a single feed, hence the inner loop.
    for (size_t chunk : {size_t(1), size_t(3), size_t(8), stream.size()}) {
        SCOPED_TRACE(chunk);
        discordipc::FrameReader reader;
        std::vector<discordipc::Event> events;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            reader.feed(std::string_view(stream).substr(at, chunk));
            while (auto frame = reader.next()) events.push_back(discordipc::interpret(*frame));
        }
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].kind, discordipc::Event::Ready);
        EXPECT_EQ(events[1].kind, discordipc::Event::Ping);
        EXPECT_EQ(events[2].kind, discordipc::Event::Closed);
        EXPECT_EQ(events[2].code, 4000);
        EXPECT_EQ(events[2].message, "Invalid Client ID");
        EXPECT_FALSE(reader.broken());
    }
    // Headers are an opcode and a length, four bytes each, lowest byte first: the second one
    // claims 1 + 65536 = 65537 bytes. The size 8 is passed explicitly because the text would
    // otherwise end at its first zero byte.
    struct Bad {
        const char* what;
        std::string header;
    } bad[] = {{"an unknown opcode", std::string("\x05\0\0\0\0\0\0\0", 8)},
               {"a length past the limit", std::string("\x01\0\0\0\x01\0\x01\0", 8)}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        discordipc::FrameReader reader;
        reader.feed(b.header + "{}");
        EXPECT_FALSE(reader.next());
        EXPECT_TRUE(reader.broken());
        // Even a well-formed frame is not accepted afterwards: past a bad header there is no
        // telling where the next frame starts.
        reader.feed(discordipc::encode(discordipc::Frame, "{}"));
        EXPECT_FALSE(reader.next()) << "broken for good";
    }
    // Frames that do not read as what they claim mean nothing.
    EXPECT_EQ(discordipc::interpret({discordipc::Frame, "not json"}).kind, discordipc::Event::Other);
    // The data is a number and has no fields, so the code falls back to 0.
    EXPECT_EQ(discordipc::interpret({discordipc::Frame, R"({"evt":"ERROR","data":7})"}).code, 0);
    // The opcode alone makes it a close; an unreadable payload costs only the code.
    const discordipc::Event close = discordipc::interpret({discordipc::Close, "broken"});
    EXPECT_EQ(close.kind, discordipc::Event::Closed);
    EXPECT_EQ(close.code, 0);
}

TEST(PresenceFolders, TheFirstSetFolderHoldsTheTenSockets) {
    // The rows fix the order: XDG_RUNTIME_DIR goes before TMPDIR, and TMP before TEMP. An empty
    // value counts as unset, as the second row shows, and /tmp is used when nothing is set.
    struct Case {
        std::vector<std::pair<const char*, const char*>> env;
        const char* folder;
    } cases[] = {
        {{{"XDG_RUNTIME_DIR", "/run/user/7"}, {"TMPDIR", "/t"}}, "/run/user/7"},
        {{{"XDG_RUNTIME_DIR", ""}, {"TMP", "/tmp2"}, {"TEMP", "/temp"}}, "/tmp2"},
        {{{"TEMP", "/temp"}}, "/temp"},
        {{}, "/tmp"},
    };
    for (const Case& c : cases) {
        // Static, so that the lambda can reach it without a capture and still convert to a plain
        // function pointer; it is pointed at the current row in each round.
        static const std::vector<std::pair<const char*, const char*>>* current;
        current = &c.env;
        const std::string folder = discordipc::socketFolder([](const char* name) -> const char* {
            for (const auto& [key, value] : *current)
                if (std::string(key) == name) return value;
            // Mirrors getenv, which returns null for a name that is not set.
            return nullptr;
        });
        EXPECT_EQ(folder, c.folder);
    }
    // The trailing slash must not be doubled in the paths, which are numbered from 0 to 9.
    const std::vector<std::string> paths = discordipc::socketPaths("/run/user/7/");
    ASSERT_EQ(paths.size(), 10u);
    EXPECT_EQ(paths.front(), "/run/user/7/discord-ipc-0");
    EXPECT_EQ(paths.back(), "/run/user/7/discord-ipc-9");
}

} // namespace

} // namespace discordtest
