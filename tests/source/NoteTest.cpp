// Notes over the generated skins: placement, the hit window, sustain
// chains, note types and texture loading.
#include "source/Note.h"

#include "NoteWorld.h"
#include "pixie/PxCamera.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "source/ColorSwap.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <functional>


namespace {

using notetest::playing;
using notetest::showsTexture;

class NoteTest : public notetest::NoteTestBase {};

rt::Ref<Note> note(double time, int lane, const rt::Ref<Note>& prev = nullptr, bool sustain = false,
                   bool mustPress = true) {
    auto n = rt::make<Note>(time, lane, prev, sustain);
    n->mustPress = mustPress;
    return n;
}

// For its life, the cameras a sprite without cameras of its own draws to.
class DefaultCameras {
public:
    explicit DefaultCameras(std::initializer_list<rt::Ref<PxCamera>> cameras) : saved_(PxCamera::_defaultCameras) {
        auto list = rt::make<PxCameraList>();
        for (const auto& camera : cameras) list->push(camera);
        PxCamera::_defaultCameras = list;
    }
    ~DefaultCameras() { PxCamera::_defaultCameras = saved_; }
    DefaultCameras(const DefaultCameras&) = delete;
    DefaultCameras& operator=(const DefaultCameras&) = delete;

private:
    rt::Ref<PxCameraList> saved_;
};

// Renames the purple scroll frames of a skin (as a script could), giving
// back each frame with its old name so the test can restore them.
std::vector<std::pair<PxFrame*, std::optional<std::string>>> renamePurpleFrames(PxFramesCollection& atlas) {
    std::vector<std::pair<PxFrame*, std::optional<std::string>>> renamed;
    for (const rt::Ref<PxFrame>& frame : atlas.frames->items) {
        if (!frame || !frame->name || frame->name->rfind("purple0", 0) != 0) continue;
        renamed.emplace_back(frame.get(), frame->name);
        frame->name = "gone" + *frame->name;
    }
    return renamed;
}

TEST_F(NoteTest, StartsBesideItsLaneFarAboveTheScreen) {
    auto head = note(0, 2);
    EXPECT_DOUBLE_EQ(head->x, 42 + 50 + 224);
    EXPECT_DOUBLE_EQ(head->y, -2000);
    EXPECT_EQ(playing(*head), "greenScroll");
    EXPECT_DOUBLE_EQ(head->earlyHitMult, 1);
    EXPECT_EQ(head->get_prevNote(), head.get());
    // By name the note with nothing before it is its own prevNote.
    EXPECT_EQ(rt::getProperty(head.get(), "prevNote").asObject(), head.get());

    ClientPrefs::middleScroll = true;
    EXPECT_DOUBLE_EQ(note(0, 6)->x, -278 + 50 + 224);

    ClientPrefs::noteOffset = 20;
    EXPECT_DOUBLE_EQ(note(1000, 0)->strumTime, 1020);
    EXPECT_DOUBLE_EQ(rt::make<Note>(1000, 0, nullptr, false, true)->strumTime, 1000);
}

TEST_F(NoteTest, PlayerHitWindow) {
    Conductor::songPosition = 1000;
    Conductor::safeZoneOffset = 166.67;
    auto head = note(0, 0);
    struct Case {
        double time;
        bool sustain;
        bool canBeHit, tooLate;
    };
    const Case cases[] = {
        {1150, false, true, false}, {1170, false, false, false}, {1080, true, true, false},
        {1090, true, false, false}, {830, false, false, true},   {900, true, true, false},
    };
    for (const Case& c : cases) {
        auto n = note(c.time, 1, head, c.sustain);
        n->update(0);
        EXPECT_EQ(n->canBeHit, c.canBeHit) << c.time;
        EXPECT_EQ(n->tooLate, c.tooLate) << c.time;
        EXPECT_DOUBLE_EQ(n->alpha, c.tooLate ? 0.3 : (c.sustain ? 0.6 : 1)) << c.time;
    }
    // A late note that was hit is not late; tooLate is never cleared.
    auto hit = note(830, 1);
    hit->wasGoodHit = true;
    hit->update(0);
    EXPECT_FALSE(hit->tooLate);
    auto late = note(830, 1);
    late->update(0);
    Conductor::songPosition = 0;
    late->update(0);
    EXPECT_TRUE(late->tooLate);
}

TEST_F(NoteTest, OpponentHitsOnTimeAndItsHoldsFollowTheHead) {
    Conductor::safeZoneOffset = 166.67;
    auto head = note(1000, 0, nullptr, false, false);
    auto piece = note(1075, 0, head, true, false);
    auto step = [&](double position) {
        Conductor::songPosition = position;
        head->update(0);
        piece->update(0);
    };
    step(999.9);
    EXPECT_FALSE(head->wasGoodHit);
    EXPECT_FALSE(piece->wasGoodHit) << "the head is not hit yet";
    EXPECT_FALSE(head->canBeHit);
    step(1000);
    EXPECT_TRUE(head->wasGoodHit);
    EXPECT_TRUE(piece->wasGoodHit);

    // The piece waits for the early edge of its window.
    auto later = note(1075, 0, head, true, false);
    Conductor::songPosition = 1075 - 166.67 * 0.5;
    later->update(0);
    EXPECT_FALSE(later->wasGoodHit);
    Conductor::songPosition += 0.01;
    later->update(0);
    EXPECT_TRUE(later->wasGoodHit);
}

TEST_F(NoteTest, MiddlePiecesSpanOneStep) {
    Conductor::changeBPM(150);
    ASSERT_DOUBLE_EQ(Conductor::stepCrochet, 100);
    auto lone = note(0, 3, note(0, 3), true);
    const double loaded = lone->scale.y();
    EXPECT_EQ(playing(*lone), "redholdend");

    auto head = note(0, 3);
    auto first = note(100, 3, head, true);
    auto second = note(200, 3, first, true);
    EXPECT_NEAR(first->scale.y(), loaded * 1.05, 1e-9);
    EXPECT_EQ(playing(*first), "redhold");
    EXPECT_DOUBLE_EQ(second->scale.y(), loaded);
    EXPECT_DOUBLE_EQ(head->scale.y(), lone->get_prevNote()->scale.y()) << "a head is never stretched";
    // Centred under the arrow: the piece's middle sits on the head's.
    EXPECT_NEAR(second->x + second->get_width() / 2, head->x + head->get_width() / 2, 1);
}

TEST_F(NoteTest, TypesApplyOnceAndColourEveryTime) {
    notetest::setLaneHSV(1, 90, 50, -20);
    for (bool player : {true, false}) {
        auto n = note(0, 1, nullptr, false, player);
        n->set_noteType(std::string("Hurt Note"));
        EXPECT_EQ(n->ignoreNote, player);
        EXPECT_TRUE(n->hitCausesMiss);
        EXPECT_DOUBLE_EQ(n->hitValues().missHealth, 0.3);
        EXPECT_TRUE(showsTexture(*n, "HURTNOTE_assets")) << notetest::textureOf(*n);
        EXPECT_EQ(n->noteSplashTexture, "HURTnoteSplashes");
        EXPECT_DOUBLE_EQ(n->colorSwap()->hue, 0);
        EXPECT_EQ(playing(*n), "blueScroll");
    }
    auto piece = note(0, 1, note(0, 1), true);
    piece->set_noteType(std::string("Hurt Note"));
    EXPECT_DOUBLE_EQ(piece->hitValues().missHealth, 0.1);

    // Through the property by name, as scripts and note generation do.
    auto n = note(0, 1);
    ASSERT_TRUE(rt::setProperty(n.get(), "noteType", rt::Dynamic(std::string("No Animation"))));
    EXPECT_TRUE(n->noAnimation);
    EXPECT_DOUBLE_EQ(n->colorSwap()->hue, 0.25);
    EXPECT_DOUBLE_EQ(n->colorSwap()->saturation, 0.5);
    EXPECT_DOUBLE_EQ(n->colorSwap()->brightness, -0.2);
    EXPECT_DOUBLE_EQ(n->hitValues().noteSplashHue, 0.25);
    n->noAnimation = false;
    n->colorSwap()->set_hue(0);
    n->set_noteType(std::string("No Animation"));
    EXPECT_FALSE(n->noAnimation) << "the same type is not applied twice";
    EXPECT_DOUBLE_EQ(n->colorSwap()->hue, 0.25) << "the lane colour is";

    auto gf = note(0, 0);
    gf->set_noteType(std::string("GF Sing"));
    EXPECT_TRUE(gf->gfNote);
}

TEST_F(NoteTest, SkinsAndTextures) {
    auto n = note(0, 0);
    EXPECT_TRUE(showsTexture(*n, "NOTE_assets")) << notetest::textureOf(*n);
    EXPECT_EQ(n->texture, "");
    EXPECT_NEAR(n->get_width(), n->frameWidth * 0.7, 1);

    // The same texture again does not reload (the scale would be reset).
    n->set_texture(std::string("NOTE_assets"));
    n->scale.set(2, 2);
    n->set_texture(std::string("NOTE_assets"));
    EXPECT_DOUBLE_EQ(n->scale.x(), 2);
    ASSERT_TRUE(rt::setProperty(n.get(), "texture", rt::Dynamic(std::string("HURTNOTE_assets"))));
    EXPECT_TRUE(showsTexture(*n, "HURTNOTE_assets"));
    EXPECT_NEAR(n->scale.x(), 0.7, 0.01);
    EXPECT_EQ(playing(*n), "purpleScroll") << "the playing animation comes back";

    PlayState::SONG->arrowSkin = std::string("");
    auto fresh = note(0, 0);
    EXPECT_TRUE(showsTexture(*fresh, "NOTE_assets")) << notetest::textureOf(*fresh);
    PlayState::SONG->arrowSkin = std::string("HURTNOTE_assets");
    EXPECT_TRUE(showsTexture(*note(0, 0), "HURTNOTE_assets"));

    auto editor = rt::make<Note>(0, 2, nullptr, false, true);
    EXPECT_DOUBLE_EQ(editor->get_width(), 40);
    EXPECT_DOUBLE_EQ(editor->get_height(), 40);
}

// Notes of one skin look up their clips' frames once, yet each note owns
// its clips (and, once asked by name, their frame lists); frames renamed in
// the shared atlas send the next note to look again.
TEST_F(NoteTest, ClipsOfOneSkinAreFoundOnceButOwnedPerNote) {
    auto a = note(0, 0, nullptr, true), b = note(0, 0, nullptr, true);
    for (const char* name : {"purpleScroll", "redhold", "greenholdend"}) {
        PxAnimation* clipA = a->animation->getByName(name);
        PxAnimation* clipB = b->animation->getByName(name);
        ASSERT_TRUE(clipA && clipB) << name;
        EXPECT_NE(clipA, clipB);
        const rt::Dynamic framesA = rt::getProperty(clipA, "frames"), framesB = rt::getProperty(clipB, "frames");
        EXPECT_NE(framesA.asObject(), framesB.asObject()) << name;
        EXPECT_EQ(framesA.toString(), framesB.toString()) << name;
    }
    b->animation->append("purpleScroll", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{0}));
    EXPECT_EQ(a->animation->getByName("purpleScroll")->get_numFrames() + 1,
              b->animation->getByName("purpleScroll")->get_numFrames());

    ASSERT_EQ(a->frames, b->frames) << "one atlas for the skin";
    auto renamed = renamePurpleFrames(*a->frames);
    ASSERT_FALSE(renamed.empty());
    auto c = note(0, 0);
    EXPECT_EQ(c->animation->getByName("purpleScroll"), nullptr);
    EXPECT_NE(c->animation->getByName("redScroll"), nullptr);
    for (auto& [frame, name] : renamed) frame->name = name;
    EXPECT_NE(note(0, 0)->animation->getByName("purpleScroll"), nullptr);
}

// Notes of a skin draw their clips' frames from one kept list: a script
// changing one note's list, by name as scripts reach it, changes no other
// note's, built before or after.
TEST_F(NoteTest, AScriptsChangeToOneNotesClipFramesReachesNoOtherNote) {
    Note::RememberSkins skins;
    auto a = note(0, 0, nullptr, true), b = note(0, 1, nullptr, true);
    const int32_t count = b->animation->getByName("redhold")->get_numFrames();
    rt::Object* animation = rt::getProperty(a.get(), "animation").asObject();
    ASSERT_NE(animation, nullptr);
    const rt::Dynamic name[] = {rt::Dynamic("redhold")};
    rt::Dynamic frames = rt::getProperty(rt::callMethod(animation, "getByName", name).asObject(), "frames");
    ASSERT_TRUE(frames.isArray());
    frames.asArray()->push(rt::Dynamic(0));
    frames.asArray()->set(0, rt::Dynamic(1));
    EXPECT_EQ(a->animation->getByName("redhold")->get_numFrames(), count + 1);
    EXPECT_EQ(b->animation->getByName("redhold")->get_numFrames(), count);
    auto c = note(0, 3, nullptr, true);
    EXPECT_EQ(c->animation->getByName("redhold")->get_numFrames(), count);
    EXPECT_EQ(c->animation->getByName("redhold")->frames->toString(),
              b->animation->getByName("redhold")->frames->toString());
    EXPECT_NE(c->animation->getByName("redhold")->frames->toString(), frames.toString());
}

// A chart's notes check a skin's frames once while the notes are built; once
// the building is over, a renamed frame is seen again.
TEST_F(NoteTest, SkinFramesAreTrustedOnlyWhileNotesAreBuilt) {
    rt::Ref<Note> first;
    {
        Note::RememberSkins skins;
        first = note(0, 0);
        EXPECT_NE(note(0, 0)->animation->getByName("purpleScroll"), nullptr);
    }
    auto renamed = renamePurpleFrames(*first->frames);
    ASSERT_FALSE(renamed.empty());
    EXPECT_EQ(note(0, 0)->animation->getByName("purpleScroll"), nullptr);
    for (auto& [frame, name] : renamed) frame->name = name;
}

// A note's colour shader is made when it is first asked for; it is still
// the note's own, the one its colour swap holds, with the values set before
// it was made, and a shader a script put in its place stays. Until asked
// for, a note draws with a shared shader of its swap's values.
TEST_F(NoteTest, TheColourShaderIsMadeWhenFirstNeeded) {
    notetest::setLaneHSV(2, 90, 50, -20);
    auto uTimeOf = [](const rt::Dynamic& shader) {
        auto* s = dynamic_cast<ColorSwapShader*>(shader.asObject());
        return s && s->uTime && s->uTime->value ? *s->uTime->value : std::vector<double>{};
    };
    const std::vector<double> lane = {0.25, 0.5, -0.2};
    const DefaultCameras view({rt::make<PxCamera>(0, 0, 1280, 720)});

    auto a = note(0, 2), b = note(0, 2);
    a->set_noteType(std::nullopt);
    b->set_noteType(std::nullopt);
    const rt::Dynamic shaderA = rt::getProperty(a.get(), "shader");
    ASSERT_TRUE(shaderA.asObject());
    EXPECT_EQ(shaderA.asObject(), rt::getProperty(rt::getProperty(a.get(), "colorSwap"), "shader").asObject());
    EXPECT_EQ(rt::getField(rt::Dynamic(a), "shader").asObject(), shaderA.asObject());
    EXPECT_EQ(uTimeOf(shaderA), lane);
    a->colorSwap()->set_hue(0.5);
    EXPECT_EQ(uTimeOf(shaderA), (std::vector<double>{0.5, 0.5, -0.2})) << "later values reach the made shader";

    // Drawn without being asked: a stock shader of the lane's values, not
    // a's, and the one every such note draws with, following the swap's
    // values; asked for by name, it is the note's own, its swap's.
    b->set_y(100);
    b->draw();
    ASSERT_TRUE(b->shader);
    EXPECT_NE(b->shader.get(), shaderA.asObject());
    EXPECT_EQ(uTimeOf(rt::Dynamic(b->shader)), lane);
    auto twin = note(0, 2);
    twin->set_noteType(std::nullopt);
    twin->set_y(100);
    twin->draw();
    EXPECT_EQ(twin->shader.get(), b->shader.get()) << "equal values, one shader";
    b->colorSwap()->set_brightness(0.3);
    b->draw();
    EXPECT_EQ(uTimeOf(rt::Dynamic(b->shader)), (std::vector<double>{0.25, 0.5, 0.3})) << "a value set after a draw";
    EXPECT_EQ(uTimeOf(rt::Dynamic(twin->shader)), lane) << "the other note keeps its values";
    const PxGraphicsShader* drawn = b->shader.get();
    const rt::Dynamic shaderB = rt::getProperty(b.get(), "shader");
    ASSERT_TRUE(shaderB.asObject());
    EXPECT_NE(shaderB.asObject(), drawn);
    EXPECT_EQ(shaderB.asObject(), b->colorSwap()->shaderNow().get());
    EXPECT_EQ(uTimeOf(shaderB), (std::vector<double>{0.25, 0.5, 0.3}));
    b->draw();
    EXPECT_EQ(b->shader.get(), shaderB.asObject()) << "the own shader, once asked for, is drawn with";
    b->colorSwap()->set_hue(0);
    EXPECT_EQ(uTimeOf(rt::Dynamic(b->shader)), (std::vector<double>{0, 0.5, 0.3}));
    EXPECT_EQ(uTimeOf(rt::Dynamic(twin->shader)), lane) << "b's own shader is no one else's";

    // Asked through the swap first, or the swap given another shader: the
    // note draws with the one its swap made for it.
    auto c = note(0, 2);
    auto other = rt::make<ColorSwapShader>();
    ASSERT_TRUE(rt::setProperty(rt::Dynamic(c->colorSwap()), "shader", rt::Dynamic(other)));
    c->set_y(100);
    c->draw();
    ASSERT_TRUE(c->shader);
    EXPECT_NE(c->shader.get(), other.get());
    EXPECT_EQ(c->colorSwap()->shader.get(), other.get());

    // A script's own choice, null included, survives the first draw.
    for (const rt::Dynamic& choice : {rt::Dynamic(), rt::Dynamic(rt::make<PxGraphicsShader>())}) {
        auto d = note(0, 2);
        ASSERT_TRUE(rt::setProperty(rt::Dynamic(d), "shader", choice));
        d->set_y(100);
        d->draw();
        EXPECT_EQ(d->shader.get(), choice.asObject());
        EXPECT_EQ(rt::getProperty(d.get(), "shader").asObject(), choice.asObject());
    }
}

// A note every camera leaves out is not drawn, and is drawn as soon as
// anything brings its box into a view: moving, scaling or turning it, an
// offset, a scrolled camera, another camera; a scroll factor or a hidden
// camera keeps it out.
TEST_F(NoteTest, ANoteOffEveryCameraIsDrawnOnceAnythingBringsItIntoView) {
    auto near = rt::make<PxCamera>(0, 0, 1280, 720);
    auto far = rt::make<PxCamera>(0, 0, 1280, 720);
    far->scroll->set(0, 5000);
    struct Case {
        const char* what;
        std::function<void(Note&, PxCamera&)> change;
        bool drawn;
    };
    const Case cases[] = {
        {"moved on", [](Note& n, PxCamera&) { n.set_y(100); }, true},
        {"camera scrolled to it", [](Note&, PxCamera& c) { c.scroll->set(0, -2050); }, true},
        {"scroll factor 0 under that scroll",
         [](Note& n, PxCamera& c) {
             c.scroll->set(0, -2050);
             n.scrollFactor.set(0, 0);
         },
         false},
        {"offset into view", [](Note& n, PxCamera&) { n.offset.set_y(-2100); }, true},
        {"scaled from just above",
         [](Note& n, PxCamera&) {
             n.set_y(-n.frameHeight * n.scale.y() - 40);
             n.scale.set_y(n.scale.y() * 4);
         },
         true},
        {"turned from just left",
         [](Note& n, PxCamera&) {
             n.scale.set(n.scale.x() * 0.25, n.scale.y() * 4);
             n.set_y(300);
             auto box = n.getScreenBounds();
             n.set_x(n.x - (box->x + box->width) - 1);
             n.set_angle(90);
         },
         true},
        {"hidden camera", [](Note& n, PxCamera& c) {
             n.set_y(100);
             c.visible = false;
         },
         false},
    };
    auto quadsOn = [](PxCamera& camera) {
        return camera._headTiles ? camera._headTiles->rects.size() / 4 : size_t(0);
    };
    for (const Case& c : cases) {
        for (bool second : {false, true}) {
            const DefaultCameras view = second ? DefaultCameras({far, near}) : DefaultCameras({near});
            near->scroll->set(0, 0);
            near->visible = true;
            auto n = note(0, 1);
            near->clearDrawStack();
            n->draw();
            EXPECT_EQ(quadsOn(*near), 0u) << c.what << ": far above the screen";
            EXPECT_FALSE(n->shader) << c.what << ": an undrawn note picks no shader";
            c.change(*n, *near);
            n->draw();
            EXPECT_EQ(quadsOn(*near), c.drawn ? 1u : 0u) << c.what << (second ? ", behind another camera" : "");
            EXPECT_EQ(quadsOn(*far), 0u) << c.what;
        }
    }
}

TEST_F(NoteTest, PixelSkins) {
    PlayState::isPixelStage = true;
    auto head = note(0, 1);
    EXPECT_TRUE(showsTexture(*head, "pixelUI/NOTE_assets")) << notetest::textureOf(*head);
    EXPECT_FALSE(head->antialiasing);
    EXPECT_DOUBLE_EQ(head->get_width(), head->frameWidth * PlayState::daPixelZoom);
    EXPECT_EQ(head->animation->frameIndex, 5);

    auto piece = note(0, 1, head, true);
    EXPECT_TRUE(showsTexture(*piece, "pixelUI/NOTE_assetsENDS")) << notetest::textureOf(*piece);
    EXPECT_DOUBLE_EQ(piece->originalHeightForCalcs, 6);
    EXPECT_EQ(piece->animation->frameIndex, 5);
}

// The texts and numbers only a hit, the editor or a script reaches live in
// a record a note makes when first asked for. By name they read their
// initial values before, each write lands in the one field it names, and a
// state copy of a note carries the record as its own.
TEST_F(NoteTest, TheHitRecordReadsAsFieldsBeforeAndAfterItIsMade) {
    struct Field {
        const char* name;
        rt::Dynamic initial, written;
    };
    const Field fields[] = {
        {"eventName", rt::Dynamic(std::string()), rt::Dynamic(std::string("Hey!"))},
        {"eventVal1", rt::Dynamic(std::string()), rt::Dynamic(std::string("1.5"))},
        {"eventVal2", rt::Dynamic(std::string()), rt::Dynamic(std::string("x"))},
        {"eventLength", rt::Dynamic(0), rt::Dynamic(3)},
        {"noteSplashHue", rt::Dynamic(0.0), rt::Dynamic(0.25)},
        {"noteSplashSat", rt::Dynamic(0.0), rt::Dynamic(-0.5)},
        {"noteSplashBrt", rt::Dynamic(0.0), rt::Dynamic(0.125)},
        {"hitHealth", rt::Dynamic(0.023), rt::Dynamic(0.5)},
        {"missHealth", rt::Dynamic(0.0475), rt::Dynamic(0.75)},
        {"rating", rt::Dynamic(std::string("unknown")), rt::Dynamic(std::string("sick"))},
        {"ratingMod", rt::Dynamic(0.0), rt::Dynamic(0.7)},
        {"lastNoteOffsetXForPixelAutoAdjusting", rt::Dynamic(0.0), rt::Dynamic(12.5)},
        {"lastNoteScaleToo", rt::Dynamic(1.0), rt::Dynamic(2.0)},
    };
    auto same = [](const rt::Dynamic& a, const rt::Dynamic& b) { return a.toString() == b.toString(); };
    for (const Field& written : fields) {
        auto n = note(0, 1);
        for (const Field& f : fields) {
            EXPECT_TRUE(same(rt::getField(n.get(), f.name), f.initial)) << f.name;
            EXPECT_TRUE(same(rt::getProperty(n.get(), f.name), f.initial)) << f.name;
        }
        EXPECT_FALSE(n->hasHitRecord()) << "reads make no record";

        ASSERT_TRUE(rt::setProperty(n.get(), written.name, written.written)) << written.name;
        auto copy = rt::make<Note>(*n, PxBasic::StateCopy{}, true);
        for (const Note* holder : {n.get(), copy.get()})
            for (const Field& f : fields)
                EXPECT_TRUE(same(rt::getField(const_cast<Note*>(holder), f.name),
                                 &f == &written ? f.written : f.initial))
                    << written.name << " written, " << f.name << " read";
        // The copy's record is its own.
        ASSERT_TRUE(rt::setField(copy.get(), written.name, written.initial));
        EXPECT_TRUE(same(rt::getField(n.get(), written.name), written.written)) << written.name;
        EXPECT_TRUE(same(rt::getField(copy.get(), written.name), written.initial)) << written.name;
    }

    // A chart's notes of lanes without a colour shift make none; a shift
    // of any other bits, a negative zero too, is kept as it was.
    notetest::setLaneHSV(2, -0.0, 0, 0);
    Note::RememberSkins skins;
    for (int i = 0; i < 3; ++i) {
        auto plain = Note::make(i * 100.0, 1, nullptr);
        plain->applyNoteType(Note::Text());
        EXPECT_FALSE(plain->hasHitRecord()) << i;
        EXPECT_EQ(rt::getField(plain.get(), "noteSplashHue").asFloat(), 0.0);
        auto shifted = Note::make(i * 100.0, 2, nullptr);
        shifted->applyNoteType(Note::Text());
        EXPECT_TRUE(std::signbit(shifted->hitValues().noteSplashHue)) << i;
        EXPECT_TRUE(std::signbit(rt::getField(shifted.get(), "noteSplashHue").asFloat())) << i;
    }
}

// Event rows carry a negative lane: such a note has no colour shift, and
// giving it a type must neither touch one nor index the colour table.
TEST_F(NoteTest, NegativeLaneHasNoColours) {
    auto event = note(0, -1);
    EXPECT_FALSE(event->colorSwap());
    event->set_noteType(std::string("Hurt Note"));
    EXPECT_EQ(event->noteType, std::nullopt);
    EXPECT_FALSE(event->ignoreNote);
    EXPECT_DOUBLE_EQ(event->hitValues().noteSplashHue, 0);
}

// The charts' default splash skin is "": a note must not hand that on as a
// texture, which would name no atlas.
TEST_F(NoteTest, EmptySplashSkinMeansTheDefault) {
    PlayState::SONG->splashSkin = std::string("");
    auto n = note(0, 0);
    n->set_noteType(std::string(""));
    EXPECT_EQ(n->noteSplashTexture, std::nullopt);
    PlayState::SONG->splashSkin = std::string("mySplashes");
    n->set_noteType(std::string(""));
    EXPECT_EQ(n->noteSplashTexture, "mySplashes");
}

// A chart's notes each hold the one before: letting go of the last must
// not release the chain one destructor inside the next. The chain is let go
// on a thread with a small stack, where that recursion would overflow; a
// note something else still holds keeps its part of the chain.
TEST_F(NoteTest, ALongChainIsReleasedOneNoteAtATime) {
    constexpr int kLength = 20000;
    struct Chain {
        rt::Ref<Note> last;
    } chain;
    rt::Ref<Note> kept;
    for (int i = 0; i < kLength; ++i) {
        // Lane -1 (an event row) skips the skin: only the links matter here.
        chain.last = rt::make<Note>(i, -1, chain.last);
        if (i == 100) kept = chain.last;
    }
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
    pthread_t thread;
    auto release = [](void* arg) -> void* {
        static_cast<Chain*>(arg)->last = nullptr;
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, release, &chain), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);
    EXPECT_FALSE(chain.last);

    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->refCount(), 1);
    int before = 0;
    for (Note* n = kept.get(); n->get_prevNote() != n; n = n->get_prevNote()) {
        EXPECT_EQ(n->get_prevNote()->strumTime, n->strumTime - 1);
        ++before;
    }
    EXPECT_EQ(before, 100);
}

} // namespace
