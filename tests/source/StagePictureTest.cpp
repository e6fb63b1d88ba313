// The default songs' stages as a player sees them: at the camera's start
// and with it on each singer, the backdrop fills the whole view and every
// character stands on the floor, clear of the receptors and the health bar.
#include "PictureChecks.h"
#include "PlayPicture.h"
#include "ScriptTestHost.h"

#include "pixie/PxCamera.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "platform/bitmap/BitmapData.h"
#include "source/BGSprite.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/HealthIcon.h"
#include "source/Note.h"
#include "source/Conductor.h"
#include "source/Song.h"
#include "tools/content/DefaultSongs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using playtest::PlayWorld;
using StagePicture = playtest::PlayPictureTest;

// Where a point of the world with scroll factor `factor` lands on the
// game camera's screen, one axis (the view is magnified about its centre).
double onScreen(double world, double factor, double scroll, double zoom, double half) {
    return (world - scroll * factor - half) * zoom + half;
}

// The first row of a sprite's current frame that shows anything (frames
// are cut untrimmed, so a row of the region is a row of the frame).
int drawnTop(PxSprite& sprite) {
    const PxFrame& f = *sprite.frame;
    const platform::BitmapData& bitmap = *f.get_parent()->bitmap;
    for (int y = 0; y < int(f.frame->height); ++y)
        for (int x = 0; x < int(f.frame->width); ++x)
            if (bitmap.getPixel32(int(f.frame->x) + x, int(f.frame->y) + y) >> 24) return y;
    return int(f.frame->height);
}

TEST_F(StagePicture, EachDefaultStageFillsTheViewWithItsCharactersOnTheFloor) {
    // One song per stage the default songs use.
    std::set<std::string> stages;
    for (const content::DefaultSong& song : content::kDefaultSongs) {
        rt::Ref<Song> chart = Song::loadFromJson(song.key, song.key);
        ASSERT_TRUE(chart) << song.key;
        const std::string stage = chart->stage.value_or("stage");
        if (!stages.insert(stage).second) continue;
        SCOPED_TRACE(stage);
        PlayState::SONG = chart;
        rt::Ref<PlayState> s = world.play(playtest::ScriptTestHost::holdCountdown);
        ASSERT_TRUE(s->dad && s->boyfriend && s->gf);
        // The game camera alone: the HUD is judged by where its pieces sit.
        s->camHUD->set_visible(false);
        s->camOther->set_visible(false);
        const std::vector<BGSprite*> props = [&] {
            std::vector<BGSprite*> out;
            for (int32_t i = 0; i < s->members->length(); ++i)
                if (auto* p = dynamic_cast<BGSprite*>(s->members->at(i))) out.push_back(p);
            return out;
        }();

        // Where set-up put the camera, before it heads for the first singer.
        const double startX = s->camFollowPos->x, startY = s->camFollowPos->y;
        const struct {
            const char* name;
            int aim; // 0: the start point, 1: the opponent, 2: the player
        } views[] = {{"start", 0}, {"opponent", 1}, {"player", 2}};
        for (const auto& view : views) {
            SCOPED_TRACE(view.name);
            double x = startX, y = startY;
            if (view.aim) {
                s->moveCamera(view.aim == 1);
                x = s->camFollow->x(), y = s->camFollow->y();
            }
            s->snapCamFollowToPos(x, y);
            // The tutorial's zoom pulse is the one zoom change of the default
            // songs that shows more than the stage's zoom: its elastic ease
            // first swings below where it starts.
            if (s->cameraTwn) {
                s->cameraTwn->cancel();
                s->cameraTwn = nullptr;
            }
            double dip = 0;
            for (int i = 0; i <= 1000; ++i) dip = std::min(dip, PxEase::elasticInOut(i / 1000.0));
            for (double zoom : {s->defaultCamZoom + (1.3 - s->defaultCamZoom) * dip, s->defaultCamZoom}) {
                s->camGame->zoom = zoom;
                world.frame(17);
                const picturetest::Box black = picturetest::black(renderStage(*world.stage));
                EXPECT_EQ(black.count, 0) << "uncovered at zoom " << zoom << ": " << black;
            }
            pixietest::saveScreenshot(renderStage(*world.stage), "stage_" + stage + "_" + view.name + ".png");

            PxCamera& cam = *s->camGame;
            if (stage == "stage") {
                BGSprite* floorProp = nullptr;
                for (BGSprite* p : props)
                    if (p->graphic && p->graphic->key.find("stagefront") != std::string::npos) floorProp = p;
                ASSERT_TRUE(floorProp);
                BGSprite& floor = *floorProp;
                const double floorTop = onScreen(floor.y, floor.scrollFactor->y(), cam.scroll->y(), cam.zoom, 360);
                for (Character* c : {s->dad.get(), static_cast<Character*>(s->boyfriend.get()), s->gf.get()}) {
                    SCOPED_TRACE(c->curCharacter);
                    const double sy = c->scrollFactor->y();
                    const double feet = onScreen(c->y + c->frameHeight, sy, cam.scroll->y(), cam.zoom, 360);
                    const double top = onScreen(c->y + drawnTop(*c), sy, cam.scroll->y(), cam.zoom, 360);
                    EXPECT_GT(feet, floorTop + 10) << "stands on the floor, not before the wall";
                    EXPECT_LT(feet, s->iconP2->y) << "clear of the health icons";
                    EXPECT_GE(top, s->strumLine->y + Note::swagWidth) << "clear of the receptors";
                }
            }
        }
    }
    EXPECT_FALSE(stages.empty());
}

TEST_F(StagePicture, AJudgementFliesClearOfTheOpponentsIcon) {
    PlayState::SONG = PlayWorld::chart("Morning Lane", "stage");
    rt::Ref<PlayState> s = world.play(playtest::ScriptTestHost::holdCountdown);
    // Winning: the opponent's icon sits at the health bar's left end, where
    // the judgement is thrown.
    s->health = 2;
    Conductor::songPosition = 2000;
    auto hit = rt::make<Note>(2000, 0, nullptr);
    s->popUpScore(hit.get());
    PxSprite* word = nullptr;
    for (int32_t i = 0; i < s->members->length(); ++i)
        if (auto* p = dynamic_cast<PxSprite*>(s->members->at(i));
            p && p->graphic &&
            (p->graphic->key.find("sick") != std::string::npos || (p->frame && p->frame->name == "sick")))
            word = p;
    ASSERT_TRUE(word);
    // From the throw until it starts to fade (one beat), the icon bouncing
    // on the beat.
    for (int frame = 0; frame <= 30; frame += 10) {
        SCOPED_TRACE(frame);
        s->iconP2->scale->set(1.2, 1.2);
        world.frame(17);
        auto drawnBy = [&](PxSprite& piece) {
            world.game->draw();
            const std::vector<uint32_t> shown = renderStage(*world.stage);
            piece.set_visible(false);
            world.game->draw();
            const std::vector<uint32_t> without = renderStage(*world.stage);
            piece.set_visible(true);
            return picturetest::difference(shown, without);
        };
        const picturetest::Box w = drawnBy(*word), icon = drawnBy(*s->iconP2);
        if (frame == 10) {
            world.game->draw();
            pixietest::saveScreenshot(renderStage(*world.stage), "judgement.png");
        }
        ASSERT_GT(w.count, 0);
        ASSERT_GT(icon.count, 0);
        EXPECT_TRUE(w.right < icon.left || w.bottom < icon.top) << "judgement " << w << ", icon " << icon;
        for (int i = 0; i < 9; ++i) world.frame(17);
    }
}

} // namespace
