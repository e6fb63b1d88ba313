// Notes made while skins are remembered are copies of the first note of
// their kind: each must be the note the constructor makes, field for field,
// owning what every note owns, and step and draw as that note does.
#include "source/Note.h"

#include "NoteWorld.h"
#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "source/ColorSwap.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace notecopytest {

class NoteCopyTest : public notetest::NoteTestBase {};

// The members that link back to another object (compared by who they are,
// not by what they hold) or name the object itself.
const std::set<std::string>& links() {
    static const std::set<std::string> names = {"prevNote", "parent", "_sprite", "ID"};
    return names;
}

// Where two reflected objects differ, field by field by name: objects both
// hold are alike; distinct ones are compared in turn, depth levels down (two
// notes made alike hold their own parts in equal states).
void differences(const rt::Dynamic& a, const rt::Dynamic& b, int depth, const std::string& path,
                 std::vector<std::string>& out) {
    rt::Object* x = a.asObject();
    rt::Object* y = b.asObject();
    const bool plain = !x || !y || a.isString() || a.isArray() || a.isMap() || b.isString() || b.isArray() ||
                       b.isMap() || depth == 0;
    if (x == y && x) return;
    if (plain || &x->getClass() != &y->getClass()) {
        if (a.toString() != b.toString()) out.push_back(path + ": " + a.toString() + " / " + b.toString());
        return;
    }
    const rt::ClassInfo& info = x->getClass();
    for (const std::string& name : info.instanceFields()) {
        const rt::MemberInfo* member = info.find(name);
        if (!member || member->isMethod() || links().count(name)) continue;
        differences(rt::getField(a, name), rt::getField(b, name), depth - 1, path + "." + name, out);
    }
}
std::string differencesOf(const rt::Ref<Note>& a, const rt::Ref<Note>& b) {
    std::vector<std::string> found;
    differences(rt::Dynamic(a), rt::Dynamic(b), 4, "note", found);
    std::string text;
    for (const std::string& line : found) text += line + "\n";
    return text;
}

// What a note queues on the camera when drawn alone.
struct Queued {
    std::vector<double> rects, transforms, alphas, multipliers, offsets;
    const void* graphic = nullptr;
    const void* shader = nullptr;
    bool antialiasing = false, colored = false;
    platform::BlendMode blend = platform::BlendMode::NORMAL;
    bool operator==(const Queued&) const = default;
};
std::vector<double> valuesOf(const platform::DoubleArray& a) {
    std::vector<double> v;
    for (size_t i = 0; i < a.size(); ++i) v.push_back(a[i]);
    return v;
}
Queued drawAlone(Note& note, PxCamera& camera) {
    camera.clearDrawStack();
    note.draw();
    Queued q;
    if (const PxDrawQuadsItem* item = camera._headTiles.get()) {
        q = {valuesOf(item->rects),        valuesOf(item->transforms), valuesOf(item->alphas),
             valuesOf(item->colorMultipliers), valuesOf(item->colorOffsets), item->graphics.get(),
             item->shader.get(),           item->antialiasing,         item->colored,
             item->blend};
    }
    return q;
}

// A head and three pieces of a hold on one lane, chained as a chart's are.
// With middles, the pieces with one after them are made as middle pieces
// at once, as the play screen makes a chart's.
std::vector<rt::Ref<Note>> chain(int32_t lane, bool inEditor, bool viaMake, bool middles = false) {
    std::vector<rt::Ref<Note>> notes;
    rt::Ref<Note> prev;
    for (int i = 0; i < 4; ++i) {
        const bool sustain = i > 0;
        const double time = 500 + 100 * i;
        if (middles && sustain && i < 3) prev = Note::makeMiddlePiece(time, lane, prev);
        else if (viaMake) prev = Note::make(time, lane, prev, sustain, inEditor);
        else prev = rt::make<Note>(time, lane, prev, sustain, inEditor);
        notes.push_back(prev);
    }
    return notes;
}

struct Case {
    const char* what;
    std::function<void()> settings;
    // Run on both notes after they are made, as a chart or a script would.
    std::function<void(Note&)> after;
    bool inEditor = false;
};

TEST_F(NoteCopyTest, ACopiedNoteIsTheNoteTheConstructorMakes) {
    const Case cases[] = {
        {"plain", [] {}, [](Note&) {}},
        {"opponent", [] {}, [](Note& n) { n.mustPress = false; }},
        {"player, with the default type", [] {}, [](Note& n) {
             n.mustPress = true;
             n.set_noteType(std::nullopt);
         }},
        {"down scroll and middle scroll", [] { ClientPrefs::downScroll = ClientPrefs::middleScroll = true; },
         [](Note& n) { n.mustPress = true; }},
        {"note offset", [] { ClientPrefs::noteOffset = 35; }, [](Note&) {}},
        {"pixel stage", [] { PlayState::isPixelStage = true; }, [](Note&) {}},
        {"in the editor", [] {}, [](Note&) {}, true},
        {"a type applied after", [] { notetest::setLaneHSV(1, 40, -10, 5); }, [](Note& n) {
             n.mustPress = true;
             n.set_noteType(std::string("Hurt Note"));
         }},
        {"a texture changed after", [] {}, [](Note& n) { n.set_texture(std::string("HURTNOTE_assets")); }},
    };
    auto camera = rt::make<PxCamera>(0, 0, 1280, 720);
    auto cameras = rt::make<PxCameraList>();
    cameras->push(camera);
    const rt::Ref<PxCameraList> savedCameras = PxCamera::_defaultCameras;
    PxCamera::_defaultCameras = cameras;

    for (const Case& c : cases) {
        ClientPrefs::downScroll = ClientPrefs::middleScroll = PlayState::isPixelStage = false;
        ClientPrefs::noteOffset = 0;
        c.settings();
        for (int32_t lane = 0; lane < 4; ++lane) {
            const std::string where = std::string(c.what) + ", lane " + std::to_string(lane);
            const auto made = chain(lane, c.inEditor, false);
            // Each note holds one use of its skin's graphic, a copy too; the
            // patterns hold none.
            std::set<PxGraphic*> skins;
            for (const auto& n : made) skins.insert(n->graphic.get());
            auto uses = [&] {
                int32_t all = 0;
                for (PxGraphic* g : skins) all += g->get_useCount();
                return all;
            };
            const int32_t usesBefore = uses();
            std::vector<rt::Ref<Note>> first, copied;
            {
                Note::RememberSkins remembered;
                first = chain(lane, c.inEditor, true);
                copied = chain(lane, c.inEditor, true, !c.inEditor);
            }
            EXPECT_EQ(uses(), usesBefore + 8) << where;
            for (size_t i = 0; i < made.size(); ++i) {
                const std::string which = where + ", note " + std::to_string(i);
                Note& a = *made[i];
                Note& b = *copied[i];
                // The pattern takes no ID: a chart's notes number as before.
                EXPECT_EQ(b.get_prevNote() == &b, a.get_prevNote() == &a) << which;
                // The very frame copy a made note shows, shared as theirs is.
                EXPECT_EQ(b._frame.get(), a._frame.get()) << which;
                EXPECT_EQ(b._frameShared, a._frameShared) << which;
                if (i > 0) {
                    EXPECT_EQ(b.ID, copied[i - 1]->ID + 1) << which;
                    EXPECT_EQ(b.prevNote.get(), copied[i - 1].get()) << which;
                }
                for (Note* n : {&a, &b, first[i].get()}) {
                    c.after(*n);
                    // In view, middle scroll's first lanes too.
                    n->setPosition(n->x + 400, 200 + 20 * static_cast<double>(i));
                }
                // Parts each note must own.
                EXPECT_NE(a.animation.get(), b.animation.get()) << which;
                EXPECT_EQ(b.animation->_sprite, &b) << which;
                if (b.animation->get_curAnim()) {
                    EXPECT_NE(b.animation->get_curAnim(), first[i]->animation->get_curAnim()) << which;
                    EXPECT_EQ(b.animation->get_curAnim()->parent, b.animation.get()) << which;
                }
                ASSERT_TRUE(b.colorSwap()) << which;
                EXPECT_NE(b.colorSwap().get(), first[i]->colorSwap().get()) << which;
                EXPECT_EQ(b.graphic.get(), a.graphic.get()) << which;

                // Stepped and drawn alike, frame by frame.
                for (int frame = 0; frame < 6; ++frame) {
                    for (Note* n : {&a, &b, first[i].get()}) n->update(1 / 45.0);
                    const Queued queued = drawAlone(a, *camera);
                    EXPECT_FALSE(queued.rects.empty()) << which;
                    EXPECT_EQ(queued, drawAlone(b, *camera)) << which << ", frame " << frame;
                    EXPECT_EQ(queued, drawAlone(*first[i], *camera)) << which << ", frame " << frame;
                }
                // Every field by name, the controller's, its clip's and
                // the swap's among them (read last: reading some makes
                // their parts, alike on both).
                EXPECT_EQ(differencesOf(made[i], copied[i]), "") << which;
                EXPECT_EQ(differencesOf(made[i], first[i]), "") << which;
                const char* points[] = {"scale", "offset", "origin", "velocity", "scrollFactor", "_rect", "_matrix",
                                        "colorSwap", "animation", "shader"};
                for (const char* name : points) {
                    rt::Object* own = rt::getField(rt::Dynamic(copied[i]), name).asObject();
                    EXPECT_TRUE(own) << which << ": " << name;
                    EXPECT_NE(own, rt::getField(rt::Dynamic(first[i]), name).asObject()) << which << ": " << name;
                }
            }
        }
    }
    PxCamera::_defaultCameras = savedCameras;
}

// A copy changed afterwards changes no other note, nor the notes copied
// after it: a script may change any queued note.
TEST_F(NoteCopyTest, ChangingACopyReachesNoOtherNote) {
    Note::RememberSkins skins;
    auto a = Note::make(0, 2, nullptr), b = Note::make(10, 2, nullptr);
    const double scale = rt::make<Note>(0, 2, nullptr)->scale.x();
    b->scale.set(3, 3);
    b->animation->get_curAnim()->frameRate = 1;
    b->colorSwap()->set_hue(0.5);
    b->animation->play(std::string("greenScroll"), true, false, 0);
    b->animation->getByName("greenScroll")->ownFrames()->push(rt::Dynamic(0));
    auto c = Note::make(20, 2, nullptr);
    for (Note* n : {a.get(), c.get()}) {
        EXPECT_DOUBLE_EQ(n->scale.x(), scale);
        EXPECT_DOUBLE_EQ(n->colorSwap()->hue, 0);
        EXPECT_EQ(n->animation->getByName("greenScroll")->get_numFrames(),
                  a->animation->getByName("greenScroll")->get_numFrames());
        EXPECT_NE(n->animation->get_curAnim()->frameRate, 1);
    }
    EXPECT_EQ(b->animation->getByName("greenScroll")->get_numFrames(),
              c->animation->getByName("greenScroll")->get_numFrames() + 1);
    EXPECT_DOUBLE_EQ(c->strumTime, 20);
}

// A setting the constructor reads, changed while skins are remembered, is
// seen by the next note: the patterns made before it are not used.
TEST_F(NoteCopyTest, ANoteMadeAfterASettingChangedFollowsIt) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"down scroll", [] { ClientPrefs::downScroll = true; }},
        {"middle scroll", [] { ClientPrefs::middleScroll = true; }},
        {"note offset", [] { ClientPrefs::noteOffset = 25; }},
        {"lane spacing", [] { Note::swagWidth = 150; }},
        {"the chart's skin", [] { PlayState::SONG->arrowSkin = std::string("HURTNOTE_assets"); }},
    };
    const double spacing = Note::swagWidth;
    for (const auto& [what, change] : changes) {
        ClientPrefs::downScroll = ClientPrefs::middleScroll = false;
        ClientPrefs::noteOffset = 0;
        Note::swagWidth = spacing;
        PlayState::SONG->arrowSkin = std::nullopt;
        Note::RememberSkins skins;
        for (bool sustain : {false, true}) Note::make(0, 1, nullptr, sustain);
        change();
        for (bool sustain : {false, true}) {
            auto made = rt::make<Note>(100, 1, nullptr, sustain);
            auto copied = Note::make(100, 1, nullptr, sustain);
            EXPECT_EQ(differencesOf(made, copied), "") << what << (sustain ? ", sustain piece" : "");
        }
    }
    Note::swagWidth = spacing;
}

// Inside a scope each lane's colours are read once and given to every note
// of the lane: each lane keeps its own, pieces as heads, and a change made
// between two scopes reaches the second one's notes.
TEST_F(NoteCopyTest, NotesMadeInsideAScopeTakeTheirOwnLanesColours) {
    const double settings[2][4][3] = {
        {{10, 20, 30}, {-40, 5, -15}, {90, -30, 0}, {180, 0, 60}},
        {{0, 0, 0}, {15, 10, 5}, {-90, 40, -20}, {45, -5, 25}},
    };
    for (const auto& round : settings) {
        for (int lane = 0; lane < 4; ++lane)
            notetest::setLaneHSV(lane, round[lane][0], round[lane][1], round[lane][2]);
        Note::RememberSkins skins;
        // Lanes out of order, each twice, so a lane read ahead of its own
        // first note or left over from another shows.
        for (int32_t lane : {2, 0, 3, 1, 2, 0, 3, 1}) {
            for (bool sustain : {false, true}) {
                const std::string which = "lane " + std::to_string(lane) + (sustain ? ", piece" : ", head");
                auto note = Note::make(100, lane, nullptr, sustain);
                note->applyNoteType(Note::Text());
                ASSERT_TRUE(note->colorSwap()) << which;
                EXPECT_DOUBLE_EQ(note->colorSwap()->hue, round[lane][0] / 360) << which;
                EXPECT_DOUBLE_EQ(note->colorSwap()->saturation, round[lane][1] / 100) << which;
                EXPECT_DOUBLE_EQ(note->colorSwap()->brightness, round[lane][2] / 100) << which;
                EXPECT_DOUBLE_EQ(note->hitValues().noteSplashHue, round[lane][0] / 360) << which;
            }
        }
    }
}

// Copies of one lane share one colour shift until a note first hands its
// own out or changes it: each way in gives that note a swap of its own with
// the lane's values, which no other note sees change, and a note still
// sharing draws as a note with a swap of its own. Lane 1 has a colour
// setting (its notes move to the lane's shared swap), lane 2 none (they
// keep the pattern's).
TEST_F(NoteCopyTest, NotesShareALanesSwapUntilOneReachesIt) {
    notetest::setLaneHSV(1, 40, -10, 5);
    auto camera = rt::make<PxCamera>(0, 0, 1280, 720);
    auto cameras = rt::make<PxCameraList>();
    cameras->push(camera);
    const rt::Ref<PxCameraList> savedCameras = PxCamera::_defaultCameras;
    PxCamera::_defaultCameras = cameras;
    auto swapByName = [](const rt::Ref<Note>& n) {
        return rt::Ref<ColorSwap>(dynamic_cast<ColorSwap*>(rt::getField(rt::Dynamic(n), "colorSwap").asObject()));
    };
    const std::pair<const char*, std::function<void(Note&)>> ways[] = {
        {"read by name", [](Note& n) { rt::getField(&n, "colorSwap"); }},
        {"its shader read by name", [](Note& n) { rt::getField(&n, "shader"); }},
        {"read in C++", [](Note& n) { n.colorSwap(); }},
        {"hue set through it", [](Note& n) {
             rt::setProperty(rt::getField(&n, "colorSwap").asObject(), "hue", rt::Dynamic(0.75));
         }},
        {"made a hurt note", [](Note& n) { n.set_noteType(std::string("Hurt Note")); }},
    };
    for (int32_t lane : {1, 2}) {
        const double hue = lane == 1 ? 40.0 / 360 : 0;
        for (const auto& [what, reach] : ways) {
            const std::string which = std::string(what) + ", lane " + std::to_string(lane);
            auto made = rt::make<Note>(0, lane, nullptr);
            made->applyNoteType(Note::Text());
            std::vector<rt::Ref<Note>> notes;
            {
                Note::RememberSkins skins;
                for (int i = 0; i < 4; ++i) {
                    notes.push_back(Note::make(10.0 * i, lane, nullptr));
                    notes.back()->applyNoteType(Note::Text());
                }
            }
            const rt::Ref<Note>&a = notes[1], &b = notes[2], &c = notes[3];
            for (const auto& n : {a, b, c}) EXPECT_TRUE(n->sharesColorSwap()) << which;
            EXPECT_FALSE(notes[0]->sharesColorSwap()) << which << ": the first note is made, not copied";
            // A copy of a sharing note shares too.
            auto copy = rt::make<Note>(*c, PxBasic::StateCopy{}, true);
            EXPECT_TRUE(copy->sharesColorSwap()) << which;
            for (const auto& n : {made, a, c}) n->setPosition(n->x + 400, 200);
            EXPECT_EQ(drawAlone(*c, *camera), drawAlone(*made, *camera)) << which << ": drawn while shared";

            reach(*a);
            EXPECT_FALSE(a->sharesColorSwap()) << which;
            const rt::Ref<ColorSwap> own = swapByName(a);
            ASSERT_TRUE(own) << which;
            EXPECT_EQ(own.get(), a->colorSwap().get()) << which << ": the same swap on every read";
            own->set_brightness(-0.5);
            EXPECT_TRUE(b->sharesColorSwap()) << which << ": the others still share";
            EXPECT_TRUE(c->sharesColorSwap()) << which;
            EXPECT_EQ(drawAlone(*c, *camera), drawAlone(*made, *camera)) << which << ": a's change reached c";
            for (const auto& n : {b, copy}) {
                const rt::Ref<ColorSwap> theirs = swapByName(n);
                ASSERT_TRUE(theirs) << which;
                EXPECT_NE(theirs.get(), own.get()) << which;
                EXPECT_NE(theirs.get(), c->colorSwap().get()) << which;
                EXPECT_DOUBLE_EQ(theirs->hue, hue) << which;
                EXPECT_DOUBLE_EQ(theirs->brightness, lane == 1 ? 0.05 : 0) << which;
                EXPECT_TRUE(theirs->copiesDeferred()) << which << ": no shader made for it yet";
            }
            EXPECT_DOUBLE_EQ(own->brightness, -0.5) << which;
            EXPECT_DOUBLE_EQ(made->colorSwap()->brightness, lane == 1 ? 0.05 : 0) << which;
        }
    }
    PxCamera::_defaultCameras = savedCameras;
}

// A swap written by name replaces the one a sharing note shows by name; the
// note still draws with its first swap's values, as a note with a swap of
// its own always has, and its shader asked for later is that swap's own.
TEST_F(NoteCopyTest, ASwapWrittenOverASharedOneIsTheNotesFromThenOn) {
    notetest::setLaneHSV(3, 90, 20, 0);
    auto camera = rt::make<PxCamera>(0, 0, 1280, 720);
    auto cameras = rt::make<PxCameraList>();
    cameras->push(camera);
    const rt::Ref<PxCameraList> savedCameras = PxCamera::_defaultCameras;
    PxCamera::_defaultCameras = cameras;
    auto made = rt::make<Note>(0, 3, nullptr);
    made->applyNoteType(Note::Text());
    rt::Ref<Note> note;
    {
        Note::RememberSkins skins;
        Note::make(0, 3, nullptr)->applyNoteType(Note::Text());
        note = Note::make(10, 3, nullptr);
        note->applyNoteType(Note::Text());
    }
    ASSERT_TRUE(note->sharesColorSwap());
    auto given = rt::make<ColorSwap>();
    given->set_hue(0.1);
    ASSERT_TRUE(rt::setField(note.get(), "colorSwap", rt::Dynamic(given)));
    EXPECT_EQ(rt::getField(rt::Dynamic(note), "colorSwap").asObject(), given.get());
    for (const auto& n : {made, note}) n->setPosition(n->x + 400, 200);
    EXPECT_EQ(drawAlone(*note, *camera), drawAlone(*made, *camera));
    auto* shader = dynamic_cast<ColorSwapShader*>(rt::getField(rt::Dynamic(note), "shader").asObject());
    ASSERT_TRUE(shader && shader->uTime && shader->uTime->value);
    EXPECT_EQ(*shader->uTime->value, (std::vector<double>{0.25, 0.2, 0}));
    EXPECT_NE(shader, given->shader.get());
    EXPECT_EQ(rt::getField(rt::Dynamic(note), "colorSwap").asObject(), given.get());
    PxCamera::_defaultCameras = savedCameras;
}

// A queued note owes its controller until something reaches it: reached
// by name (as a script does), by the step or by the engine's own code, the
// copy made then is the note's own and in the state a fresh note's is.
TEST_F(NoteCopyTest, AQueuedNotesControllerIsMadeWhenFirstReachedAsAFreshNotesIs) {
    auto fresh = rt::make<Note>(10, 1, nullptr);
    const std::function<rt::Object*(Note&)> reaches[] = {
        [](Note& n) { return rt::getField(rt::Dynamic(rt::Ref<Note>(&n)), "animation").asObject(); },
        [](Note& n) { return rt::getProperty(&n, "animation").asObject(); },
        [](Note& n) {
            n.update(1 / 60.0);
            return static_cast<rt::Object*>(n.animation.get());
        },
        [](Note& n) { return static_cast<rt::Object*>(n.animation->get_curAnim() ? n.animation.get() : nullptr); },
    };
    int which = 0;
    for (const auto& reach : reaches) {
        rt::Ref<Note> note;
        {
            Note::RememberSkins skins;
            Note::make(0, 1, nullptr);
            note = Note::make(10, 1, nullptr);
        }
        const std::string where = "reach " + std::to_string(which++);
        // Owed, yet it has a controller for every test that asks.
        ASSERT_TRUE(note->animation.owed()) << where;
        EXPECT_TRUE(note->animation) << where;
        EXPECT_FALSE(note->animation == nullptr) << where;
        auto* controller = dynamic_cast<PxAnimationController*>(reach(*note));
        ASSERT_TRUE(controller) << where;
        EXPECT_FALSE(note->animation.owed()) << where;
        EXPECT_EQ(controller, note->animation.get()) << where;
        EXPECT_EQ(controller->_sprite, note.get()) << where;
        ASSERT_TRUE(controller->get_curAnim()) << where;
        EXPECT_EQ(controller->get_curAnim()->parent, controller) << where;
        EXPECT_EQ(controller->get_curAnim()->name, fresh->animation->get_curAnim()->name) << where;
        EXPECT_EQ(controller->frameIndex, fresh->animation->frameIndex) << where;
        // Reached again: the same controller.
        EXPECT_EQ(rt::getField(note.get(), "animation").asObject(), controller) << where;
        if (which != 3) {
            EXPECT_EQ(differencesOf(fresh, note), "") << where;
        }
    }
}

// A controller written by name over an owed copy is the note's from then
// on, and no copy is made; a state copy of a note that still owes takes a
// controller of its own in the same state.
TEST_F(NoteCopyTest, AControllerWrittenOrCopiedOverAnOwedOneIsKept) {
    rt::Ref<Note> written, kept;
    {
        Note::RememberSkins skins;
        Note::make(0, 2, nullptr);
        written = Note::make(10, 2, nullptr);
        kept = Note::make(20, 2, nullptr);
    }
    ASSERT_TRUE(written->animation.owed());
    auto given = rt::make<PxAnimationController>(written.get());
    ASSERT_TRUE(rt::setField(written.get(), "animation", rt::Dynamic(given)));
    EXPECT_FALSE(written->animation.owed());
    EXPECT_EQ(written->animation.get(), given.get());
    EXPECT_EQ(rt::getField(written.get(), "animation").asObject(), given.get());

    ASSERT_TRUE(kept->animation.owed());
    auto copy = rt::make<Note>(*kept, PxBasic::StateCopy{}, true);
    EXPECT_FALSE(copy->animation.owed());
    EXPECT_NE(copy->animation.get(), kept->animation.get());
    EXPECT_EQ(copy->animation->_sprite, copy.get());
    EXPECT_EQ(kept->animation->_sprite, kept.get());
    EXPECT_EQ(copy->animation->get_curAnim()->name, kept->animation->get_curAnim()->name);
}

// A note destroyed while it still owes its controller ends as one whose
// controller was made and destroyed: no controller, no clip running, and
// what the sprite keeps of the clip the same, by name too.
TEST_F(NoteCopyTest, ANoteDestroyedOwingItsControllerEndsAsOneThatHadIt) {
    for (bool sustain : {false, true}) {
        rt::Ref<Note> owing, reached, head;
        {
            Note::RememberSkins skins;
            Note::make(0, 0, nullptr, sustain);
            owing = Note::make(10, 0, nullptr, sustain);
            reached = Note::make(20, 0, nullptr, sustain);
        }
        ASSERT_TRUE(owing->animation.owed());
        ASSERT_TRUE(reached->animation.get());
        owing->destroy();
        reached->destroy();
        EXPECT_FALSE(owing->animation);
        EXPECT_FALSE(reached->animation);
        EXPECT_EQ(owing->_animationActive, reached->_animationActive);
        EXPECT_EQ(owing->_clipKept, reached->_clipKept);
        EXPECT_EQ(owing->_clipFlipX, reached->_clipFlipX);
        EXPECT_EQ(owing->_clipFlipY, reached->_clipFlipY);
        EXPECT_TRUE(rt::getField(owing.get(), "animation").isNull());
    }
}

// A chart's queued notes owe their controllers: its heads, its hold ends
// and its middle pieces (made as such). A piece made as an end and then
// reshaped by the next one holds its own already. Stepped, each plays as
// the note the constructor makes.
TEST_F(NoteCopyTest, AChartsNotesOweTheirControllersUntilTheyStep) {
    std::vector<rt::Ref<Note>> fresh = chain(3, false, false), copied, reshaped;
    {
        Note::RememberSkins skins;
        chain(3, false, true);
        reshaped = chain(3, false, true);
        copied = chain(3, false, true, true);
    }
    // Owed copies are no controllers or clips in memory, and the pattern's
    // goes with the last note owing a copy of it. (Slab counts: pooling is
    // off in sanitizer builds.)
    if (rt::SlabPool::pooling()) {
        const size_t controllers = PxAnimationController::slabPool().live();
        const size_t clips = PxAnimation::slabPool().live();
        std::vector<rt::Ref<Note>> more;
        {
            Note::RememberSkins skins;
            more.push_back(Note::make(0, 3, nullptr));
            const size_t withPattern = PxAnimationController::slabPool().live();
            for (int i = 1; i <= 50; ++i) more.push_back(Note::make(10.0 * i, 3, nullptr));
            EXPECT_EQ(PxAnimationController::slabPool().live(), withPattern);
        }
        more.resize(1);
        EXPECT_EQ(PxAnimationController::slabPool().live(), controllers + 1);
        EXPECT_EQ(PxAnimation::slabPool().live(), clips + 1);
    }
    for (size_t i = 0; i < copied.size(); ++i) EXPECT_TRUE(copied[i]->animation.owed()) << i;
    EXPECT_TRUE(reshaped[0]->animation.owed());
    EXPECT_FALSE(reshaped[1]->animation.owed());
    EXPECT_FALSE(reshaped[2]->animation.owed());
    EXPECT_TRUE(reshaped[3]->animation.owed());
    for (int frame = 0; frame < 3; ++frame)
        for (size_t i = 0; i < fresh.size(); ++i) {
            fresh[i]->update(1 / 30.0);
            for (const auto* made : {&copied, &reshaped}) {
                Note& note = *(*made)[i];
                note.update(1 / 30.0);
                EXPECT_EQ(note._frame.get(), fresh[i]->_frame.get()) << i;
                EXPECT_EQ(note.animation->frameIndex, fresh[i]->animation->frameIndex) << i;
            }
        }
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(differencesOf(fresh[i], copied[i]), "") << i;
        EXPECT_EQ(differencesOf(fresh[i], reshaped[i]), "") << i;
    }
}

// A middle piece made ahead is left as it is by the piece made next, and
// changed again by one more, as a reshaped piece is; with no pattern to
// copy (the scope closed, a pixel stage) the piece is an end as make makes
// it, which the next piece reshapes.
TEST_F(NoteCopyTest, AMiddlePieceMadeAheadIsReshapedOnlyByAPieceAfterTheNext) {
    auto shape = [](Note& n) {
        return std::to_string(n.scale.y()) + " " + n.animation->get_name().value_or("") + " " +
               std::to_string(n.get_height());
    };
    auto fresh = chain(2, false, false);
    const std::string middle = shape(*fresh[1]);
    {
        Note::RememberSkins skins;
        chain(2, false, true);
        auto copied = chain(2, false, true, true);
        EXPECT_EQ(shape(*copied[1]), middle);
        EXPECT_EQ(shape(*copied[2]), middle);
        // A second piece after the last middle one reshapes it again, as it
        // would a piece reshaped once already.
        auto again = Note::make(900, 2, copied[2], true);
        auto freshAgain = rt::make<Note>(900, 2, fresh[2], true);
        EXPECT_EQ(shape(*copied[2]), shape(*fresh[2]));
        EXPECT_EQ(differencesOf(fresh[2], copied[2]), "");
    }
    for (bool pixel : {false, true}) {
        PlayState::isPixelStage = pixel;
        auto end = Note::makeMiddlePiece(600, 2, fresh[0]);
        EXPECT_EQ(end->animation->get_name(), fresh[3]->animation->get_name()) << pixel;
        auto next = Note::make(700, 2, end, true);
        EXPECT_EQ(end->animation->get_name(), fresh[1]->animation->get_name()) << pixel;
    }
    PlayState::isPixelStage = false;
}

} // namespace notecopytest
