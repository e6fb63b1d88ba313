// The play screen's data as scripts see it: its fields in their order,
// their values before set-up, reads and writes by name with conversion, the
// scroll speed's setter, the statics, and the script stand-ins' answers.
#include "GameFolder.h"
#include "NoteWorld.h"
#include "ScriptReference.h"
#include "ScriptTestHost.h"

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "runtime/Json.h"
#include "source/Character.h"
#include "source/DialogueBoxVelkin.h"
#include "source/ModchartSprite.h"
#include "source/Note.h"
#include "source/PlayState.h"
#include "source/TambloLua.h"
#include "source/WiggleEffect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The play screen's fields as the generated script reference lists them.
const std::vector<std::string>& fieldOrder() {
    static const std::vector<std::string> names = scriptref::fields("PlayState");
    return names;
}

// Over the generated skins and characters, with a chart loaded.
using PlayData = notetest::NoteTestBase;

rt::Dynamic get(PlayState& s, const char* name) { return rt::getProperty(&s, name); }

TEST_F(PlayData, TheFieldListGivesTheFieldsInDeclarationOrder) {
    ASSERT_FALSE(fieldOrder().empty()) << "docs/SCRIPTING.md lists no fields of PlayState";
    std::vector<std::string> fields;
    for (const rt::MemberInfo& m : PlayState::staticClass().ownMembers())
        if (m.kind == rt::MemberKind::Field || m.kind == rt::MemberKind::Property) fields.push_back(m.name);
    EXPECT_EQ(fields, fieldOrder());
    // The list by name starts with them; methods and base members follow.
    const std::vector<std::string> all = PlayState::staticClass().instanceFields();
    ASSERT_GE(all.size(), fieldOrder().size());
    EXPECT_EQ(all[0], fieldOrder()[0]);
    EXPECT_EQ(&PlayState::staticClass(), rt::findClass("PlayState"));
    EXPECT_TRUE(PlayState::staticClass().isSubclassOf(MusicBeatState::staticClass()));
}

TEST_F(PlayData, BeforeSetUpTheScreenHoldsItsDefaults) {
    auto s = rt::make<PlayState>();
    for (const char* name : {"dad", "gf", "boyfriend", "boyfriendGroup", "dadGroup", "gfGroup", "notes",
                             "strumLineNotes", "opponentStrums", "playerStrums", "grpNoteSplashes", "luaDebugGroup",
                             "healthBar", "healthBarBG", "timeBar", "timeBarBG", "scoreTxt", "timeTxt", "botplayTxt",
                             "creditTitle", "descriptionText", "camGame", "camHUD", "camOther", "camFollow",
                             "ratingFC", "dialogueJson", "boyfriendCameraOffset", "keysArray"})
        EXPECT_TRUE(get(*s, name).isNull()) << name;
    struct Value {
        const char* name;
        rt::Dynamic value;
    };
    const Value values[] = {
        {"health", rt::Dynamic(1.0)},        {"ratingName", rt::Dynamic(std::string("?"))},
        {"songSpeed", rt::Dynamic(1.0)},     {"songSpeedType", rt::Dynamic(std::string("multiplicative"))},
        {"noteKillOffset", rt::Dynamic(350)}, {"BF_X", rt::Dynamic(770)},
        {"GF_Y", rt::Dynamic(130)},          {"defaultCamZoom", rt::Dynamic(1.05)},
        {"gfSpeed", rt::Dynamic(1)},         {"lastStepHit", rt::Dynamic(-1)},
        {"trainCars", rt::Dynamic(8)},       {"lightningOffset", rt::Dynamic(8)},
        {"canPause", rt::Dynamic(true)},     {"updateTime", rt::Dynamic(true)},
        {"fastCarCanDrive", rt::Dynamic(true)}, {"cameraSpeed", rt::Dynamic(1)},
        {"curSong", rt::Dynamic(std::string())},
    };
    for (const Value& v : values) EXPECT_EQ(get(*s, v.name), v.value) << v.name;
    EXPECT_EQ(get(*s, "singAnimations").toString(), "[singLEFT,singDOWN,singUP,singRIGHT]");
    EXPECT_EQ(get(*s, "dialogue").toString(), "[blah blah blah,coolswag]");
    // Row lists by side, each a map from row number (rows can be negative).
    EXPECT_EQ(get(*s, "noteRows").toString(), "[{},{},{}]");
    EXPECT_TRUE(dynamic_cast<WiggleEffect*>(get(*s, "wiggleShit").asObject()));

    // Every map, list and the wiggle effect is the screen's own.
    auto other = rt::make<PlayState>();
    for (const char* name : {"modchartTweens", "modchartSprites", "modchartSaves", "boyfriendMap", "gfMap",
                             "unspawnNotes", "eventNotes", "shaderUpdates", "camOtherShaders", "singAnimations",
                             "keysPressed", "luaArray", "noteRows", "noteTypeMap", "closeLuas", "dialogue",
                             "wiggleShit"}) {
        ASSERT_TRUE(get(*s, name).asObject()) << name;
        EXPECT_NE(get(*s, name).asObject(), get(*other, name).asObject()) << name;
    }
}

TEST_F(PlayData, WritesByNameConvertToTheFieldsType) {
    auto s = rt::make<PlayState>();
    EXPECT_TRUE(rt::setProperty(s.get(), "health", rt::Dynamic(2)));
    EXPECT_EQ(s->health, 2.0);
    rt::setProperty(s.get(), "combo", rt::Dynamic(7.9));
    EXPECT_EQ(s->combo, 7);
    rt::setProperty(s.get(), "ratingFC", rt::Dynamic(std::string("SFC")));
    EXPECT_EQ(s->ratingFC, "SFC");
    rt::setProperty(s.get(), "ratingFC", rt::Dynamic());
    EXPECT_EQ(s->ratingFC, std::nullopt);

    // Objects of the field's class or a subclass are kept; others are null.
    auto sprite = rt::make<PxSprite>();
    auto modchart = rt::make<ModchartSprite>();
    auto text = rt::make<PxText>();
    rt::setProperty(s.get(), "strumLine", rt::Dynamic(text.get()));
    EXPECT_EQ(s->strumLine.get(), text.get());
    rt::setProperty(s.get(), "blammedLightsBlack", rt::Dynamic(modchart.get()));
    EXPECT_EQ(s->blammedLightsBlack.get(), modchart.get());
    rt::setProperty(s.get(), "blammedLightsBlack", rt::Dynamic(sprite.get()));
    EXPECT_FALSE(s->blammedLightsBlack);
    rt::setProperty(s.get(), "camGame", rt::Dynamic(sprite.get()));
    EXPECT_FALSE(s->camGame);
    rt::setProperty(s.get(), "boyfriendMap", rt::Dynamic(rt::make<rt::Array>()));
    EXPECT_FALSE(s->boyfriendMap);
    rt::setProperty(s.get(), "dad", rt::Dynamic(std::string("dad")));
    EXPECT_FALSE(s->dad);

    // Names the screen lacks are its bases' (the beat clock's, the state's).
    s->curBeat = 12;
    EXPECT_EQ(get(*s, "curBeat"), rt::Dynamic(12));
    EXPECT_TRUE(rt::setProperty(s.get(), "persistentDraw", rt::Dynamic(false)));
    EXPECT_FALSE(s->persistentDraw);
    EXPECT_FALSE(rt::setProperty(s.get(), "noSuchField", rt::Dynamic(1)));
}

TEST_F(PlayData, TheScrollSpeedIsWrittenThroughItsSetter) {
    auto s = rt::make<PlayState>();
    // Before the notes exist only the speed and the kill offset change.
    rt::setProperty(s.get(), "songSpeed", rt::Dynamic(2));
    EXPECT_EQ(get(*s, "songSpeed"), rt::Dynamic(2.0));
    EXPECT_EQ(s->noteKillOffset, 175);

    // With notes, held pieces stretch with the speed; heads and tails do not.
    auto head = rt::make<Note>(0, 0, nullptr);
    auto piece = rt::make<Note>(100, 0, head, true);
    auto tail = rt::make<Note>(200, 0, piece, true);
    ASSERT_TRUE(piece->animation && piece->animation->get_curAnim());
    piece->animation->play("purplehold", true);
    tail->animation->play("purpleholdend", true);
    const double pieceY = piece->scale.y(), tailY = tail->scale.y(), headY = head->scale.y();
    for (Note* n : {head.get(), piece.get(), tail.get()}) s->unspawnNotes->push(rt::Dynamic(n));
    s->generatedMusic = true;
    rt::setProperty(s.get(), "songSpeed", rt::Dynamic(3));
    EXPECT_DOUBLE_EQ(piece->scale.y(), pieceY * 1.5);
    EXPECT_EQ(tail->scale.y(), tailY);
    EXPECT_EQ(head->scale.y(), headY);
    // A plain write by name stores without the setter.
    rt::setField(s.get(), "songSpeed", rt::Dynamic(6));
    EXPECT_EQ(s->songSpeed, 6);
    EXPECT_DOUBLE_EQ(piece->scale.y(), pieceY * 1.5);
}

TEST_F(PlayData, StaticsAndMethodsByName) {
    const rt::ClassInfo& cls = PlayState::staticClass();
    EXPECT_EQ(rt::getStatic(cls, "STRUM_X"), rt::Dynamic(42));
    EXPECT_EQ(rt::getStatic(cls, "daPixelZoom"), rt::Dynamic(6));
    EXPECT_EQ(rt::getStatic(cls, "storyDifficulty"), rt::Dynamic(1));
    EXPECT_EQ(rt::getStatic(cls, "SONG").asObject(), PlayState::SONG.get());
    // The rating table is the list itself: a script's edit is the game's.
    rt::Dynamic table = rt::getStatic(cls, "ratingStuff");
    ASSERT_EQ(table.asArray(), PlayState::ratingStuff.get());
    EXPECT_EQ(table.toString(), "[[What the Fuck!,0.2],[Shit,0.4],[Bad,0.5],[Bruh,0.6],[Meh,0.69],[Nice,0.7],"
                                "[Good,0.8],[Great,0.9],[Sick!,1],[Perfect!!,1]]");
    EXPECT_TRUE(table.asArray()->get(9).asArray()->get(1).isInt());

    // The running screen is known by name while it lives, and only then.
    {
        auto s = rt::make<PlayState>();
        PlayState::instance = s.get();
        EXPECT_EQ(rt::getStatic(cls, "instance").asObject(), s.get());
    }
    EXPECT_TRUE(rt::getStatic(cls, "instance").isNull());

    // No script answers otherwise: every hook continues.
    auto s = rt::make<PlayState>();
    s->luaArray->push(rt::Dynamic(rt::make<TambloLua>("scripts/a.lua")));
    const rt::Dynamic args[] = {rt::Dynamic(std::string("onCreate")), rt::Dynamic(rt::make<rt::Array>())};
    EXPECT_EQ(rt::callMethod(s.get(), "callOnLuas", rt::Args(args, 2)),
              rt::Dynamic(TambloLua::Function_Continue));
    EXPECT_EQ(rt::getStatic(TambloLua::staticClass(), "Function_Stop"), rt::Dynamic(1));

    // Globals reach every host.
    auto vetoing = playtest::ScriptTestHost::attach(*s);
    auto later = playtest::ScriptTestHost::attach(*s);
    s->setOnLuas("score", rt::Dynamic(350));
    EXPECT_EQ(vetoing->globals["score"], rt::Dynamic(350));
    EXPECT_EQ(later->globals["score"], rt::Dynamic(350));
    EXPECT_TRUE(rt::getProperty(s.get(), "reloadHealthBarColors").asFunction());
}

TEST_F(PlayData, CharactersOnTheirMarksAndInTheirColours) {
    auto s = rt::make<PlayState>();
    s->GF_X = 400;
    s->GF_Y = 130;
    auto singer = rt::make<Character>(0, 0, "gf");
    singer->positionArray = {10, 20};
    singer->setPosition(5, 5);
    s->startCharacterPos(singer.get(), true);
    EXPECT_EQ(singer->x, 410);
    EXPECT_EQ(singer->y, 150);
    EXPECT_EQ(singer->danceEveryNumBeats, 2);
    EXPECT_EQ(singer->scrollFactor->x(), 0.95);
    // Without the companion check, or for another name, only the offset counts;
    // a short list adds 0.
    auto dad = rt::make<Character>(0, 0, "dad");
    dad->positionArray = {7};
    dad->setPosition(1, 2);
    s->startCharacterPos(dad.get(), true);
    EXPECT_EQ(dad->x, 8);
    EXPECT_EQ(dad->y, 2);

    // Colours from a character file are clamped; a missing component is 0.
    dad->healthColorArray = {300, -5};
    EXPECT_EQ(PlayState::healthColorOf(dad.get()), 0xFFFF0000u);
    singer->healthColorArray = {0, 128, 255};
    EXPECT_EQ(PlayState::healthColorOf(singer.get()), 0xFF0080FFu);
}

TEST(DialogueFiles, ReadFromDiskOrAssetsAndBrokenJsonRaises) {
    const contenttest::GameFolder folder("dialogue");
    const std::filesystem::path dir = folder.root();
    std::ofstream(dir / "good.json") << R"({"dialogue": [{"portrait": "bf", "text": "hi"}]})";
    std::ofstream(dir / "bad.json") << R"({"dialogue": [)";
    std::ofstream(dir / "list.json") << R"([{"text": "hi"}])";
    EXPECT_EQ(DialogueBoxVelkin::parseDialogue((dir / "good.json").string()).asAnon()->get("dialogue").asArray()->length(),
              1);
    // Broken JSON is the caller's to handle (the play state's set-up traces it).
    EXPECT_THROW(DialogueBoxVelkin::parseDialogue((dir / "bad.json").string()), rt::JsonError);
    for (const char* name : {"list.json", "missing.json"}) {
        rt::Dynamic empty = DialogueBoxVelkin::parseDialogue((dir / name).string());
        ASSERT_TRUE(empty.isAnon()) << name;
        EXPECT_EQ(empty.toString(), "{ dialogue : [] }") << name;
    }
}

} // namespace
