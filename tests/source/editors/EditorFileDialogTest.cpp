/*
 * Checks the editors' load and save dialog without opening a window. Each test queues a scripted
 * reply, starts the dialog and then pumps the platform, which runs the dialog's handlers while
 * their output is captured. The handlers write into members of the fixture, so a test reads there
 * what reached the editor. A reply has to be queued before the dialog starts, and the dialog
 * counts as busy, with _file set, until the pump has delivered its end.
 */
#include "source/editors/EditorFileDialog.h"

#include "platform/assets/Files.h"
#include "runtime/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fsys = std::filesystem;
using platform::FileDialogReply;

// A fixture editor: it takes documents holding "weekName" and records what
// reaches it; dialogs are answered by the scripted back end.
class EditorFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
        platform::resetScriptedFileDialogs();
        dialog.accepts = [](const rt::Dynamic& d) { return !d.field("weekName").isNull(); };
        dialog.loaded = [this](const rt::Dynamic& d, const std::string& name) {
            loadedNames.push_back(name);
            document = d;
        };
        dialog.loadEnded = [this](bool accepted) { outcomes.push_back(accepted); };
    }
    // A dialog still pending when a test stops early is finished here first, while the fixture
    // members its handlers capture still exist and the scripted back end is still installed.
    void TearDown() override {
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        platform::setFileDialogBackEnd(nullptr);
    }
    // The frame loop's delivery, with what the handlers printed.
    std::string betweenFrames() {
        // Waiting first makes the reply ready, so one pump delivers it. Capturing starts after the
        // wait, so the returned string holds only what is printed during the pump.
        platform::waitForFileDialogs();
        testing::internal::CaptureStdout();
        platform::pumpFileDialogs();
        return testing::internal::GetCapturedStdout();
    }
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = fsys::absolute(name).string();
        platform::files::writeAtomic(path, text);
        return path;
    }
    std::string open(const FileDialogReply& reply) {
        platform::scriptFileDialogReply(reply);
        EXPECT_TRUE(dialog.load());
        std::string printed = betweenFrames();
        EXPECT_FALSE(dialog._file) << "every handler ends the dialog";
        return printed;
    }

    EditorFileDialog dialog;
    std::vector<std::string> loadedNames;
    std::vector<bool> outcomes;
    rt::Dynamic document;
};

TEST_F(EditorFileDialogTest, ASavedDocumentIsTabIndentedJsonAndEveryEndIsQuietButAFailure) {
    rt::Dynamic doc = rt::Json::parse(R"({"weekName": "W", "songs": [["a", "b", [1, 2, 3]]]})");
    const std::string target = fsys::absolute("week1.json").string();
    platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, target});
    ASSERT_TRUE(dialog.save(doc, "week1.json"));
    EXPECT_TRUE(dialog._file);
    EXPECT_FALSE(dialog.save(doc, "week1.json")) << "a second save waits for the first";
    EXPECT_EQ(betweenFrames(), "");
    EXPECT_FALSE(dialog._file);
    // The fallback "?" makes a file that was never written fail the comparison.
    EXPECT_EQ(platform::files::readText(target).value_or("?"), rt::Json::stringify(doc, "\t"));
    // Looks for the key one tab deep, because the comparison above would also hold if stringify
    // ignored its indent argument.
    EXPECT_NE(platform::files::readText(target).value_or("").find("\n\t\"songs\""), std::string::npos);

    platform::scriptFileDialogReply({FileDialogReply::Outcome::Cancelled, {}});
    ASSERT_TRUE(dialog.save(doc, "week1.json"));
    EXPECT_EQ(betweenFrames(), "");
    EXPECT_FALSE(dialog._file);

    platform::scriptFileDialogReply({FileDialogReply::Outcome::Failed, {}});
    ASSERT_TRUE(dialog.save(doc, "week1.json"));
    EXPECT_NE(betweenFrames().find("Problem saving file"), std::string::npos);
    EXPECT_FALSE(dialog._file);

    EXPECT_FALSE(dialog.saveText("", "empty.json")) << "no text, no dialog";
    EXPECT_FALSE(dialog._file);
}

TEST_F(EditorFileDialogTest, OpeningTakesOnlyTheEditorsOwnDocuments) {
    EXPECT_NE(open({FileDialogReply::Outcome::Chosen, file("week2.json", R"({"weekName": "Two"})")})
                  .find("Successfully loaded file: week2\n"),
              std::string::npos);
    EXPECT_EQ(loadedNames, (std::vector<std::string>{"week2"}));
    EXPECT_EQ(document.field("weekName").toString(), "Two");

    // The order matters for the outcomes checked at the end: after week2.json's true, the three
    // chosen files add one false each, while the cancelled and the failed reply add nothing, which
    // makes four entries.
    struct Case {
        FileDialogReply reply;
        const char* printed;  // the whole output's telling part; "" for silence
    } cases[] = {
        {{FileDialogReply::Outcome::Chosen, file("other.json", R"({"name": "x"})")}, ""},
        {{FileDialogReply::Outcome::Chosen, file("broken.json", "{\"weekName\": ")}, "Problem loading file"},
        {{FileDialogReply::Outcome::Chosen, fsys::absolute("gone.json").string()}, "Problem loading file"},
        {{FileDialogReply::Outcome::Cancelled, {}}, "Cancelled file loading."},
        {{FileDialogReply::Outcome::Failed, {}}, "Problem loading file"},
    };
    for (const Case& c : cases) {
        const std::string printed = open(c.reply);
        // An empty expectation needs its own branch: find("") matches at position 0 of whatever
        // was printed, so it could not prove silence.
        if (*c.printed)
            EXPECT_NE(printed.find(c.printed), std::string::npos) << c.reply.path << "\n" << printed;
        else
            EXPECT_EQ(printed, "") << c.reply.path;
    }
    EXPECT_EQ(loadedNames, (std::vector<std::string>{"week2"})) << "nothing else reached the editor";
    EXPECT_EQ(document.field("weekName").toString(), "Two");
    // Chosen files tell the editor how they ended; a cancel or an error
    // never reached the chosen-file handler.
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false, false, false}));
}

} // namespace
