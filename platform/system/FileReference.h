#pragma once
// Save and open dialogs for documents the user places himself (the editors'
// JSON files). The game never picks a folder: it offers a file name, the
// user's dialog picks the place.
//
// A dialog runs on a worker thread of its own (a desktop dialog blocks until
// the user answers); what it ends with reaches the reference's listeners on
// the main thread, between frames (`pumpFileDialogs`, called by the
// application's loop). Events: "complete", "cancel", "ioError" for a save;
// "select", "cancel", "ioError" for an open.
//
// The desktop back end starts zenity, or kdialog when there is no zenity,
// from an argument vector: no shell sees the offered name. Its reply counts
// only as one absolute UTF-8 path without control characters; anything else
// is an "ioError". Without a display (or with TAMBLO_NO_DIALOGS=1) and in
// tests a scripted back end answers instead: it takes the replies queued by
// `scriptFileDialogReply`, and cancels when none is queued.
#include "platform/display/EventDispatcher.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FileFilter {
    std::string description;
    // Without the dot, e.g. "json"; several as "json;txt".
    std::string extension;
};

// One dialog as the back end sees it.
struct FileDialogRequest {
    enum class Kind { Save, Open };
    Kind kind = Kind::Save;
    // Save: the offered name (already a plain file name).
    std::string defaultName;
    std::vector<FileFilter> filters;
};

struct FileDialogReply {
    enum class Outcome { Chosen, Cancelled, Failed };
    Outcome outcome = Outcome::Cancelled;
    // For Chosen: the absolute path the user chose.
    std::string path;
};

// Runs one dialog to its end (on the worker thread).
using FileDialogBackEnd = std::function<FileDialogReply(const FileDialogRequest&)>;

class FileReference : public EventDispatcher {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SELECT = "select";

    FileReference();
    ~FileReference() override;

    // Offers `defaultFileName` (made plain by `plainFileName`) in a save
    // dialog and writes exactly `data` where the user places it, as one step
    // (a crash mid-write leaves the old file whole). False when a dialog of
    // this reference is still open (nothing starts then).
    bool save(const std::string& data, const std::string& defaultFileName);
    // Opens the open dialog; after "select", `path()` and `name()` tell the
    // chosen file.
    bool browse(const std::vector<FileFilter>& filters = {});

    // The chosen or written file's full path; empty before a choice.
    const std::optional<std::string>& path() const { return path_; }
    // Its name without the folder.
    const std::string& name() const { return name_; }
    bool pending() const { return pending_ != 0; }

    // Main thread, from `pumpFileDialogs`: the answer of this reference's
    // dialog becomes its event.
    void deliver(const FileDialogReply& reply, bool written);

private:
    bool start(FileDialogRequest request, std::string data);

    FileDialogRequest::Kind kind_ = FileDialogRequest::Kind::Save;

    uint64_t pending_ = 0;
    std::optional<std::string> path_;
    std::string name_;
};

// Delivers the answers of finished dialogs as events (main thread).
void pumpFileDialogs();
// Dialogs started and not yet delivered.
int pendingFileDialogs();

// A name a dialog may offer: path separators and control characters become
// "-", so a name from a chart, a file or typed text never names a folder.
std::string plainFileName(const std::string& name);

// The whole text of a file chosen in an open dialog; nothing when it cannot
// be read or is larger than 64 MB (an editor document is never that big).
std::optional<std::string> readChosenFile(const std::string& path);

// The back end's reply text to a path: exactly one line (a final line feed
// is allowed), absolute, valid UTF-8, no control characters.
std::optional<std::string> acceptDialogReply(const std::string& text);

// Argument vectors of the desktop dialog programs (argv[0] is the program).
std::vector<std::string> zenityCommand(const FileDialogRequest& request);
std::vector<std::string> kdialogCommand(const FileDialogRequest& request);

// Replaces the back end (null: the default, chosen by display and
// environment). Tests use the scripted one.
void setFileDialogBackEnd(FileDialogBackEnd backEnd);
// The desktop back end: runs zenity or kdialog and reads its reply. Exit
// status 1 is a cancel, anything but 0 or a reply that is not one path a
// failure.
FileDialogReply runDesktopFileDialog(const FileDialogRequest& request);
// The scripted back end's queue; each dialog takes the oldest reply and
// records its request.
void scriptFileDialogReply(FileDialogReply reply);
FileDialogReply runScriptedFileDialog(const FileDialogRequest& request);
// The requests the scripted back end has seen, oldest first; cleared with
// the queue by `resetScriptedFileDialogs`.
std::vector<FileDialogRequest> scriptedFileDialogRequests();
void resetScriptedFileDialogs();
// Waits until every started dialog has finished on its worker (tests and
// exit); their answers still wait for `pumpFileDialogs`.
void waitForFileDialogs();

} // namespace platform
