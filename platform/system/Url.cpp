/*
 * Vets an address, turns it into an argument vector and hands that to a spawner. An empty vector
 * from urlOpenCommand is the only sign of refusal openURL looks at. The spawner sits in one slot
 * shared by the whole program, without a lock; while it is empty, spawnDetached does the work.
 */
#include "platform/system/Url.h"

#include "runtime/Trace.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace platform {

namespace {

Spawner& spawnerSlot() {
    static Spawner slot;
    return slot;
}

// The prefix must be given in lower case, since only the text's letters are folded.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool isOpenableUrl(const std::string& url) {
    size_t schemeLength = 0;
    if (startsWithNoCase(url, "https://"))
        schemeLength = 8;
    else if (startsWithNoCase(url, "http://"))
        schemeLength = 7;
    else
        return false;
    if (url.size() <= schemeLength) return false;
    // Unsigned, so UTF-8 bytes from 0x80 up pass; as negative chars they would count as below
    // 0x20.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

std::vector<std::string> urlOpenCommand(const std::string& url) {
    if (!isOpenableUrl(url)) return {};
    return {"xdg-open", url};
}

bool openURL(const std::string& url, const std::string& /*target*/) {
    std::vector<std::string> argv = urlOpenCommand(url);
    if (argv.empty()) {
        // Cut to 200 bytes and freed of control characters, so a refused address cannot break up
        // the trace.
        std::string shown = url.substr(0, 200);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        PX_TRACE("openURL: refused to open \"" + shown + "\" (only http and https addresses are opened)");
        return false;
    }
    const Spawner& spawner = spawnerSlot();
    bool started = spawner ? spawner(argv) : spawnDetached(argv);
    if (!started) PX_TRACE("openURL: could not start " + argv[0]);
    return started;
}

void setSpawner(Spawner spawner) { spawnerSlot() = std::move(spawner); }

bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // Everything the children need is built before fork: between fork and
    // exec only async-signal-safe calls are made.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(args[0], args.data());
            _exit(127);
        }
        // The middle child exits at once, which keeps the wait below short and orphans the
        // grandchild, so the system reaps it. Its status tells only whether the second fork
        // worked.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform
