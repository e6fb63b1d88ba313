/*
 * Runs save slots against real files in a temporary user folder and compares the exact text on
 * disk. A slot is bound to a name and folder, edits the data of a storage object kept in a shared
 * cache, and writes it out on flush. Because that cache lives beyond a slot and even a test, the
 * fixture clears it before and after each one. The later tests cover failures: unwritable values,
 * a blocked folder, errors at exit, and processes stopped in the middle of a write.
 */
#include "pixie/util/PxSave.h"

#include "pixie/PxG.h"
#include "pixie/util/PxSaveStatus.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/app/Application.h"
#include "platform/assets/Files.h"
#include "runtime/Serializer.h"
#include "runtime/TraceCapture.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using rt::Dynamic;

namespace {

// Saves go to a fresh per-user data folder R under a test application
// (company "Test Co", file "TestGame").
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder comes first, so that everything set up after it already resolves its paths
        // inside the temporary root.
        folder.emplace("tamblo_save_");
        root = folder->root;
        app = std::make_unique<platform::Application>();
        // The space is deliberate input for the path tests: the default folder uses the cleaned
        // "Test-Co", while the legacy path keeps the name as it is.
        app->meta["company"] = "Test Co";
        app->meta["file"] = "TestGame";
        // Without this, a name already used by an earlier test would answer its cached data and
        // never read this test's files.
        PxSharedObject::resetCache();
    }
    void TearDown() override {
        // Goes in the reverse order of SetUp, so cached storage is dropped while the application
        // and folder still exist.
        PxSharedObject::resetCache();
        app.reset();
        folder.reset();
    }

    std::string file(const std::string& rel) const { return (root / rel).string(); }
    std::string read(const std::string& rel) const { return platform::files::readText(file(rel)).value_or("<none>"); }
    void write(const std::string& rel, const std::string& text) const {
        fs::create_directories(fs::path(file(rel)).parent_path());
        // ASSERT_TRUE only leaves this helper; the calling test records the failure and carries
        // on.
        ASSERT_TRUE(platform::files::writeAtomic(file(rel), text));
    }
    // Makes a new slot on every call, so two calls with one name give two slots over the same
    // cached storage. A failed bind is recorded, but the slot is returned all the same.
    static rt::Ref<PxSave> bound(const std::string& name, Dynamic path = Dynamic("mosswick99")) {
        auto s = rt::make<PxSave>();
        EXPECT_TRUE(s->bind(name, path));
        return s;
    }

    std::optional<UserDataFolder> folder;
    fs::path root;
    std::unique_ptr<platform::Application> app;
};

TEST(PxSaveNames, FirstRunOfInvalidCharactersBecomesOneDash) {
    // Only the first run is replaced, however long it is: "x  y" gets a single dash, while the
    // second ": " in "a: b: c" stays.
    const std::pair<const char*, const char*> cases[] = {
        {"my save", "my-save"}, {"a: b: c", "a-b: c"}, {"x  y", "x-y"}, {"a#b", "a-b"},
        {"abc", "abc"},         {"\\\"<>?", "-"},       {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(PxSave::validate(in), out) << in;
    EXPECT_TRUE(PxSave::hasInvalidChars("a#b"));
    EXPECT_TRUE(PxSave::hasInvalidChars("x~"));
    EXPECT_FALSE(PxSave::hasInvalidChars("plain_name-1.2"));
}

TEST_F(SaveTest, FilesLandDirectlyInTheUserDataFolder) {
    // Every part before the last becomes a folder marked with '#', and the last part is the file
    // name. Empty parts from leading, doubled or trailing slashes are dropped, so "/a//b/" and
    // "a/b" name the same file.
    const std::pair<const char*, const char*> cases[] = {
        {"tamblo", "mosswick99/tamblo.sol"},
        {"a/b", "mosswick99/#a/b.sol"},
        {"/a//b/", "mosswick99/#a/b.sol"},
        {"a/b/c", "mosswick99/#a/#b/c.sol"},
    };
    for (auto [name, rel] : cases) EXPECT_EQ(PxSharedObject::getPath("mosswick99", name), file(rel)) << name;
    // No folder: the application's company, cleaned.
    EXPECT_EQ(PxSharedObject::getDefaultLocalPath(), "Test-Co");
    EXPECT_EQ(PxSharedObject::getPath("", "x"), file("Test-Co/x.sol"));
    // The doubled slash belongs to the expected text, since the paths are compared as strings.
    EXPECT_EQ(PxSharedObject::getLegacyPath("mosswick99", "tamblo"),
              root.string() + "/Test Co/TestGame//mosswick99/tamblo.sol");

    auto slot = bound("tamblo");
    slot->data->set("volume", 0.5);
    ASSERT_TRUE(slot->flush());
    // The text is Haxe serialization: o opens an object, y6: starts a string of six characters, d
    // a float, i an integer, and g closes the object.
    EXPECT_EQ(read("mosswick99/tamblo.sol"), "oy6:volumed0.5g");
    auto nested = bound("a/b");
    nested->data->set("k", 1);
    ASSERT_TRUE(nested->flush());
    EXPECT_EQ(read("mosswick99/#a/b.sol"), "oy1:ki1g");
    EXPECT_TRUE(PxSharedObject::exists("mosswick99", "a/b"));
}

TEST_F(SaveTest, ParentFoldersAreRefused) {
    // Caught by hand because the message is checked too; ADD_FAILURE marks the case where nothing
    // is thrown.
    try {
        PxSharedObject::getLocal("x", std::string("../elsewhere"));
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "../ not allowed in localPath");
    }
    // The name is checked like the folder, and a backslash counts as a separator.
    EXPECT_THROW(PxSharedObject::getLocal("a\\..\\b", std::string("ok")), rt::Error);
    try {
        PxSharedObject::getLocal("");
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "Error: Invalid name:\"\".");
    }
    auto slot = rt::make<PxSave>();
    // getLocal throws for such a path, but bind turns that into false and leaves the slot unbound,
    // so callers need no try block.
    EXPECT_FALSE(slot->bind("x", Dynamic("a/../../b")));
    EXPECT_FALSE(slot->get_isBound());
    // A NUL would end the name early at the system, past the check: a
    // folder of "..\0x" is ".." there.
    EXPECT_FALSE(slot->bind("x", Dynamic(std::string("..\0x", 4))));
    EXPECT_FALSE(slot->bind(std::string("a\0b", 3)));
    EXPECT_FALSE(slot->get_isBound());
    EXPECT_FALSE(slot->bind(""));
    EXPECT_TRUE(slot->get_name().isNull());
    EXPECT_EQ(slot->data, nullptr);
    // Nothing was cached for a refused name, and nothing outside R is read.
    EXPECT_EQ(PxSharedObject::all->size(), 0u);
    // This file sits directly in the root, which is where "mosswick99/.." would lead. It can be
    // read, so a null answer proves that the path was refused and not merely that nothing was
    // there.
    write("outside.sol", "oy1:ai1g");
    EXPECT_TRUE(PxSharedObject::getData("outside", "mosswick99/..").isNull());
    EXPECT_FALSE(PxSharedObject::newExists("outside", std::string("x/..")));
}

TEST_F(SaveTest, SlotsOfOneNameShareDataAndSurviveClose) {
    auto a = bound("my save");
    auto b = bound("my save");
    EXPECT_EQ(a->get_name(), Dynamic("my-save"));
    EXPECT_EQ(a->get_path(), Dynamic("mosswick99"));
    // BOUND carries values and is compared by content through Dynamic; EMPTY carries none and is
    // compared further down as one shared instance.
    EXPECT_EQ(Dynamic(a->status), Dynamic(PxSaveStatus::BOUND("my-save", std::string("mosswick99"))));
    EXPECT_EQ(a->data.get(), b->data.get());
    a->data->set("combo", 12);
    // Flushing through b writes what was set through a, since both slots hold the same data
    // object.
    ASSERT_TRUE(b->flush());
    EXPECT_EQ(read("mosswick99/my-save.sol"), "oy5:comboi12g");

    // Closing clears only this slot's hold on the data. The storage stays cached, so the other
    // slot keeps working.
    EXPECT_TRUE(a->close());
    EXPECT_FALSE(a->get_isBound());
    EXPECT_EQ(a->data, nullptr);
    EXPECT_EQ(a->status.get(), PxSaveStatus::EMPTY());
    b->data->set("late", true); // written through the other slot, not flushed
    auto again = bound("my save");
    EXPECT_EQ(again->data->get("combo"), Dynamic(12));
    EXPECT_EQ(again->data->get("late"), Dynamic(true));

    // Without a folder, a slot binds to the default folder's file but to a
    // storage object of its own.
    auto noPath = rt::make<PxSave>();
    ASSERT_TRUE(noPath->bind("x"));
    EXPECT_TRUE(noPath->get_path().isNull());
    EXPECT_NE(noPath->data.get(), bound("x", Dynamic("Test-Co"))->data.get());
}

TEST_F(SaveTest, EraseDeletesTheFileAndKeepsTheSlotBound) {
    auto slot = bound("tamblo");
    slot->data->set("a", 1);
    ASSERT_TRUE(slot->flush());
    ASSERT_TRUE(fs::exists(file("mosswick99/tamblo.sol")));
    EXPECT_TRUE(slot->erase());
    EXPECT_FALSE(fs::exists(file("mosswick99/tamblo.sol")));
    EXPECT_TRUE(slot->get_isBound());
    EXPECT_TRUE(slot->isEmpty());
    // The slot needs no new bind after an erase; the next flush creates the file again from the
    // new data alone.
    slot->data->set("b", 2);
    ASSERT_TRUE(slot->flush());
    EXPECT_EQ(read("mosswick99/tamblo.sol"), "oy1:bi2g");
    EXPECT_EQ(bound("tamblo")->data->get("b"), Dynamic(2));

    // An empty slot writes nothing and leaves the file as it was.
    slot->erase();
    // The file is put back behind the slot's back, so either a write or a delete by the empty slot
    // would show.
    write("mosswick99/tamblo.sol", "oy1:ci3g");
    EXPECT_TRUE(slot->flush());
    EXPECT_EQ(read("mosswick99/tamblo.sol"), "oy1:ci3g");
    // Unbound slots neither write nor delete.
    auto loose = rt::make<PxSave>();
    EXPECT_FALSE(loose->flush());
    EXPECT_FALSE(loose->erase());
    // The merge is refused because the target slot is unbound; the source file it names must
    // survive, which the last check confirms.
    EXPECT_FALSE(loose->mergeDataFrom("tamblo", Dynamic("mosswick99")));
    EXPECT_EQ(read("mosswick99/tamblo.sol"), "oy1:ci3g");
}

TEST_F(SaveTest, ExistingFilesAreReadOnceAndBrokenOnesGiveAnEmptySlot) {
    // The keys value is a list of 37 and a null, written as n, which covers reading a null entry
    // inside a list.
    write("mosswick99/good.sol", "oy5:scorei10y4:keysai37nhg");
    auto good = bound("good");
    EXPECT_EQ(good->data->get("score"), Dynamic(10));
    EXPECT_TRUE(good->data->get("keys").at(1).isNull());
    write("mosswick99/good.sol", "oy5:scorei99g"); // not read again this run
    EXPECT_EQ(bound("good")->data->get("score"), Dynamic(10));

    // Every 'a' opens another list inside the one before, 100000 levels deep, so a reader that
    // recursed without a limit would exhaust the stack.
    std::string deep(100000, 'a');
    // Besides cut-off text, these cover a negative string length, a run count of 99999999999,
    // class names the reader will not build, and a list where the top level must be an object.
    const std::pair<const char*, std::string> broken[] = {
        {"truncated", "oy1:ai1"},
        {"negative", "oy1:aay-4:hg"},
        {"deep", "oy1:a" + deep},
        {"hugecount", "oy1:aau99999999999hg"},
        {"unknownclass", "oy1:acy15:no.such.Thingy1:xzgg"},
        {"notallowed", "oy1:acy17:pixie.math.PxRecty1:xzgg"},
        {"notanobject", "ai1h"},
        {"garbage", "\x01\x02\xff"},
    };
    rt::testing::TraceCapture trace;
    for (const auto& [name, text] : broken) {
        const std::string rel = std::string("mosswick99/") + name + ".sol";
        write(rel, text);
        auto slot = bound(name);
        // A broken file does not make the bind fail; the slot starts empty so that play can go on.
        EXPECT_TRUE(slot->get_isBound()) << name;
        EXPECT_TRUE(slot->isEmpty()) << name;
        // The next flush replaces the broken file, whose text is kept aside
        // once: a file this reader refuses may still hold a player's data.
        slot->data->set("fresh", 1);
        ASSERT_TRUE(slot->flush());
        EXPECT_EQ(read(rel), "oy5:freshi1g") << name;
        EXPECT_TRUE(read(rel + ".bak") == text) << name;
        // Replacing the copy with a marker shows whether the second flush copies again: the marker
        // would be overwritten.
        write(rel + ".bak", "moved");
        slot->data->set("fresh", 2);
        ASSERT_TRUE(slot->flush());
        EXPECT_EQ(read(rel + ".bak"), "moved") << name;
    }
    EXPECT_TRUE(trace.lines().empty());
    // Files that read are replaced without a copy.
    good->data->set("score", 11);
    ASSERT_TRUE(good->flush());
    EXPECT_FALSE(fs::exists(file("mosswick99/good.sol.bak")));
    // Nor is a copy needed when nothing will be written: an erased file is gone.
    write("mosswick99/wiped.sol", "oy1:ai1");
    auto wiped = bound("wiped");
    // The broken text was noticed at bind, but erasing the slot also cancels the copy that the
    // next flush would have made.
    wiped->erase();
    wiped->data->set("a", 1);
    ASSERT_TRUE(wiped->flush());
    EXPECT_FALSE(fs::exists(file("mosswick99/wiped.sol.bak")));

    // An older file at the legacy path is read when there is no new one.
    write("Test Co/TestGame/mosswick99/old.sol", "oy3:oldtg");
    EXPECT_EQ(bound("old")->data->get("old"), Dynamic(true));
    // A broken one there is never overwritten, so it is not copied either.
    write("Test Co/TestGame/mosswick99/oldbroken.sol", "oy3:old");
    auto oldBroken = bound("oldbroken");
    oldBroken->data->set("a", 1);
    // The flush writes to the new path, so the file at the legacy path is only ever a source.
    ASSERT_TRUE(oldBroken->flush());
    EXPECT_EQ(read("Test Co/TestGame/mosswick99/oldbroken.sol"), "oy3:old");
    EXPECT_FALSE(fs::exists(file("mosswick99/oldbroken.sol.bak")));
}

// A storage whose own machinery fails.
class FailingStorage : public PxSharedObject {
public:
    // A thrown storage error takes another way through the slot than a flush that merely reports
    // it could not finish, and it ends in a different message.
    int flush(int) override { throw PxStorageError("disk gone"); }
};

TEST_F(SaveTest, FailedFlushesReportThroughStatus) {
    // A file where the folder should be: the folder cannot be made.
    write("blocked", "x");
    // Binding works although the folder cannot exist, because it is only created when something is
    // written.
    auto slot = bound("s", Dynamic("blocked"));
    slot->data->set("a", 1);
    EXPECT_FALSE(slot->flush());
    EXPECT_EQ(Dynamic(slot->status), Dynamic(PxSaveStatus::ERROR("PxSave is requesting extra storage space.")));
    // The error replaces the bound status, and the name is read from that status, so both are gone
    // after a failed flush.
    EXPECT_FALSE(slot->get_isBound());
    EXPECT_TRUE(slot->get_name().isNull());
    EXPECT_FALSE(slot->flush()); // stays unusable until bound again
    EXPECT_TRUE(slot->bind("s", Dynamic("blocked")));
    // The unsaved edit is still there, since it lives in the cached storage and not in the slot.
    EXPECT_EQ(slot->data->get("a"), Dynamic(1));

    auto other = bound("t");
    // Swaps the storage under a bound slot to reach the error branch without a real disk fault.
    other->_sharedObject = rt::make<FailingStorage>();
    EXPECT_FALSE(other->flush());
    EXPECT_EQ(Dynamic(other->status), Dynamic(PxSaveStatus::ERROR("There was an problem flushing the save data.")));
}

TEST_F(SaveTest, UnwritableValuesThrowBeforeTheFileIsTouched) {
    write("mosswick99/tamblo.sol", "oy4:safei1g");
    auto slot = bound("tamblo");
    // A function has no text form, so turning the data into text must fail, and that happens
    // before the file is opened.
    slot->data->set("fn", Dynamic(rt::makeFunction([](rt::Args) { return Dynamic(); })));
    try {
        slot->flush();
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot serialize function");
    }
    // Removed first, so that the next throw can only come from the loop.
    slot->data->remove("fn");
    Dynamic loop = rt::newAnon();
    loop.asAnon()->set("self", loop);
    slot->data->set("loop", loop);
    EXPECT_THROW(slot->flush(), rt::Error);
    // Breaks the cycle so that the object no longer holds a reference to itself.
    loop.asAnon()->remove("self");
    // Unlike a failed write, an exception from the data leaves the status alone, so the slot can
    // be used again once the bad value is gone.
    EXPECT_TRUE(slot->get_isBound());
    EXPECT_EQ(read("mosswick99/tamblo.sol"), "oy4:safei1g");
}

TEST_F(SaveTest, MergingCopiesMissingFieldsAndFlushes) {
    auto slot = bound("m");
    slot->data->set("keep", 1);
    slot->data->set("mine", "a");
    Dynamic source = rt::newAnon({{"keep", 2}, {"new", 3}});
    // Without the overwrite flag the slot's own values win: keep stays 1 and only new is added.
    // The merge flushes by itself, as the file check shows.
    EXPECT_TRUE(slot->mergeData(source));
    EXPECT_EQ(slot->data->get("keep"), Dynamic(1));
    EXPECT_EQ(slot->data->get("new"), Dynamic(3));
    EXPECT_EQ(read("mosswick99/m.sol"), "oy4:keepi1y4:miney1:ay3:newi3g");
    EXPECT_TRUE(slot->mergeData(source, true));
    EXPECT_EQ(slot->data->get("keep"), Dynamic(2));
    EXPECT_EQ(slot->data->get("mine"), Dynamic("a"));
    // Nothing to merge is success even on an unbound slot; anything else is not.
    auto loose = rt::make<PxSave>();
    EXPECT_TRUE(loose->mergeData(rt::newAnon()));
    EXPECT_TRUE(loose->mergeData(Dynamic()));
    EXPECT_FALSE(loose->mergeData(source));

    auto old = bound("old");
    old->data->set("legacy", true);
    old->data->set("keep", 9);
    ASSERT_TRUE(old->flush());
    // With both flags off, existing values and the source file stay; with both on, as below, the
    // source's values win and its file is deleted.
    EXPECT_TRUE(slot->mergeDataFrom("old", Dynamic("mosswick99"), false, false));
    EXPECT_EQ(slot->data->get("legacy"), Dynamic(true));
    EXPECT_EQ(slot->data->get("keep"), Dynamic(2));
    EXPECT_TRUE(fs::exists(file("mosswick99/old.sol")));
    EXPECT_TRUE(slot->mergeDataFrom("old", Dynamic("mosswick99"), true, true));
    EXPECT_EQ(slot->data->get("keep"), Dynamic(9));
    EXPECT_FALSE(fs::exists(file("mosswick99/old.sol")));
    // A source without any data counts as success, so callers need not check whether an old save
    // exists.
    EXPECT_TRUE(slot->mergeDataFrom("never-saved", Dynamic("mosswick99")));
}

TEST_F(SaveTest, DefaultSlotIsBoundAtStartUpAndTakesOverTheOldOne) {
    write("Test-Co/pixie.sol", "oy6:volumed0.3g");
    auto previous = PxG::save;
    // The global slot is swapped for a new one and put back at the end, since other tests share
    // it.
    PxG::save = rt::make<PxSave>();
    // Binds the global slot to the application's file name, then copies in the values of the older
    // "pixie" slot and writes them out at once.
    PxG::initSave();
    EXPECT_TRUE(PxG::save->get_isBound());
    EXPECT_EQ(PxG::save->get_name(), Dynamic("TestGame"));
    EXPECT_EQ(PxG::save->data->get("volume"), Dynamic(0.3));
    EXPECT_EQ(read("Test-Co/TestGame.sol"), "oy6:volumed0.3g");
    EXPECT_TRUE(fs::exists(file("Test-Co/pixie.sol"))); // kept
    PxG::save = previous;
}

TEST_F(SaveTest, ExitFlushesEveryStorageObjectEvenAfterAFailure) {
    auto broken = bound("broken");
    // Makes this storage the one that cannot be written at exit, to see that its error does not
    // keep the others from being saved.
    broken->data->set("fn", Dynamic(rt::makeFunction([](rt::Args) { return Dynamic(); })));
    auto openSlot = bound("open");
    openSlot->data->set("a", 1);
    auto closed = bound("closed");
    closed->data->set("b", 2);
    // Destroying the slot does not discard its edits: the storage is still cached and is written
    // at exit.
    closed->destroy(); // dropped without a flush
    auto erased = bound("erased");
    erased->data->set("c", 3);
    erased->flush();
    erased->erase(); // empty: nothing to write at exit

    rt::testing::TraceCapture trace;
    // Quitting is requested beforehand, so exec ends without waiting for events and goes on to the
    // exit work, where the storages are flushed.
    app->quit(0);
    EXPECT_EQ(app->exec(), 0);
    EXPECT_EQ(read("mosswick99/open.sol"), "oy1:ai1g");
    EXPECT_EQ(read("mosswick99/closed.sol"), "oy1:bi2g");
    EXPECT_FALSE(fs::exists(file("mosswick99/broken.sol")));
    EXPECT_FALSE(fs::exists(file("mosswick99/erased.sol")));
    // The failure ends up as a single trace line and does not escape from exec or change the exit
    // code.
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find("Cannot serialize function"), std::string::npos) << trace.lines()[0];
}

// Writes a large version of the slot; returns the flush result.
bool flushVersion(PxSave& slot, int version, size_t size) {
    slot.data->set("version", version);
    // The letter follows the version, 0 giving 'a', 1 giving 'b' and 27 'b' again, so a file mixed
    // from two successive versions holds two letters.
    slot.data->set("payload", std::string(size, static_cast<char>('a' + version % 26)));
    return slot.flush();
}

// The file must hold one whole version: a payload of the full size, all of
// one letter, matching its version number.
void expectWholeVersion(const std::string& text, size_t size) {
    Dynamic v = rt::unserialize(text);
    ASSERT_TRUE(v.isAnon());
    const std::string& payload = v.field("payload").asString();
    // The size exposes a file cut short; the letter search after it exposes one made of two
    // versions.
    ASSERT_EQ(payload.size(), size);
    char letter = static_cast<char>('a' + v.field("version").asInt() % 26);
    EXPECT_EQ(payload.find_first_not_of(letter), std::string::npos);
}

TEST_F(SaveTest, AFailedWriteLeavesThePreviousFileWhole) {
    const size_t size = 200000;
    auto slot = bound("tamblo");
    ASSERT_TRUE(flushVersion(*slot, 0, size));
    const std::string before = read("mosswick99/tamblo.sol");

    // The disk fills up half way through the next write.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit set here applies to the child process alone, so the parent can still write
    // afterwards.
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which would end the process. Once ignored, the
        // write fails with an error code, much as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{size / 2, size / 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bool ok = flushVersion(*slot, 1, size);
        // The child reports through its exit code, 0 only if the flush failed and the status says
        // so. It leaves with _exit, so the exit handlers copied from the parent do not run twice.
        bool error = slot->status->index == PxSaveStatus::ERROR_;
        ::_exit(!ok && error ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this separates a crash from a wrong report.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported as pending";
    EXPECT_EQ(read("mosswick99/tamblo.sol"), before);
    // The one entry is the save itself, so the half-written temporary file was removed when the
    // write failed.
    EXPECT_EQ(platform::files::readDirectory(file("mosswick99")).size(), 1u); // no temporary left

    // Killed at arbitrary points while writing one version after another.
    for (int round = 0; round < 6; ++round) {
        pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The child never leaves this loop; only the kill ends it, after 2, 9, 16, 23, 30 or
            // 37 milliseconds depending on the round.
            for (int v = 2;; ++v) flushVersion(*slot, v, size);
        }
        ::usleep(2000 + round * 7000);
        ::kill(writer, SIGKILL);
        // Waiting makes sure the writer is gone before the file is read, and clears away the ended
        // process.
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        // Any version is accepted, since it is unknown how far the writer got: a kill before its
        // first finished write leaves the file from an earlier round.
        expectWholeVersion(read("mosswick99/tamblo.sol"), size);
    }
}

} // namespace
