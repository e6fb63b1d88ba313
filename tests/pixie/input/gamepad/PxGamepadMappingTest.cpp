/*
 * Checks how gamepad mappings translate between shared input identifiers and the raw numbers of
 * each model, and the labels, axis flags and sticks that go with them. One table of expected raw
 * numbers serves both directions: the forward test reads it directly, and the backward test
 * searches it, leaving out what a model does not translate back. The table and the list of mapping
 * factories share one column order and must change together. The remaining tests use hand-written
 * cases, among them Wii remote mappings whose answers change with the attachment, and finish with
 * the settings of an analog stick.
 */
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/WiiRemoteID.h"
#include "pixie/input/gamepad/mappings/LogitechMapping.h"
#include "pixie/input/gamepad/mappings/MFiMapping.h"
#include "pixie/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "pixie/input/gamepad/mappings/OUYAMapping.h"
#include "pixie/input/gamepad/mappings/PS4Mapping.h"
#include "pixie/input/gamepad/mappings/PSVitaMapping.h"
#include "pixie/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "pixie/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "pixie/input/gamepad/mappings/SwitchProMapping.h"
#include "pixie/input/gamepad/mappings/WiiRemoteMapping.h"
#include "pixie/input/gamepad/mappings/XInputMapping.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pxgamepadmappingtest {

namespace {

using G = PxGamepadInputID;
using A = PxGamepadAttachment;
// The same value is expected for an identifier without a row, so a gap in a row and an absent row
// are checked alike.
constexpr int32_t _ = -1; // the model has no such input

// The fifteen columns: nine models, then the two Wii remote mappings with
// each attachment.
enum Col { XI, PS4, VITA, LOGI, OUYA, MFI, PRO, JCL, JCR, WII_N, WII_NU, WII_CC, MF_N, MF_NU, MF_CC, NCOLS };

// One mapping configuration under test. It holds a factory instead of an instance, so each test
// works on a fresh mapping and no attachment set elsewhere can leak in. The two flags affect the
// backward expectations alone; the forward test ignores them.
struct Column {
    const char* name;
    std::function<rt::Ref<PxGamepadMapping>()> make;
    // When false, both trigger identifiers are passed over in the backward search: PS4 has
    // LEFT_TRIGGER at raw 4, yet 4 is expected to give -1.
    bool triggersBack = true;   // raw trigger numbers translate back
    // Cleared for the Wii columns without a classic controller. It changes a result just for the
    // nunchuck ones, because the columns without an attachment list no stick directions at all.
    bool stickStepBack = true;  // stick directions translate back
};

// The entries must stand in the order of Col, since the tests index this list with the enum and
// nothing but position ties the two together. A new model needs an enumerator before NCOLS, an
// entry here and a value in every row of rawTable().
const std::vector<Column>& columns() {
    static const std::vector<Column> c = {
        {"XInput", [] { return rt::make<XInputMapping>(); }},
        {"PS4", [] { return rt::make<PS4Mapping>(); }, false},
        {"PSVita", [] { return rt::make<PSVitaMapping>(); }},
        {"Logitech", [] { return rt::make<LogitechMapping>(); }},
        {"OUYA", [] { return rt::make<OUYAMapping>(); }},
        {"MFi", [] { return rt::make<MFiMapping>(); }, false},
        {"SwitchPro", [] { return rt::make<SwitchProMapping>(); }},
        {"JoyconLeft", [] { return rt::make<SwitchJoyconLeftMapping>(); }},
        {"JoyconRight", [] { return rt::make<SwitchJoyconRightMapping>(); }},
        {"Wii/none", [] { return rt::make<WiiRemoteMapping>(A::NONE); }, true, false},
        {"Wii/nunchuck", [] { return rt::make<WiiRemoteMapping>(A::WII_NUNCHUCK); }, true, false},
        {"Wii/classic", [] { return rt::make<WiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER); }},
        {"Mayflash/none", [] { return rt::make<MayflashWiiRemoteMapping>(A::NONE); }, true, false},
        {"Mayflash/nunchuck", [] { return rt::make<MayflashWiiRemoteMapping>(A::WII_NUNCHUCK); }, true, false},
        {"Mayflash/classic", [] { return rt::make<MayflashWiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER); }},
    };
    return c;
}

// Identifier to raw number per column, as published for each model. Rows
// not listed are -1 everywhere.
const std::map<int32_t, std::array<int32_t, NCOLS>>& rawTable() {
    // Every row needs all NCOLS values: a shorter initializer would fill the tail with 0, which is
    // a real raw number (X on Logitech), not -1. The order of the rows does not matter, as the map
    // sorts by identifier. The stick rows are written up, right, down, left while the raw numbers
    // run up, down, left, right, so XInput reads 21, 24, 22, 23 from top to bottom.
    static const std::map<int32_t, std::array<int32_t, NCOLS>> t = {
        //                        XI   PS4  VITA LOGI OUYA       MFI  PRO  JCL  JCR  WN  WNU WCC MN  MNU MCC
        {G::A,                  {6,   6,   6,   1,   6,        6,   6,   6,   6,   11, 9,  10, 10, 10, 10}},
        {G::B,                  {7,   7,   7,   2,   7,        7,   7,   7,   7,   12, 10, 9,  11, 11, 11}},
        {G::X,                  {8,   8,   8,   0,   8,        8,   8,   8,   8,   9,  13, 11, 8,  8,  8}},
        {G::Y,                  {9,   9,   9,   3,   9,        9,   9,   9,   9,   10, 14, 12, 9,  9,  9}},
        {G::LEFT_SHOULDER,      {15,  15,  15,  4,   15,       15,  15,  15,  15,  _,  11, 15, _,  15, 14}},
        {G::RIGHT_SHOULDER,     {16,  16,  16,  5,   16,       16,  16,  16,  16,  _,  _,  16, _,  _,  15}},
        {G::BACK,               {10,  10,  10,  8,   _,        10,  10,  _,   _,   14, 16, 18, 12, 12, 16}},
        {G::START,              {12,  12,  12,  9,   _,        12,  12,  12,  12,  13, 15, 17, 13, 13, 17}},
        {G::LEFT_STICK_CLICK,   {13,  13,  _,   10,  13,       13,  13,  13,  13,  _,  _,  _,  _,  _,  _}},
        {G::RIGHT_STICK_CLICK,  {14,  14,  _,   11,  14,       14,  14,  _,   _,   _,  _,  _,  _,  _,  _}},
        {G::GUIDE,              {_,   11,  _,   -5,  16777234, 11,  11,  _,   11,  15, 17, 19, 19, 19, 19}},
        {G::DPAD_UP,            {17,  17,  17,  16,  17,       17,  17,  _,   _,   22, 5,  5,  22, 4,  4}},
        {G::DPAD_DOWN,          {18,  18,  18,  17,  18,       18,  18,  _,   _,   23, 6,  6,  23, 5,  5}},
        {G::DPAD_LEFT,          {19,  19,  19,  18,  19,       19,  19,  _,   _,   24, 7,  7,  24, 6,  6}},
        {G::DPAD_RIGHT,         {20,  20,  20,  19,  20,       20,  20,  _,   _,   25, 8,  8,  25, 7,  7}},
        {G::LEFT_TRIGGER,       {4,   4,   _,   6,   4,        4,   4,   4,   _,   _,  12, 13, _,  14, 12}},
        {G::RIGHT_TRIGGER,      {5,   5,   _,   7,   5,        5,   5,   _,   5,   _,  _,  14, _,  _,  13}},
        {G::TILT_PITCH,         {_,   _,   _,   _,   _,        _,   _,   _,   _,   2,  3,  _,  _,  _,  _}},
        {G::TILT_ROLL,          {_,   _,   _,   _,   _,        _,   _,   _,   _,   3,  2,  _,  _,  _,  _}},
        {G::POINTER_X,          {_,   _,   _,   _,   _,        _,   _,   _,   _,   _,  _,  _,  _,  2,  _}},
        {G::POINTER_Y,          {_,   _,   _,   _,   _,        _,   _,   _,   _,   _,  _,  _,  _,  3,  _}},
        {G::EXTRA_0,            {_,   _,   _,   _,   _,        _,   21,  10,  10,  _,  _,  20, _,  _,  _}},
        {G::EXTRA_1,            {_,   _,   _,   _,   _,        _,   _,   _,   _,   _,  _,  21, _,  _,  _}},
        {G::LEFT_STICK_DIGITAL_UP,     {21, 22, 21, 24, 23, 21, 22, 22, 22, _, 28, 28, _, 26, 26}},
        {G::LEFT_STICK_DIGITAL_RIGHT,  {24, 25, 24, 27, 26, 24, 25, 25, 25, _, 31, 31, _, 29, 29}},
        {G::LEFT_STICK_DIGITAL_DOWN,   {22, 23, 22, 25, 24, 22, 23, 23, 23, _, 29, 29, _, 27, 27}},
        {G::LEFT_STICK_DIGITAL_LEFT,   {23, 24, 23, 26, 25, 23, 24, 24, 24, _, 30, 30, _, 28, 28}},
        {G::RIGHT_STICK_DIGITAL_UP,    {25, 26, 25, 28, 27, 25, 26, _, _, _, _, 32, _, _, 26}},
        {G::RIGHT_STICK_DIGITAL_RIGHT, {28, 29, 28, 31, 30, 28, 29, _, _, _, _, 35, _, _, 29}},
        {G::RIGHT_STICK_DIGITAL_DOWN,  {26, 27, 26, 29, 28, 26, 27, _, _, _, _, 33, _, _, 27}},
        {G::RIGHT_STICK_DIGITAL_LEFT,  {27, 28, 27, 30, 29, 27, 28, _, _, _, _, 34, _, _, 28}},
    };
    return t;
}

bool isTrigger(int32_t id) { return id == G::LEFT_TRIGGER || id == G::RIGHT_TRIGGER; }
// A range test, so it depends on the tilt and pointer identifiers being numbered in one run from
// TILT_PITCH to POINTER_Y.
bool isTiltOrPointer(int32_t id) { return id >= G::TILT_PITCH && id <= G::POINTER_Y; }
// Depends in the same way on the directions of both sticks forming one run, left stick up first
// and right stick left last.
bool isStickDirection(int32_t id) { return id >= G::LEFT_STICK_DIGITAL_UP && id <= G::RIGHT_STICK_DIGITAL_LEFT; }

// The identifier a raw number should come back as: the first identifier
// (in identifier order) that has it, skipping what the column does not
// translate back.
int32_t expectedID(int col, int32_t raw) {
    const Column& c = columns()[static_cast<size_t>(col)];
    // Must come before the loop. The table holds -1 for this identifier, and the loop refuses to
    // match -1, so the search would end in -1 instead of GUIDE.
    if (col == XI && raw == -1) return G::GUIDE; // its guide constant is -1
    // The map iterates in ascending identifier order, which is what settles duplicates: on
    // Mayflash/classic raw 26 belongs to both sticks' up direction, and the lower identifier is
    // returned.
    for (const auto& [id, row] : rawTable()) {
        // Without the second condition a raw number of -1 would match the first gap in the column
        // and come back as an input the model does not have.
        if (row[static_cast<size_t>(col)] != raw || raw == _) continue;
        if (!c.triggersBack && isTrigger(id)) continue;
        // On Wii/none raw 2 is listed for TILT_PITCH alone, so skipping it here makes the expected
        // answer -1.
        if (isTiltOrPointer(id)) continue; // no model translates these back
        if (!c.stickStepBack && isStickDirection(id)) continue;
        return id;
    }
    return -1;
}

TEST(GamepadMappingTable, RawNumbersOfEveryIdentifierForEveryModel) {
    for (int col = 0; col < NCOLS; ++col) {
        rt::Ref<PxGamepadMapping> m = columns()[static_cast<size_t>(col)].make();
        // The range runs past both ends of the usual identifiers on purpose: numbers without a row
        // must give -1 too.
        for (int32_t id = -2; id <= 45; ++id) {
            auto row = rawTable().find(id);
            int32_t expected = row == rawTable().end() ? -1 : row->second[static_cast<size_t>(col)];
            EXPECT_EQ(m->getRawID(id), expected) << columns()[static_cast<size_t>(col)].name << " identifier " << id;
        }
    }
}

TEST(GamepadMappingTable, RawNumbersTranslateBackWithTheListedDeviations) {
    // The OUYA's GUIDE number lies far outside the loop below, so it is added by hand; the other
    // columns must answer -1 for it.
    std::vector<int32_t> raws = {16777234};
    // Reaches below Logitech's GUIDE at -5 and above 35, the highest stick number in the table, so
    // unassigned numbers on both sides are tried as well.
    for (int32_t r = -6; r <= 40; ++r) raws.push_back(r);
    for (int col = 0; col < NCOLS; ++col) {
        rt::Ref<PxGamepadMapping> m = columns()[static_cast<size_t>(col)].make();
        for (int32_t raw : raws)
            EXPECT_EQ(m->getID(raw), expectedID(col, raw))
                << columns()[static_cast<size_t>(col)].name << " raw " << raw;
    }
    // The deviations spelled out, so the table above cannot drift into
    // agreeing with a plain inverse.
    EXPECT_EQ(rt::make<XInputMapping>()->getID(-1), G::GUIDE);
    EXPECT_EQ(rt::make<PS4Mapping>()->getID(4), -1);
    // Raw 5 is RIGHT_TRIGGER in the forward direction.
    EXPECT_EQ(rt::make<MFiMapping>()->getID(5), -1);
    // Just the triggers are held back on this model; its other buttons still translate.
    EXPECT_EQ(rt::make<MFiMapping>()->getID(11), G::GUIDE);
    EXPECT_EQ(rt::make<WiiRemoteMapping>(A::NONE)->getID(2), -1);
    // Forward, 28 is LEFT_STICK_DIGITAL_UP with a nunchuck attached.
    EXPECT_EQ(rt::make<WiiRemoteMapping>(A::WII_NUNCHUCK)->getID(28), -1);
    EXPECT_EQ(rt::make<MayflashWiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER)->getID(26), G::LEFT_STICK_DIGITAL_UP);
    EXPECT_EQ(rt::make<PSVitaMapping>()->getID(22), G::LEFT_STICK_DIGITAL_DOWN);
}

TEST(GamepadMappingLabels, OwnLabelsThenTheSharedOnesForInputsTheModelHas) {
    struct Case {
        std::function<rt::Ref<PxGamepadMapping>()> make;
        int32_t id;
        // Empty means that the mapping gives no label, which is different from an empty text.
        std::optional<std::string> label;
    };
    // Labels go by identifier and not by printed letter: B on the OUYA is labelled "a", and A on
    // the left Joy-Con is "down". A missing raw number usually goes with a missing label, as for
    // GUIDE on XInput, but the PSVita trigger shows that a label can exist without one.
    const Case cases[] = {
        {[] { return rt::make<XInputMapping>(); }, G::GUIDE, std::nullopt},
        {[] { return rt::make<XInputMapping>(); }, G::LEFT_STICK_DIGITAL_UP, "ls-up"},
        {[] { return rt::make<XInputMapping>(); }, G::TILT_PITCH, std::nullopt},
        {[] { return rt::make<MFiMapping>(); }, G::A, "a"},
        {[] { return rt::make<PS4Mapping>(); }, G::LEFT_TRIGGER, "l2"},
        {[] { return rt::make<PS4Mapping>(); }, G::DPAD_UP, "up"},
        {[] { return rt::make<PSVitaMapping>(); }, G::LEFT_TRIGGER, "l2"}, // given although it has no trigger
        {[] { return rt::make<PSVitaMapping>(); }, G::LEFT_STICK_CLICK, std::nullopt},
        {[] { return rt::make<LogitechMapping>(); }, G::GUIDE, "logitech"},
        {[] { return rt::make<OUYAMapping>(); }, G::B, "a"},
        {[] { return rt::make<OUYAMapping>(); }, G::BACK, std::nullopt},
        {[] { return rt::make<SwitchProMapping>(); }, G::EXTRA_0, "capture"},
        {[] { return rt::make<SwitchJoyconLeftMapping>(); }, G::A, "down"},
        {[] { return rt::make<SwitchJoyconRightMapping>(); }, G::EXTRA_0, "r"},
        {[] { return rt::make<WiiRemoteMapping>(A::NONE); }, G::X, "1"},
        {[] { return rt::make<WiiRemoteMapping>(A::NONE); }, G::TILT_PITCH, std::nullopt},
        {[] { return rt::make<WiiRemoteMapping>(A::WII_NUNCHUCK); }, G::LEFT_TRIGGER, "z"},
        {[] { return rt::make<WiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER); }, G::A, "b"},
        {[] { return rt::make<WiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER); }, G::EXTRA_1, "2"},
        {[] { return rt::make<MayflashWiiRemoteMapping>(A::NONE); }, G::GUIDE, "home"},
        {[] { return rt::make<MayflashWiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER); }, G::EXTRA_0, "1"},
    };
    for (const Case& c : cases) {
        rt::Ref<PxGamepadMapping> m = c.make();
        // The class name is the same for every attachment, so in the Wii remote cases the
        // identifier is what tells the failing one apart.
        EXPECT_EQ(m->getInputLabel(c.id), c.label) << m->getClass().name() << " identifier " << c.id;
    }
}

TEST(GamepadMappingFlags, FlippedAxesMotionAndSupport) {
    auto vita = rt::make<PSVitaMapping>();
    // Axes are named by raw number here, not by identifier. The effect shows in the pad tests,
    // where axis 1 of this model set to -0.8 reads as 0.8.
    EXPECT_TRUE(vita->isAxisFlipped(1));
    EXPECT_TRUE(vita->isAxisFlipped(3));
    EXPECT_FALSE(vita->isAxisFlipped(0));
    auto wii = rt::make<WiiRemoteMapping>(A::WII_NUNCHUCK);
    EXPECT_TRUE(wii->isAxisFlipped(4));
    // Axes 2 and 3 are the raw numbers listed for TILT_ROLL and TILT_PITCH in the Wii/nunchuck
    // column.
    EXPECT_TRUE(wii->isAxisForMotion(2));
    EXPECT_TRUE(wii->isAxisForMotion(3));
    // Changed on the same object to show that the answer follows the current attachment: the
    // classic controller column lists no tilt, so axis 2 stops counting as motion.
    wii->set_attachment(A::WII_CLASSIC_CONTROLLER);
    EXPECT_FALSE(wii->isAxisForMotion(2));
    EXPECT_FALSE(rt::make<XInputMapping>()->isAxisFlipped(1));

    struct Flags {
        rt::Ref<PxGamepadMapping> m;
        bool motion, pointer;
    };
    // The two Wii remote mappings are opposites: one supports motion without a pointer, the other
    // a pointer without motion. Both are built without an attachment, so the flags hold before one
    // is set.
    for (const Flags& f : {Flags{rt::make<PS4Mapping>(), true, true}, Flags{rt::make<SwitchProMapping>(), true, false},
                           Flags{rt::make<SwitchJoyconRightMapping>(), true, false},
                           Flags{rt::make<WiiRemoteMapping>(), true, false},
                           Flags{rt::make<MayflashWiiRemoteMapping>(), false, true},
                           Flags{rt::make<XInputMapping>(), false, false}}) {
        EXPECT_EQ(f.m->supportsMotion, f.motion) << f.m->getClass().name();
        EXPECT_EQ(f.m->supportsPointer, f.pointer) << f.m->getClass().name();
    }
}

TEST(GamepadMappingSticks, JoyconsHaveOneStickAndWiiRemotesChooseByAttachment) {
    auto joycon = rt::make<SwitchJoyconLeftMapping>();
    EXPECT_NE(joycon->getAnalogStick(G::LEFT_ANALOG_STICK), nullptr);
    EXPECT_EQ(joycon->getAnalogStick(G::RIGHT_ANALOG_STICK), nullptr);
    // Asking for a stick with a button's identifier gives null and not an error.
    EXPECT_EQ(joycon->getAnalogStick(G::A), nullptr);

    // Built without an attachment: NONE, but no sticks until one is set.
    auto wii = rt::make<WiiRemoteMapping>();
    EXPECT_EQ(wii->attachment, A::NONE);
    EXPECT_EQ(wii->leftStick, nullptr);
    // The raw numbers already follow the NONE layout although the sticks are still null, so the
    // two must not be assumed to become ready together.
    EXPECT_EQ(wii->getRawID(G::DPAD_UP), 22);
    // Sets the value the mapping already has, and the sticks must still be assigned. A setter that
    // returned early on an unchanged attachment would break this.
    wii->set_attachment(A::NONE);
    EXPECT_EQ(wii->leftStick, WiiRemoteID::REMOTE_DPAD());
    EXPECT_EQ(wii->rightStick, nullptr);
    wii->set_attachment(A::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(wii->leftStick, WiiRemoteID::LEFT_ANALOG_STICK());
    EXPECT_EQ(wii->rightStick, WiiRemoteID::RIGHT_ANALOG_STICK());
    // The same object would have given 11 for A under NONE; 10 comes from the classic controller
    // layout.
    EXPECT_EQ(wii->getRawID(G::A), 10);

    // By name an attachment cannot be null.
    rt::Dynamic null[] = {rt::Dynamic()};
    EXPECT_THROW(rt::callMethod(wii.get(), "set_attachment", null), rt::Error);
    // The rejected call must leave the earlier attachment in place.
    EXPECT_EQ(wii->attachment, A::WII_CLASSIC_CONTROLLER);
}

TEST(GamepadAnalogStick, SettingsReplaceOnlyTheFieldsTheyHold) {
    // Without settings, every direction starts at -1, the same number the mappings use for an
    // input that does not exist.
    auto plain = rt::make<PxGamepadAnalogStick>(0, 1);
    EXPECT_EQ(plain->rawUp, -1);
    EXPECT_EQ(plain->rawRight, -1);
    EXPECT_EQ(plain->digitalThreshold, 0.5);
    EXPECT_EQ(plain->mode, PxAnalogToDigitalMode::BOTH);

    // Holds two keys, and the key "up" fills the field rawUp, so the names in the settings differ
    // from those of the fields.
    auto settings = rt::make<rt::Anon>();
    settings->set("up", rt::Dynamic(7));
    settings->set("mode", rt::toDynamic(PxAnalogToDigitalMode::ONLY_ANALOG));
    auto some = rt::make<PxGamepadAnalogStick>(2, 3, rt::Dynamic(settings));
    EXPECT_EQ(some->x, 2);
    EXPECT_EQ(some->y, 3);
    EXPECT_EQ(some->rawUp, 7);
    // A key that is absent leaves the default standing and does not reset the field to 0 or null.
    EXPECT_EQ(some->rawDown, -1);
    EXPECT_EQ(some->digitalThreshold, 0.5);
    EXPECT_EQ(some->mode, PxAnalogToDigitalMode::ONLY_ANALOG);
    // Read after the second stick was built, so it also shows that the settings given to that one
    // did not reach this one. The text is compared exactly, including the order of the fields.
    EXPECT_EQ(plain->toString(), "(x: 0 | y: 1 | rawUp: -1 | rawDown: -1 | rawLeft: -1 | rawRight: -1 | "
                                 "digitalThreshold: 0.5 | mode: BOTH)");
}

} // namespace

} // namespace pxgamepadmappingtest
