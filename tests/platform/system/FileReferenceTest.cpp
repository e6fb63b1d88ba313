/*
 * Drives file dialogs without a user, from the request through to the event or the reply. One
 * group of tests installs a scripted back end, queues the reply before calling save or browse,
 * then waits for the dialog and pumps so that listeners run on the test's own thread. Two others
 * feed raw replies and file paths straight to the checks. The last runs the desktop back end
 * against small shell scripts found through PATH. The back end, the scripted queue and PATH are
 * process-wide, so the fixtures put them back after each test.
 */
#include "platform/system/FileReference.h"

#include "platform/assets/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fsys = std::filesystem;
using platform::FileDialogReply;
using platform::FileDialogRequest;
using platform::FileReference;

// Every test answers its dialogs from the scripted back end and collects the
// events a reference sends.
class FileReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
        platform::resetScriptedFileDialogs();
        here = fsys::absolute(fsys::current_path());
    }
    // The listeners hold a pointer to this fixture, so a dialog left open is finished and its
    // events delivered while the fixture still exists. Only then is the back end taken away.
    void TearDown() override {
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        platform::setFileDialogBackEnd(nullptr);
        platform::resetScriptedFileDialogs();
    }
    // Each listener records just the event type, so comparing the whole vector checks the order
    // and the number of events as well as their names. A second, unwanted event fails a test as
    // surely as a wrong one.
    rt::Ref<FileReference> watched() {
        rt::Ref<FileReference> ref(new FileReference);
        for (const char* type : {FileReference::COMPLETE, FileReference::CANCEL, FileReference::IO_ERROR,
                                 FileReference::SELECT})
            ref->addEventListener(type, [this](platform::Event& e) { events.push_back(e.type); });
        return ref;
    }
    // What the main thread sees between two frames once the dialog is done.
    void betweenFrames() {
        // The order matters: pumping first could find the dialog still running and deliver
        // nothing.
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
    }
    std::vector<std::string> events;
    fsys::path here;
};

TEST_F(FileReferenceTest, ASaveWritesExactlyTheTextWhereTheUserPlacedItAndSaysSoBetweenFrames) {
    const std::string target = (here / "chosen.json").string();
    platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, target});
    rt::Ref<FileReference> ref = watched();
    // Ends in a newline, a tab and a space, so a writer that trims the text or adds a final
    // newline is caught.
    const std::string text = "{\n\t\"a\": 1\n}\n\t ";
    // The slash, the backslash and the control character 0x01 are each expected to become a dash,
    // which gives sub-dir-song-.json below.
    ASSERT_TRUE(ref->save(text, "sub/dir\\song\x01.json"));
    EXPECT_FALSE(ref->save("again", "x.json")) << "one dialog at a time";
    platform::waitForFileDialogs();
    EXPECT_TRUE(events.empty()) << "nothing is delivered before the loop asks";
    platform::pumpFileDialogs();
    EXPECT_EQ(events, (std::vector<std::string>{"complete"}));
    // A file that cannot be read compares as "?", so the test reports a mismatch instead of
    // reading an empty optional.
    EXPECT_EQ(platform::files::readText(target).value_or("?"), text);
    EXPECT_EQ(ref->path().value_or(""), target);
    EXPECT_EQ(ref->name(), "chosen.json");
    const std::vector<FileDialogRequest> seen = platform::scriptedFileDialogRequests();
    // One request, not two: the refused second save never reached the back end.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].defaultName, "sub-dir-song-.json") << "the offered name names no folder";
}

TEST_F(FileReferenceTest, EveryOutcomeIsOneEvent) {
    const std::string file = (here / "open.json").string();
    platform::files::writeAtomic(file, std::string("{}"));
    struct Case {
        bool saving;
        FileDialogReply reply;
        const char* event;
    } cases[] = {
        {true, {FileDialogReply::Outcome::Cancelled, {}}, "cancel"},
        {true, {FileDialogReply::Outcome::Failed, {}}, "ioError"},
        // The place chosen cannot be written: a folder that is not there.
        {true, {FileDialogReply::Outcome::Chosen, (here / "no" / "such" / "x.json").string()}, "ioError"},
        {false, {FileDialogReply::Outcome::Chosen, file}, "select"},
        {false, {FileDialogReply::Outcome::Cancelled, {}}, "cancel"},
        {false, {FileDialogReply::Outcome::Failed, {}}, "ioError"},
    };
    // Each round queues one reply and opens one dialog on a fresh reference, so nothing is left in
    // the queue for the unanswered browse after the loop.
    for (const Case& c : cases) {
        events.clear();
        platform::scriptFileDialogReply(c.reply);
        rt::Ref<FileReference> ref = watched();
        ASSERT_TRUE(c.saving ? ref->save("text", "x.json") : ref->browse({{"JSON", "json"}}));
        betweenFrames();
        EXPECT_EQ(events, (std::vector<std::string>{c.event})) << c.reply.path;
        EXPECT_FALSE(ref->pending());
    }
    // No reply queued: the scripted dialog is closed unanswered.
    events.clear();
    rt::Ref<FileReference> ref = watched();
    ref->browse();
    betweenFrames();
    EXPECT_EQ(events, (std::vector<std::string>{"cancel"}));
}

TEST_F(FileReferenceTest, AReferenceLetGoWhileItsDialogIsOpenStillSavesAndHearsNothing) {
    const std::string target = (here / "late.json").string();
    platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, target});
    {
        // The only reference held here goes at the end of this block, before the pump. The text
        // must therefore outlive it in the pending save, while its listeners stay silent.
        rt::Ref<FileReference> ref = watched();
        ref->save("kept", "late.json");
    }
    betweenFrames();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(platform::files::readText(target).value_or("?"), "kept");
}

// One trailing newline is dropped, but a newline between two paths refuses the whole reply. Shell
// characters such as $(x) are ordinary parts of a name. The bad bytes cover three cases: 0xFF
// never occurs in UTF-8, C0 AF is an overlong form of the slash, and E2 82 is a three-byte
// character missing its last byte.
TEST(FileDialogReplies, OnlyOneAbsoluteUtf8PathWithoutControlCharactersCounts) {
    struct Case {
        std::string reply;
        const char* path;  // null: refused
    } cases[] = {
        {"/home/u/song.json\n", "/home/u/song.json"},
        {"/home/u/caf\xc3\xa9 $(x).json", "/home/u/caf\xc3\xa9 $(x).json"},
        {"/a.json\n/b.json\n", nullptr},
        {"relative/song.json\n", nullptr},
        {"", nullptr},
        {"\n", nullptr},
        {"/a\tb.json", nullptr},
        {"/bad\xff.json", nullptr},
        {"/overlong\xc0\xaf.json", nullptr},
        {"/cut\xe2\x82", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string> got = platform::acceptDialogReply(c.reply);
        if (c.path) {
            EXPECT_EQ(got.value_or("<refused>"), c.path) << c.reply;
        } else {
            EXPECT_FALSE(got) << c.reply;
        }
    }
}

TEST_F(FileReferenceTest, AChosenFileOver64MegabytesReadsAsNoText) {
    const std::string big = (here / "big.json").string();
    const std::string small = (here / "small.json").string();
    std::ofstream(small) << "{\"k\": 1}";
    { std::ofstream(big.c_str()); }
    // Extends the empty file to 67108865 bytes, one more than 64 MiB.
    ASSERT_EQ(::truncate(big.c_str(), 64ll * 1024 * 1024 + 1), 0);  // sparse: costs no disk
    EXPECT_FALSE(platform::readChosenFile(big));
    EXPECT_EQ(platform::readChosenFile(small).value_or("?"), "{\"k\": 1}");
    EXPECT_FALSE(platform::readChosenFile((here / "absent.json").string()));
    EXPECT_FALSE(platform::readChosenFile(here.string())) << "a folder is no file";
}

// A stand-in dialog program on PATH records its arguments one per line and
// answers as told, so the desktop back end is seen from outside.
class DesktopDialog : public ::testing::Test {
protected:
    // PATH is replaced, not extended, so a dialog program installed on the machine is not picked
    // up. When the probe cannot run, the skip leaves out the test body, but TearDown still
    // restores PATH.
    void SetUp() override {
        bin = fsys::absolute("dialog-bin");
        fsys::create_directories(bin);
        const char* old = std::getenv("PATH");
        oldPath = old ? old : "";
        setenv("PATH", bin.string().c_str(), 1);
        // A temporary folder mounted without execution cannot hold the
        // stand-ins; the dialogs are then not what fails.
        program("probe", "", 0);
        if (::access((bin / "probe").c_str(), X_OK) != 0) GTEST_SKIP() << "programs cannot run from " << bin;
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    // The reply becomes the format string of the script's printf, inside single quotes. A
    // backslash and n in it thus print as a newline, and it must hold no percent sign or single
    // quote. Each run overwrites the args file, so only the latest call can be read back.
    void program(const std::string& name, const std::string& reply, int status) {
        const fsys::path p = bin / name;
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is run.
        std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (bin / "args").string()
                         << "\"\nprintf '" << reply << "'\nexit " << status << "\n";
        fsys::permissions(p, fsys::perms::owner_all);
    }
    std::vector<std::string> args() {
        std::vector<std::string> lines;
        std::ifstream in(bin / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    fsys::path bin;
    std::string oldPath;
};

TEST_F(DesktopDialog, ZenityGetsTheOfferedNameAsOneArgumentAndItsReplyIsChecked) {
    FileDialogRequest save;
    save.kind = FileDialogRequest::Kind::Save;
    // The quote, the dollar sign and the brackets would be altered by a shell; the argument list
    // below expects them untouched.
    save.defaultName = "a'b-$(x).json";
    save.filters = {{"JSON", "json"}};

    program("zenity", "/home/u/a.json\\n", 0);
    FileDialogReply reply = platform::runDesktopFileDialog(save);
    EXPECT_EQ(reply.outcome, FileDialogReply::Outcome::Chosen);
    EXPECT_EQ(reply.path, "/home/u/a.json");
    EXPECT_EQ(args(), (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite",
                                                "--filename=a'b-$(x).json", "--file-filter=JSON | *.json"}));

    struct Case {
        const char* reply;
        int status;
        FileDialogReply::Outcome outcome;
    } cases[] = {
        {"/a.json\\n/b.json\\n", 0, FileDialogReply::Outcome::Failed},
        {"relative.json\\n", 0, FileDialogReply::Outcome::Failed},
        {"", 1, FileDialogReply::Outcome::Cancelled},
        {"", 5, FileDialogReply::Outcome::Failed},
    };
    // Exit status 0 is not enough: two paths or a relative one still count as Failed. Status 1
    // with no output is a cancel, while another status, here 5, is a failure.
    for (const Case& c : cases) {
        program("zenity", c.reply, c.status);
        EXPECT_EQ(platform::runDesktopFileDialog(save).outcome, c.outcome) << c.reply << " " << c.status;
    }
}

TEST_F(DesktopDialog, KdialogServesWhenThereIsNoZenityAndNeitherMeansAnError) {
    FileDialogRequest open;
    open.kind = FileDialogRequest::Kind::Open;
    open.filters = {{"JSON", "json"}};
    EXPECT_EQ(platform::runDesktopFileDialog(open).outcome, FileDialogReply::Outcome::Failed);

    program("kdialog", "/srv/w.json\\n", 0);
    FileDialogReply reply = platform::runDesktopFileDialog(open);
    EXPECT_EQ(reply.outcome, FileDialogReply::Outcome::Chosen);
    EXPECT_EQ(reply.path, "/srv/w.json");
    // The filter has the pattern first, the reverse of the zenity form "JSON | *.json", and a
    // start folder of "." comes before it.
    EXPECT_EQ(args(), (std::vector<std::string>{"--getopenfilename", ".", "*.json|JSON"}));
}

} // namespace
