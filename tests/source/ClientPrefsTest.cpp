// The key binding table: built-in binds, the copy that drops empty slots and
// the snapshot of the defaults.
#include "source/ClientPrefs.h"

#include "pixie/input/keyboard/PxKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clientprefstest {

namespace {

std::vector<int32_t> ints(const rt::Dynamic& list) {
    std::vector<int32_t> out;
    if (rt::Array* a = list.asArray())
        for (const rt::Dynamic& v : a->items) out.push_back(v.asInt());
    return out;
}

rt::Ref<rt::Array> list(std::vector<int32_t> keys) {
    auto a = rt::make<rt::Array>();
    for (int32_t k : keys) a->push(k);
    return a;
}

class ClientPrefsKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
        ClientPrefs::defaultKeys = nullptr;
    }
    void TearDown() override { SetUp(); }
    static rt::Dynamic bind(const char* name) { return ClientPrefs::keyBinds->get(rt::Dynamic(name)); }
};

TEST_F(ClientPrefsKeys, BuiltInTableHasTheSeventeenBindsInOrder) {
    std::vector<std::string> names;
    for (const rt::Dynamic& k : ClientPrefs::keyBinds->keys()) names.push_back(k.asString());
    EXPECT_EQ(names, (std::vector<std::string>{"note_left", "note_down", "note_up", "note_right", "ui_left", "ui_down",
                                               "ui_up", "ui_right", "accept", "back", "pause", "reset", "volume_mute",
                                               "volume_up", "volume_down", "debug_1", "debug_2"}));
    EXPECT_EQ(ints(bind("note_left")), (std::vector<int32_t>{PxKey::A, PxKey::LEFT}));
    EXPECT_EQ(ints(bind("accept")), (std::vector<int32_t>{PxKey::SPACE, PxKey::ENTER}));
    EXPECT_EQ(ints(bind("reset")), (std::vector<int32_t>{PxKey::R, PxKey::NONE}));
    EXPECT_EQ(ints(bind("volume_up")), (std::vector<int32_t>{PxKey::NUMPADPLUS, PxKey::PLUS}));
    // Same keys, separate lists: the controls menu edits one at a time.
    bind("note_left").asArray()->set(0, PxKey::Q);
    EXPECT_EQ(ints(bind("ui_left")), (std::vector<int32_t>{PxKey::A, PxKey::LEFT}));
}

TEST_F(ClientPrefsKeys, CopyKeyDropsEmptySlotsAndLeavesTheListAlone) {
    const int32_t N = PxKey::NONE;
    struct Case {
        std::vector<int32_t> in, out;
    } cases[] = {
        {{N, PxKey::A}, {PxKey::A}},
        {{N, N}, {}},
        {{}, {}},
        {{PxKey::R, N}, {PxKey::R}},
        {{PxKey::D, N, PxKey::RIGHT}, {PxKey::D, PxKey::RIGHT}},
    };
    for (const Case& c : cases) {
        rt::Ref<rt::Array> in = list(c.in);
        rt::Ref<rt::Array> out = ClientPrefs::copyKey(in);
        EXPECT_EQ(ints(rt::Dynamic(out)), c.out);
        EXPECT_EQ(ints(rt::Dynamic(in)), c.in);
        EXPECT_NE(out.get(), in.get());
    }
    // By name, as the menus and scripts call it; a float -1 from a save
    // counts as empty too.
    auto saved = rt::make<rt::Array>(std::vector<rt::Dynamic>{-1.0, PxKey::S});
    rt::Dynamic cls = rt::Dynamic::fromClass(&ClientPrefs::staticClass());
    rt::Dynamic args[] = {rt::Dynamic(saved)};
    EXPECT_EQ(ints(rt::callMethod(cls, "copyKey", rt::Args(args, 1))), (std::vector<int32_t>{PxKey::S}));
}

TEST_F(ClientPrefsKeys, SnapshotAndResetDoNotShareListsWithTheLiveTable) {
    EXPECT_TRUE(rt::getStatic(ClientPrefs::staticClass(), "defaultKeys").isNull());
    ClientPrefs::loadDefaultKeys();
    ASSERT_TRUE(ClientPrefs::defaultKeys);
    EXPECT_EQ(ClientPrefs::defaultKeys->size(), 17u);

    // The controls menu writes a new code into a list it got from the table.
    bind("note_left").asArray()->set(0, PxKey::J);
    EXPECT_EQ(ints(ClientPrefs::defaultKeys->get(rt::Dynamic("note_left"))), (std::vector<int32_t>{PxKey::A, PxKey::LEFT}));

    // A reset installs the defaults; editing them again must not reach the
    // defaults, so a second reset still brings the built-in keys back.
    ClientPrefs::keyBinds = ClientPrefs::copyDefaultKeys();
    EXPECT_EQ(ints(bind("note_left")), (std::vector<int32_t>{PxKey::A, PxKey::LEFT}));
    bind("note_left").asArray()->set(1, PxKey::K);
    ClientPrefs::keyBinds = ClientPrefs::copyDefaultKeys();
    EXPECT_EQ(ints(bind("note_left")), (std::vector<int32_t>{PxKey::A, PxKey::LEFT}));

    // Saved bindings replacing entries after the snapshot leave it whole.
    ClientPrefs::keyBinds->set(rt::Dynamic("accept"), rt::Dynamic(list({PxKey::NONE, PxKey::NONE})));
    EXPECT_EQ(ints(ClientPrefs::defaultKeys->get(rt::Dynamic("accept"))),
              (std::vector<int32_t>{PxKey::SPACE, PxKey::ENTER}));
    // Such a bind reads as no key at all.
    EXPECT_TRUE(ClientPrefs::copyKey(rt::Ref<rt::Array>(bind("accept").asArray()))->items.empty());
}

} // namespace

} // namespace clientprefstest
