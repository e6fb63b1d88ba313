// One frame of gameplay, in the order the rest of the play screen relies on:
// scripts' update hook, built-in stage props, camera follow, the base state
// (step and beat hooks, members), HUD, pause and editor keys, the song clock,
// zoom return, the mod song's timeline, reset and death, spawning, input or
// bot play, the note pass, events, the post-update hook and screen effects.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxKeyManager.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "pixie/ui/PxBar.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/BGSprite.h"
#include "source/BackgroundDancer.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/Discord.h"
#include "source/HealthIcon.h"
#include "source/Highscore.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PauseSubState.h"
#include "source/Song.h"
#include "source/TambloLua.h"
#include "source/editors/CharacterEditorState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <typeinfo>
#include <iterator>
#include <vector>

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

rt::Ref<rt::Array> argsOf(double elapsed) {
    auto args = rt::make<rt::Array>();
    args->push(rt::Dynamic(elapsed));
    return args;
}

std::string animName(const PxSprite* sprite) {
    if (!sprite || !sprite->animation || !sprite->animation->get_curAnim()) return {};
    return sprite->animation->get_curAnim()->name;
}

bool animFinished(const PxSprite* sprite) {
    return sprite && sprite->animation && sprite->animation->get_curAnim() &&
           sprite->animation->get_curAnim()->finished;
}

// The sing pose nudges the camera a little toward where the singer points.
void directionalOffset(const std::string& anim, double& dx, double& dy) {
    auto is = [&](const char* pose) {
        const std::string p(pose);
        return anim == p || anim == p + "-alt" || anim == p + "miss";
    };
    if (is("singLEFT")) dx = -25;
    else if (is("singRIGHT")) dx = 25;
    else if (is("singUP")) dy = -25;
    else if (is("singDOWN")) dy = 25;
}

void tweenAlphaOut(const rt::Ref<BGSprite>& sprite, double duration) {
    if (!sprite) return;
    auto values = rt::make<rt::Anon>();
    values->set("alpha", rt::Dynamic(0));
    auto options = rt::make<rt::Anon>();
    options->set("ease", rt::Dynamic(rt::Callback<double(double)>(&PxEase::quadInOut).function()));
    PxTween::tween(rt::Dynamic(sprite), rt::Dynamic(values), duration, rt::Dynamic(options));
}

void setAlpha(const rt::Ref<BGSprite>& sprite, double alpha) {
    if (sprite) sprite->set_alpha(alpha);
}

void flashWhite(PxCamera* camera) {
    if (camera) camera->flash(0xFFFFFFFF, 1, {}, true);
}

// How far ahead of the note pass the memory is asked for the next notes:
// their first lines (which say whether a note is live) well ahead, the
// rest once those have had time to come.
constexpr int32_t kFirstLinesAhead = 16;
constexpr int32_t kNotesAhead = 8;

// The parts of a note the note pass reads and writes beyond its first
// line, as offsets from its start: position, turn and alpha, and the
// note's own timing, flags and copy settings (one block, from its timing
// to its last per-frame field, asked for at its start, middle and end:
// less than a line apart, so every line it lies on). Every note has the
// one layout, so the offsets are taken from the first note seen.
struct NotePassLines {
    std::array<uintptr_t, 6> offsets{};
    bool known = false;

    void learn(Note* note) {
        if (known) return;
        const auto base = reinterpret_cast<uintptr_t>(static_cast<PxBasic*>(note));
        auto at = [&](const void* field) { return reinterpret_cast<uintptr_t>(field) - base; };
        offsets = {at(&note->x), at(&note->angle), at(&note->alpha), at(&note->strumTime),
                   at(&note->prevNote), at(&note->originalHeightForCalcs)};
        known = true;
    }

    // Hints only: nothing is read, and an address is worked out as an
    // integer, so a member that is no note costs a wasted hint at most.
    [[gnu::always_inline]] void ask(const PxBasic* member) const noexcept {
        const auto base = reinterpret_cast<uintptr_t>(member);
        for (uintptr_t offset : offsets) __builtin_prefetch(reinterpret_cast<const void*>(base + offset), 1);
    }
};

// Every live note in turn, as forEachAlive visits them: each slot is read
// again after a note's step, which may add or take out notes or replace
// the list. The notes are separate objects that miss the cache one after
// another on a dense chart, so the lines the pass needs of the notes a few
// slots on are asked for while this one is worked on.
//
// The step is handed the note without a handle of the pass's own: a plain
// note's step holds one itself from the point where game code may run (a
// hit, a miss, its removal), and before that only writes its fields. Two
// count changes per note per frame were two writes to a line the pass
// otherwise only reads. Nearly every member is a plain note, known by its
// type alone (read beside its table of virtual functions, which its first
// line holds anyway) without a call or the general cast's walk; a member of
// another class is cast and held through its step as before.
template <class Step>
void forEachLiveNote(PxTypedGroup<Note>& group, Step&& step) {
    static NotePassLines lines;
    for (int32_t i = 0; i < group.length; ++i) {
        PxMemberList* list = group.members.get();
        if (!list) continue;
        if (PxBasic* far = list->at(i + kFirstLinesAhead)) __builtin_prefetch(far);
        if (lines.known)
            if (PxBasic* ahead = list->at(i + kNotesAhead)) lines.ask(ahead);
        PxBasic* member = list->at(i);
        if (!member || !member->exists || !member->alive) continue;
        if (typeid(*member) == typeid(Note)) [[likely]] {
            Note* note = static_cast<Note*>(member);
            if (!lines.known) {
                lines.learn(note);
                for (int32_t k = 1; k <= kNotesAhead; ++k)
                    if (PxBasic* ahead = list->at(i + k)) lines.ask(ahead);
            }
            step(note);
        } else if (Note* note = dynamic_cast<Note*>(member)) {
            const rt::Ref<PxBasic> keep(member);
            step(note);
        }
    }
}

} // namespace

// While the music plays, the frame's song time is the music's own position
// (read by this frame's sound update), not the sum of frame times: the sum
// keeps whatever the count-in overshot the start by (up to a frame) and
// any drift below the tracks' resync threshold.
void PlayState::followMusic() {
    if (paused) return;
    PxSound* track = PxG::sound ? PxG::sound->music.get() : nullptr;
    if (track && track->get_playing()) Conductor::songPosition = track->get_time() + Conductor::offset;
}

void PlayState::update(double elapsed) {
    callOnLuas("onUpdate", argsOf(elapsed));

    // Built-in stage props; a stage whose props are not there does nothing.
    if (curStage == "limo") {
        if (!ClientPrefs::lowQuality) {
            if (grpLimoParticles) {
                for (int32_t i = 0; i < grpLimoParticles->length; ++i) {
                    rt::Ref<BGSprite> spr(grpLimoParticles->member(i));
                    if (!spr || !animFinished(spr.get())) continue;
                    spr->kill();
                    grpLimoParticles->remove(spr.get(), true);
                    spr->destroy();
                    --i;
                }
            }
            updateLimoHenchmen(elapsed);
        }
    } else if (curStage == "mall") {
        if (heyTimer > 0) {
            heyTimer -= elapsed;
            if (heyTimer <= 0) {
                if (bottomBoppers) bottomBoppers->dance(true);
                heyTimer = 0;
            }
        }
    } else if (curStage == "philly") {
        if (trainMoving) {
            trainFrameTiming += elapsed;
            if (trainFrameTiming >= 1.0 / 24.0) {
                updateTrainPos();
                trainFrameTiming = 0;
            }
        }
        if (phillyCityLights)
            if (BGSprite* light = phillyCityLights->member(curLight))
                light->set_alpha(light->alpha - (Conductor::crochet / 1000) * PxG::elapsed * 1.5);
    } else if (curStage == "schoolEvil") {
        if (!ClientPrefs::lowQuality && bgGhouls && animFinished(bgGhouls.get())) bgGhouls->set_visible(false);
    }

    if (!inCutscene && camFollowPos && camFollow) {
        const double f = clamp01(elapsed * 2.4 * cameraSpeed);
        double dx = 0, dy = 0;
        if (useDirectionalCamera && focusedCharacter) directionalOffset(animName(focusedCharacter.get()), dx, dy);
        const double px = camFollowPos->x, py = camFollowPos->y;
        camFollowPos->setPosition(px + f * (camFollow->x() + dx - px), py + f * (camFollow->y() + dy - py));
        if (startingSong || endingSong) {
            boyfriendIdleTime = 0;
        } else if (boyfriend && animName(boyfriend.get()).starts_with("idle")) {
            boyfriendIdleTime += elapsed;
            if (boyfriendIdleTime >= 0.15) boyfriendIdled = true;
        } else {
            boyfriendIdleTime = 0;
        }
    }

    MusicBeatState::update(elapsed);

    if (scoreTxt) {
        // Written into one kept buffer, appended piece by piece: the line
        // is made every frame, and a chain of + made and grew a string for
        // each piece past the first few characters.
        static std::string text;
        text.clear();
        text += "Score: ";
        text += rt::numberToString(songScore);
        text += " | Misses: ";
        text += rt::numberToString(songMisses);
        text += " | Rating: ";
        text += ratingName;
        if (ratingName != "?") {
            text += " (";
            text += rt::numberToString(Highscore::floorDecimal(ratingPercent * 100, 2));
            text += "%) - ";
            text += ratingFC.value_or("null");
        }
        scoreTxt->set_text(text);
    }

    if (botplayTxt && botplayTxt->visible) {
        botplaySine += 180 * elapsed;
        botplayTxt->set_alpha(1 - std::sin(std::numbers::pi * botplaySine / 180));
    }

    rt::Ref<Controls> controls = get_controls();
    if (controls && controls->get_PAUSE() && startedCountdown && canPause) {
        const rt::Dynamic ret = callOnLuas("onPause", rt::make<rt::Array>());
        if (!(ret.isNumber() && ret.asFloat() == TambloLua::Function_Stop)) {
            persistentUpdate = false;
            persistentDraw = true;
            paused = true;
            if (PxG::sound && PxG::sound->music) {
                PxG::sound->music->pause();
                if (vocals) vocals->pause();
            }
            double px = 0, py = 0;
            if (boyfriend) {
                rt::Ref<PxPoint> at = boyfriend->getScreenPosition();
                px = at->x();
                py = at->y();
                at->put();
            }
            openSubState(rt::make<PauseSubState>(px, py));
            DiscordClient::changePresence(detailsPausedText, SONG ? SONG->song + " (" + storyDifficultyText + ")" : "",
                                          iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt,
                                          std::nullopt, std::nullopt, curDiscordPortrait);
        }
    }

    const bool editorKeysLive = !endingSong && !inCutscene && PxG::keys;
    if (editorKeysLive && PxG::keys->anyJustPressed(debugKeysChart)) openChartEditor();

    const double shrink = clamp01(1 - elapsed * 9);
    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon) continue;
        const double s = 1 + shrink * (icon->scale.x() - 1);
        icon->scale.set(s, s);
        icon->updateHitbox();
    }
    if (healthBar && iconP1 && iconP2) {
        const double q = PxMath::remapToRange(healthBar->get_percent(), 0, 100, 100, 0) * 0.01;
        const double at = healthBar->x + healthBar->get_width() * q;
        iconP1->set_x(at + (150 * iconP1->scale.x() - 150) / 2 - 26);
        iconP2->set_x(at - (150 * iconP2->scale.x()) / 2 - 52);
    }

    if (health > 2) health = 2;

    if (healthBar) {
        const double percent = healthBar->get_percent();
        auto face = [](HealthIcon* icon, bool losing) {
            if (icon && icon->animation && icon->animation->get_curAnim())
                icon->animation->get_curAnim()->set_curFrame(losing ? 1 : 0);
        };
        face(iconP1.get(), percent < 20);
        face(iconP2.get(), percent > 80);
    }

    if (editorKeysLive && PxG::keys->anyJustPressed(debugKeysCharacter)) {
        persistentUpdate = false;
        paused = true;
        cancelMusicFadeTween();
        MusicBeatState::switchState(rt::make<CharacterEditorState>(SONG ? SONG->player2 : std::string(), true));
    }

    if (startingSong) {
        if (startedCountdown) {
            Conductor::songPosition += PxG::elapsed * 1000;
            if (Conductor::songPosition >= 0) {
                startSong();
                followMusic();
            }
        }
    } else {
        Conductor::songPosition += PxG::elapsed * 1000;
        followMusic();
        if (!paused) {
            const int ticks = PxG::game ? PxG::game->ticks : 0;
            songTime += ticks - previousFrameTime;
            previousFrameTime = ticks;
            if (Conductor::songPosition != Conductor::lastSongPos) {
                songTime = (songTime + Conductor::songPosition) / 2;
                Conductor::lastSongPos = Conductor::songPosition;
            }
            if (updateTime) {
                const double t = std::max(0.0, Conductor::songPosition - ClientPrefs::noteOffset);
                songPercent = t / songLength;
                double seconds = ClientPrefs::timeBarType == "Time Elapsed" ? t : songLength - t;
                seconds = std::floor(seconds / 1000);
                if (seconds < 0) seconds = 0;
                if (ClientPrefs::timeBarType != "Song Name" && timeTxt)
                    timeTxt->set_text(PxStringUtil::formatTime(seconds, false));
            }
        }
    }

    if (camZooming) {
        const double f = clamp01(1 - elapsed * 3.125);
        if (PxG::camera) PxG::camera->set_zoom(defaultCamZoom + f * (PxG::camera->zoom - defaultCamZoom));
        if (camHUD) camHUD->set_zoom(1 + f * (camHUD->zoom - 1));
    }

    if (rt::toLower(curSong) == "zenlofty") zenloftyTimeline();

    if (!ClientPrefs::noReset && controls && controls->get_RESET() && !inCutscene && !endingSong) {
        health = 0;
        PX_TRACE("RESET = True");
    }
    doDeathCheck();

    // Read past the queue's open gap (see NoteQueue): the front is the first
    // note still to come.
    const rt::Array* waiting = unspawnNotes.open();
    const size_t front = unspawnNotes.gap();
    if (waiting && front < waiting->items.size() && waiting->items[front].asObject()) {
        const double window = songSpeed < 1 ? 3000 / speedDivisor(songSpeed) : 3000;
        if (notes->_memberAdded) {
            // A listener may look at either list as each note moves.
            while (!unspawnNotes->items.empty()) {
                rt::Ref<Note> next(dynamic_cast<Note*>(unspawnNotes->items.front().asObject()));
                if (!next || next->strumTime - Conductor::songPosition >= window) break;
                notes->insert(0, next.get());
                unspawnNotes->items.erase(unspawnNotes->items.begin());
            }
        } else {
            // All notes due now move at once: a chart with thousands at one
            // instant costs one shift of the live list, not one per note. The
            // live list gets them newest first, as one insert at a time did.
            // No listener: nothing runs until both lists are done, so the
            // queue keeps the notes alive while the live list takes them;
            // then they join the queue's gap, which stays open until the
            // queue is next read.
            const std::vector<rt::Dynamic>& queue = waiting->items;
            static std::vector<PxBasic*> due;
            due.clear();
            for (size_t i = front; i < queue.size(); ++i) {
                Note* next = dynamic_cast<Note*>(queue[i].asObject());
                if (!next || next->strumTime - Conductor::songPosition >= window) break;
                due.push_back(next);
            }
            if (!due.empty()) {
                notes->insertAllAtFront(due);
                unspawnNotes.widenGap(due.size());
            }
        }
    }

    if (generatedMusic) {
        if (!inCutscene) {
            if (!cpuControlled) {
                keyShit();
            } else if (boyfriend) {
                const std::string anim = animName(boyfriend.get());
                if (boyfriend->holdTimer > Conductor::stepCrochet * 0.001 * boyfriend->singDuration &&
                    anim.starts_with("sing") && !anim.ends_with("miss"))
                    boyfriend->dance();
            }
        }
        const double beatLength = (60 / (SONG ? SONG->bpm : 100)) * 1000;
        if (rt::Ref<PxTypedGroup<Note>> live = notes)
            forEachLiveNote(*live, [&](Note* note) { updateNote(note, beatLength); });
    }

    checkEventNote();

    if (camFollowPos) {
        setOnLuas("cameraX", rt::Dynamic(camFollowPos->x));
        setOnLuas("cameraY", rt::Dynamic(camFollowPos->y));
    }
    setOnLuas("botPlay", rt::Dynamic(cpuControlled));
    callOnLuas("onUpdatePost", argsOf(elapsed));

    for (size_t i = 0; i < shaderUpdates->items.size(); ++i) {
        const rt::Dynamic fn = shaderUpdates->items[i];
        if (rt::Function* update = fn.asFunction()) (*update)(rt::Dynamic(elapsed));
    }
}

void PlayState::updateLimoHenchmen(double elapsed) {
    auto dancerAt = [this](int32_t i) -> BackgroundDancer* {
        return grpLimoDancers ? grpLimoDancers->member(i) : nullptr;
    };
    const int32_t dancers = grpLimoDancers ? grpLimoDancers->length : 0;
    switch (limoKillingState) {
    case 1: {
        if (!limoMetalPole || !limoLight) break;
        limoMetalPole->set_x(limoMetalPole->x + 5000 * elapsed);
        limoLight->set_x(limoMetalPole->x - 180);
        if (limoCorpse) limoCorpse->set_x(limoLight->x - 50);
        if (limoCorpseTwo) limoCorpseTwo->set_x(limoLight->x + 35);
        for (int32_t i = 0; i < dancers; ++i) {
            BackgroundDancer* dancer = dancerAt(i);
            if (!dancer || !(dancer->x < PxG::width * 1.5 && limoLight->x > 370.0 * i + 130)) continue;
            if (i == 1 && limoCorpse) limoCorpse->set_visible(true);
            if (i == 2 && limoCorpseTwo) limoCorpseTwo->set_visible(true);
            if ((i == 0 || i == 3) && grpLimoParticles) {
                if (i == 0 && PxG::sound)
                    if (auto sound = Paths::sound("dancerdeath")) PxG::sound->play(rt::Dynamic(sound.get()), 0.5);
                const std::string d = i == 3 ? " 2 " : " ";
                auto gore = [&](const char* image, double x, double y, const std::string& anim) {
                    auto particle = rt::make<BGSprite>(std::string(image), x, y, 0.4, 0.4,
                                                       std::vector<std::string>{anim}, false);
                    grpLimoParticles->add(particle.get());
                    return particle;
                };
                gore("gore/noooooo", dancer->x + 200, dancer->y, "hench leg spin" + d + "PINK");
                gore("gore/noooooo", dancer->x + 160, dancer->y + 200, "hench arm spin" + d + "PINK");
                gore("gore/noooooo", dancer->x, dancer->y + 50, "hench head spin" + d + "PINK");
                auto blood = gore("gore/stupidBlood", dancer->x - 110, dancer->y + 20, "blood");
                blood->set_flipX(true);
                blood->set_angle(-57.5);
            }
            dancer->set_x(dancer->x + PxG::width * 2);
        }
        if (limoMetalPole->x > PxG::width * 2) {
            resetLimoKill();
            limoSpeed = 800;
            limoKillingState = 2;
        }
        break;
    }
    case 2:
        if (!bgLimo) break;
        limoSpeed -= 4000 * elapsed;
        bgLimo->set_x(bgLimo->x - limoSpeed * elapsed);
        if (bgLimo->x > PxG::width * 1.5) {
            limoSpeed = 3000;
            limoKillingState = 3;
        }
        break;
    case 3:
        if (!bgLimo) break;
        limoSpeed = std::max(limoSpeed - 2000 * elapsed, 1000.0);
        bgLimo->set_x(bgLimo->x - limoSpeed * elapsed);
        if (bgLimo->x < -275) {
            limoKillingState = 4;
            limoSpeed = 800;
        }
        break;
    case 4:
        if (!bgLimo) break;
        bgLimo->set_x(bgLimo->x + (-150 - bgLimo->x) * clamp01(elapsed * 9));
        if (std::floor(bgLimo->x + 0.5) == -150) {
            bgLimo->set_x(-150);
            limoKillingState = 0;
        }
        break;
    default:
        break;
    }
    if (limoKillingState > 2 && bgLimo)
        for (int32_t i = 0; i < dancers; ++i)
            if (BackgroundDancer* dancer = dancerAt(i)) dancer->set_x(370.0 * i + bgLimo->x + 280);
}

void PlayState::zenloftyTimeline() {
    addCharacterToList("vuvidid-dark", 0);
    addCharacterToList("2011-dark", 1);
    const rt::Ref<BGSprite> light[] = {zenloftyBG, zenloftyBT, zenloftyGround, zenloftyFG};
    switch (curStep) {
    case 384:
        for (const auto& layer : light) tweenAlphaOut(layer, 1.2);
        defaultCamZoom = 0.9;
        break;
    case 640:
        defaultCamZoom = 0.9;
        tweenAlphaOut(zenloftyRetroBG, 1);
        break;
    case 656:
        for (const auto& layer : light) setAlpha(layer, 1);
        break;
    case 784: defaultCamZoom = 0.55; break;
    case 832: defaultCamZoom = 0.9; break;
    case 848: defaultCamZoom = 0.5; break;
    case 1024: defaultCamZoom = 0.6; break;
    case 1040: defaultCamZoom = 0.47; break;
    case 1152: {
        tweenAlphaOut(zenloftyBG, 1.4);
        tweenAlphaOut(zenloftyBT, 1.65);
        tweenAlphaOut(zenloftyGround, 1.8);
        tweenAlphaOut(zenloftyFG, 2);
        if (camGame) {
            auto values = rt::make<rt::Anon>();
            values->set("zoom", rt::Dynamic(0.9));
            auto options = rt::make<rt::Anon>();
            options->set("ease", rt::Dynamic(rt::Callback<double(double)>(&PxEase::cubeOut).function()));
            PxTween::tween(rt::Dynamic(camGame), rt::Dynamic(values), 2.5, rt::Dynamic(options));
        }
        break;
    }
    case 1184: {
        const rt::Ref<BGSprite> dark[] = {zenloftyGroundEvil, zenloftyBGevil, zenloftyCave, zenloftyTop1,
                                          zenloftyTop2};
        if (zenloftyBG)
            for (const auto& layer : dark)
                if (layer) layer->scale.set(zenloftyBG->scale.x() * 1.2, zenloftyBG->scale.y() * 1.2);
        triggerEventNote("Change Character", "0", "vuvidid-dark");
        triggerEventNote("Change Character", "1", "2011-dark");
        for (const auto& layer : light)
            if (layer) remove(layer.get(), true);
        defaultCamZoom = 0.4;
        for (const auto& layer : {zenloftyBGevil, zenloftyCave, zenloftyTop1, zenloftyTop2, zenloftyGroundEvil})
            if (layer) layer->set_visible(true);
        flashWhite(camGame.get());
        break;
    }
    case 1424: defaultCamZoom = 0.7; break;
    case 1440: defaultCamZoom = 0.4; break;
    case 1696: defaultCamZoom = 0.6; break;
    case 1760: defaultCamZoom = 0.7; break;
    case 1824: defaultCamZoom = 0.8; break;
    case 1888: defaultCamZoom = 0.9; break;
    case 1948: defaultCamZoom = 0.7; break;
    case 1952:
    case 2016: defaultCamZoom = 0.4; break;
    case 2008:
    case 2072: defaultCamZoom = 0.45; break;
    case 2010:
    case 2074: defaultCamZoom = 0.5; break;
    case 2012:
    case 2076: defaultCamZoom = 0.55; break;
    case 2078: defaultCamZoom = 0.6; break;
    case 2100: {
        flashWhite(camGame.get());
        auto black = rt::make<PxSprite>();
        black->makeGraphic(PxG::width * 2, PxG::height * 2, 0xFF000000);
        black->scrollFactor->set(0, 0);
        if (camGame) {
            auto only = rt::make<PxCameraList>();
            only->push(camGame);
            black->set_cameras(only);
        }
        black->screenCenter();
        add(black.get());
        break;
    }
    default:
        break;
    }
}
