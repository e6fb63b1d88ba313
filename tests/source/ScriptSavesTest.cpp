// Scripts' save slots on a running play screen, in a per-user folder of
// the test's own: names bound for one song, values read back before and
// after a flush and in the next song, what a table becomes in the file,
// the misuse messages of debug mode, and names and folders that try to
// leave the per-user folder.
#include "ScriptPlayFixture.h"

#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/assets/Files.h"
#include "runtime/Serializer.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class ScriptSaves : public playtest::ScriptPlayTest {
protected:
    void SetUp() override {
        userData_ = std::make_unique<UserDataFolder>("tamblo_script_saves_");
        PxSharedObject::resetCache();
        ScriptPlay::SetUp();
    }
    void TearDown() override {
        ScriptPlay::TearDown();
        PxSharedObject::resetCache();
        userData_.reset();
    }

    // A new play screen with a new probe: the names of the last song are unbound.
    void nextSong() {
        host = nullptr;
        s = world.play();
        host = start("probe_next", kProbe);
    }
    // The slot's file, decoded.
    static rt::Dynamic file(const std::string& folder, const std::string& name) {
        std::optional<std::string> text = platform::files::readText(PxSharedObject::getPath(folder, name));
        return text ? rt::unserialize(*text) : rt::Dynamic();
    }

    std::unique_ptr<UserDataFolder> userData_;
};

TEST_F(ScriptSaves, ValuesReadBackAtOnceAndInTheNextSongFlushedOrNot) {
    exec("initSaveData('progress')");
    EXPECT_EQ(eval("getDataFromSave('progress', 'level')"), rt::Dynamic());
    exec("setDataFromSave('progress', 'level', 3); setDataFromSave('progress', 'name', 'kest')");
    EXPECT_EQ(eval("getDataFromSave('progress', 'level')"), rt::Dynamic(3.0));
    exec("flushSaveData('progress'); setDataFromSave('progress', 'level', 4)");

    nextSong();
    host->set("luaDebugMode", rt::Dynamic(true));
    EXPECT_EQ(eval("getDataFromSave('progress', 'level')"), rt::Dynamic());
    EXPECT_TRUE(showing("Save file not initialized: progress"));
    exec("initSaveData('progress', 'velkinenginemods')");
    EXPECT_EQ(eval("getDataFromSave('progress', 'level')"), rt::Dynamic(4.0));
    EXPECT_EQ(eval("getDataFromSave('progress', 'name')"), rt::Dynamic("kest"));

    // The file holds what was flushed, until the next flush.
    rt::Dynamic decoded = file("velkinenginemods", "progress");
    ASSERT_TRUE(decoded.asAnon());
    EXPECT_EQ(decoded.asAnon()->get("level"), rt::Dynamic(3.0));
    exec("flushSaveData('progress')");
    decoded = file("velkinenginemods", "progress");
    ASSERT_TRUE(decoded.asAnon());
    EXPECT_EQ(decoded.asAnon()->get("level"), rt::Dynamic(4.0));
}

TEST_F(ScriptSaves, ASecondBindKeepsTheFirstFolderAndTablesAreStoredAsArraysOrObjects) {
    host->set("luaDebugMode", rt::Dynamic(true));
    exec("initSaveData('slot', 'first')");
    exec("initSaveData('slot', 'second')");
    EXPECT_TRUE(showing("Save file already initialized: slot"));
    exec("setDataFromSave('slot', 'list', {10, 20}); setDataFromSave('slot', 'record', {hp = 2, tag = 'x'})");
    exec("flushSaveData('slot')");
    EXPECT_FALSE(std::filesystem::exists(PxSharedObject::getPath("second", "slot")));

    const rt::Dynamic decoded = file("first", "slot");
    rt::Anon* stored = decoded.asAnon();
    ASSERT_TRUE(stored);
    rt::Array* list = stored->get("list").asArray();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->items, (std::vector<rt::Dynamic>{rt::Dynamic(10.0), rt::Dynamic(20.0)}));
    rt::Anon* record = stored->get("record").asAnon();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get("hp"), rt::Dynamic(2.0));
    EXPECT_EQ(record->get("tag"), rt::Dynamic("x"));
    // Read back as tables again.
    EXPECT_EQ(eval("getDataFromSave('slot', 'list')[2] + getDataFromSave('slot', 'record').hp"), rt::Dynamic(22.0));
}

TEST_F(ScriptSaves, MisuseIsReportedOnlyInDebugMode) {
    const char* misuse = "flushSaveData('none'); setDataFromSave('none', 'a', 1); getDataFromSave('none', 'a');"
                         "initSaveData('twice'); initSaveData('twice')";
    exec(misuse);
    EXPECT_TRUE(shown().empty());
    host->set("luaDebugMode", rt::Dynamic(true));
    exec(misuse);
    EXPECT_TRUE(showing("Save file not initialized: none"));
    EXPECT_TRUE(showing("Save file already initialized: twice"));
}

// Names and folders are cleaned by the engine's slot (the first run of
// characters no file name may hold becomes "-"); one that climbs out is
// refused and leaves an unbound slot that reads nil and writes nothing.
TEST_F(ScriptSaves, NamesAndFoldersStayInsideThePerUserFolder) {
    const std::filesystem::path data = userData_->root / "inner" / "data";
    std::filesystem::create_directories(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    struct Case {
        const char* name;
        const char* folder; // nil: the default
        bool kept;
    };
    const Case cases[] = {
        {"../x", "nil", false},         {"a/../../b", "nil", false}, {"fine", "'../x'", false},
        {"fine2", "'a/../../b'", false}, {"/abs", "nil", true},      {"fine3", "'/abs'", true},
        {"my save", "'a: b: c'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("'") + c.name + "'";
        exec("initSaveData(" + name + ", " + c.folder + ")");
        exec("setDataFromSave(" + name + ", 'k', 1); flushSaveData(" + name + ")");
        EXPECT_EQ(eval("getDataFromSave(" + name + ", 'k')"), c.kept ? rt::Dynamic(1.0) : rt::Dynamic());
    }
    EXPECT_TRUE(std::filesystem::exists(PxSharedObject::getPath("a-b: c", "my-save")));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(userData_->root)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string path = entry.path().string();
        EXPECT_EQ(path.rfind(data.string() + "/", 0), 0u) << path;
    }
    EXPECT_EQ(files, 3);
}

} // namespace
