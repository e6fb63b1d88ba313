/*
 * Lets the user pick a file to save or open without stopping the main thread while the dialog is
 * up. save() and browse() build a request, and start() gives it to a detached worker, which runs
 * the back end and, for a save, writes the data. The worker knows its dialog only by id and queues
 * the result under a lock; pumpFileDialogs(), called on the main thread, matches ids to objects
 * and dispatches the events. The back end runs a desktop dialog program, or answers from a script
 * when there is no display.
 */
#include "platform/system/FileReference.h"

#include "platform/assets/Files.h"
#include "platform/system/MessageBox.h"
#include "runtime/Trace.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

extern char** environ;

namespace platform {

namespace {

constexpr uintmax_t kMaxChosenFileBytes = 64u * 1024u * 1024u;
// More than any path a dialog prints; a program that prints more is not
// answering with a path.
constexpr size_t kMaxReplyBytes = 64 * 1024;

// A worker's result on its way to the main thread. `written` is true only for a save whose file
// was written, so it stays false for an opened file.
struct Finished {
    uint64_t id;
    FileDialogReply reply;
    bool written;
};

// Shared with the workers. Never destroyed: a dialog still open when the
// game exits keeps its worker until the process ends.
struct Shared {
    // Guards the members below, which workers and the main thread both touch.
    std::mutex lock;
    std::condition_variable idle;
    std::vector<Finished> finished;
    // Workers that have not yet queued their result; raised before the thread starts.
    int running = 0;
    std::deque<FileDialogReply> script;
    std::vector<FileDialogRequest> seen;
};
Shared& shared() {
    static Shared* s = new Shared;
    return *s;
}

// Main thread only: the references whose dialogs are open. Held weakly: an
// editor left while its dialog was open drops its reference, and the answer
// then has no one to go to (a save is still written).
std::map<uint64_t, rt::Weak<FileReference>>& waiting() {
    static auto* m = new std::map<uint64_t, rt::Weak<FileReference>>;
    return *m;
}
// Starts at 1 because a pending_ of 0 means no dialog is open. Used on the main thread only, hence
// no lock.
uint64_t g_nextId = 1;
FileDialogBackEnd g_backEnd;

// A back end that was set wins; otherwise the display decides. Without a display the scripted one
// answers, and with an empty script that means Cancelled.
FileDialogBackEnd chooseBackEnd() {
    if (g_backEnd) return g_backEnd;
    if (messageBoxHasDisplay()) return &runDesktopFileDialog;
    return &runScriptedFileDialog;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the string: for a two-byte character at i = 0
        // in a string of size 1, 0 + 1 >= 1 and the text is rejected.
        if (i + size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // The smallest code each length may carry rules out overlong forms: C0 80 decodes to 0,
        // below the 0x80 that two bytes need.
        if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

std::string onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // With `<=`, the piece after the last colon is handled too; start then becomes size + 1 and
    // ends the loop. Empty entries are skipped, so the working folder is not searched through
    // them.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Runs argv (argv[0] a full path) with its output read back; the exit
// status, or -1 when it could not be started or did not exit normally.
int runForReply(const std::vector<std::string>& argv, std::string& output) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 1 does not inherit close-on-exec, so it survives into the program
    // while the pipe's original descriptors close there.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    // The dialog's own warnings are not ours to show.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // The pointers borrow from argv's strings, which outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    const int rc = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    char buffer[4096];
    // Reads until end of file, which can come only because the parent has closed its own write end
    // above.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Output past the limit is still read but dropped, so the child never blocks on a full
        // pipe. The test precedes the append, so the reply can overshoot by up to one buffer.
        if (output.size() < kMaxReplyBytes) output.append(buffer, size_t(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Reaps the child so that it does not remain a zombie; a signal only restarts the wait.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "json;txt" as "*.json *.txt", the form both dialog programs take.
std::string patternsOf(const FileFilter& f) {
    std::string patterns;
    size_t start = 0;
    while (start <= f.extension.size()) {
        size_t end = f.extension.find(';', start);
        if (end == std::string::npos) end = f.extension.size();
        // Empty pieces add nothing: "json;;txt" still gives "*.json *.txt".
        if (end > start) patterns += (patterns.empty() ? "*." : " *.") + f.extension.substr(start, end - start);
        start = end + 1;
    }
    return patterns;
}

} // namespace

FileReference::FileReference() = default;
FileReference::~FileReference() = default;

bool FileReference::save(const std::string& data, const std::string& defaultFileName) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.defaultName = plainFileName(defaultFileName);
    // The extension of the suggested name becomes the filter: "level.json" gives "json", while
    // "level" and "level." give none.
    const size_t dot = request.defaultName.find_last_of('.');
    if (dot != std::string::npos && dot + 1 < request.defaultName.size())
        request.filters.push_back({"", request.defaultName.substr(dot + 1)});
    return start(std::move(request), data);
}

bool FileReference::browse(const std::vector<FileFilter>& filters) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filters = filters;
    return start(std::move(request), {});
}

bool FileReference::start(FileDialogRequest request, std::string data) {
    // One dialog at a time for each object; a second request is refused until deliver() has run.
    if (pending_) return false;
    pending_ = g_nextId++;
    // Kept here because the request moves into the worker, and deliver() must still tell a save
    // from an open.
    kind_ = request.kind;
    waiting()[pending_] = rt::Weak<FileReference>(this);
    FileDialogBackEnd backEnd = chooseBackEnd();
    Shared& s = shared();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        // Counted before the thread exists, so a waitForFileDialogs() called right after start()
        // cannot miss it.
        ++s.running;
    }
    // The worker owns its copies of the request, data and back end and never touches this object,
    // which may be gone before the user answers.
    std::thread([id = pending_, request = std::move(request), data = std::move(data), backEnd]() {
        FileDialogReply reply = backEnd(request);
        bool written = false;
        if (reply.outcome == FileDialogReply::Outcome::Chosen && request.kind == FileDialogRequest::Kind::Save)
            written = files::writeAtomic(reply.path, data);
        Shared& s = shared();
        // The result is queued and the count lowered under one lock, so whoever sees running at 0
        // also finds the results queued.
        std::lock_guard<std::mutex> hold(s.lock);
        s.finished.push_back({id, std::move(reply), written});
        --s.running;
        s.idle.notify_all();
    }).detach();
    return true;
}

void FileReference::deliver(const FileDialogReply& reply, bool written) {
    // Cleared before the event goes out, so a handler can open the next dialog on the same object.
    pending_ = 0;
    const char* type = CANCEL;
    if (reply.outcome == FileDialogReply::Outcome::Chosen) {
        const bool saving = kind_ == FileDialogRequest::Kind::Save;
        // A save counts as chosen only if its file was written; otherwise path_ and name_ keep
        // their former values and IO_ERROR is sent.
        if (!saving || written) {
            path_ = reply.path;
            name_ = baseName(reply.path);
            type = saving ? COMPLETE : SELECT;
        } else {
            PX_TRACE("Could not write \"" + reply.path + "\"");
            type = IO_ERROR;
        }
    } else if (reply.outcome == FileDialogReply::Outcome::Failed) {
        type = IO_ERROR;
    }
    Event event(type);
    dispatchEvent(event);
}

void pumpFileDialogs() {
    std::vector<Finished> done;
    {
        Shared& s = shared();
        std::lock_guard<std::mutex> hold(s.lock);
        // Takes the whole queue and releases the lock before delivering: a handler that starts
        // another dialog locks the same mutex, which is not recursive.
        done.swap(s.finished);
    }
    for (Finished& f : done) {
        auto it = waiting().find(f.id);
        if (it == waiting().end()) continue;
        // The strong reference keeps the object alive through its own event, even if a handler
        // drops the last other one.
        rt::Ref<FileReference> ref = it->second.lock();
        waiting().erase(it);
        if (ref) ref->deliver(f.reply, f.written);
    }
}

// Includes dialogs already answered but not yet pumped, and those whose object is gone.
int pendingFileDialogs() { return int(waiting().size()); }

// Replaces separators and control characters one for one, so "a/b.json" becomes "a-b.json" and
// cannot name another folder. Bytes from 0x80 up pass unchanged, which keeps UTF-8 names intact.
std::string plainFileName(const std::string& name) {
    std::string plain = name;
    for (char& c : plain) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) c = '-';
    }
    return plain;
}

std::optional<std::string> readChosenFile(const std::string& path) {
    struct stat info {};
    // Only regular files pass: a folder has no text to read, and a pipe or device could block or
    // never end.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (uintmax_t(info.st_size) > kMaxChosenFileBytes) return std::nullopt;
    return files::readText(path);
}

// Takes a dialog's output as a path only if it is absolute, valid UTF-8 and free of control
// characters. One final newline is removed: "/home/a.json\n" gives "/home/a.json", while a second
// line leaves a newline inside and is rejected.
std::optional<std::string> acceptDialogReply(const std::string& text) {
    std::string line = text;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.empty() || line.front() != '/') return std::nullopt;
    for (char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return std::nullopt;
    }
    if (!validUtf8(line)) return std::nullopt;
    return line;
}

std::vector<std::string> zenityCommand(const FileDialogRequest& request) {
    std::vector<std::string> argv{"zenity", "--file-selection"};
    if (request.kind == FileDialogRequest::Kind::Save) {
        argv.push_back("--save");
        argv.push_back("--confirm-overwrite");
        argv.push_back("--filename=" + request.defaultName);
    }
    // Each filter reads "description | patterns", such as "Levels | *.json *.txt".
    for (const FileFilter& f : request.filters)
        if (!f.extension.empty()) argv.push_back("--file-filter=" + f.description + " | " + patternsOf(f));
    return argv;
}

std::vector<std::string> kdialogCommand(const FileDialogRequest& request) {
    std::string filter;
    // Only the first filter that has an extension is used, written patterns first: "*.json
    // *.txt|Levels".
    for (const FileFilter& f : request.filters) {
        if (f.extension.empty()) continue;
        filter = patternsOf(f) + (f.description.empty() ? "" : "|" + f.description);
        break;
    }
    if (request.kind == FileDialogRequest::Kind::Save) {
        // A name alone would be taken as relative to the working folder; the
        // home folder is where a user expects to start.
        const char* home = std::getenv("HOME");
        std::string start = (home && *home ? std::string(home) + "/" : std::string()) + request.defaultName;
        std::vector<std::string> argv{"kdialog", "--getsavefilename", start};
        if (!filter.empty()) argv.push_back(filter);
        return argv;
    }
    std::vector<std::string> argv{"kdialog", "--getopenfilename", "."};
    if (!filter.empty()) argv.push_back(filter);
    return argv;
}

// Dialogs already open keep the back end they started with.
void setFileDialogBackEnd(FileDialogBackEnd backEnd) { g_backEnd = std::move(backEnd); }

FileDialogReply runDesktopFileDialog(const FileDialogRequest& request) {
    std::vector<std::string> argv;
    std::string program = onPath("zenity");
    if (!program.empty()) {
        argv = zenityCommand(request);
    } else if (!(program = onPath("kdialog")).empty()) {
        argv = kdialogCommand(request);
    } else {
        PX_TRACE("No file dialog: neither zenity nor kdialog is installed");
        return {FileDialogReply::Outcome::Failed, {}};
    }
    // posix_spawn does not search PATH, so the bare name gives way to the full path found above.
    argv[0] = program;
    std::string output;
    const int status = runForReply(argv, output);
    // Exit status 1 means the user cancelled. Any other nonzero status, including the -1 for a
    // program that did not start, is a failure.
    if (status == 1) return {FileDialogReply::Outcome::Cancelled, {}};
    if (status != 0) return {FileDialogReply::Outcome::Failed, {}};
    std::optional<std::string> path = acceptDialogReply(output);
    if (!path) return {FileDialogReply::Outcome::Failed, {}};
    return {FileDialogReply::Outcome::Chosen, *path};
}

void scriptFileDialogReply(FileDialogReply reply) {
    Shared& s = shared();
    std::lock_guard<std::mutex> hold(s.lock);
    s.script.push_back(std::move(reply));
}

// Runs on the worker's thread, hence the lock. Records the request, then hands out replies in the
// order they were scripted.
FileDialogReply runScriptedFileDialog(const FileDialogRequest& request) {
    Shared& s = shared();
    std::lock_guard<std::mutex> hold(s.lock);
    s.seen.push_back(request);
    if (s.script.empty()) return {FileDialogReply::Outcome::Cancelled, {}};
    FileDialogReply reply = std::move(s.script.front());
    s.script.pop_front();
    return reply;
}

std::vector<FileDialogRequest> scriptedFileDialogRequests() {
    Shared& s = shared();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.seen;
}

// Forgets replies and recorded requests only; dialogs still running and results still queued are
// untouched.
void resetScriptedFileDialogs() {
    Shared& s = shared();
    std::lock_guard<std::mutex> hold(s.lock);
    s.script.clear();
    s.seen.clear();
}

// Blocks until each worker has queued its result, but dispatches nothing: pumpFileDialogs() must
// still be called for the events to arrive.
void waitForFileDialogs() {
    Shared& s = shared();
    std::unique_lock<std::mutex> hold(s.lock);
    s.idle.wait(hold, [&] { return s.running == 0; });
}

} // namespace platform
