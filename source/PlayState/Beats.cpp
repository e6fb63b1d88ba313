// What follows the song clock's steps and beats: keeping the two audio
// tracks on the clock, the chart's tempo changes, the section camera, the
// bumps, the idle dances and the built-in stages' beats.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSort.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/BGSprite.h"
#include "source/BackgroundDancer.h"
#include "source/BackgroundGirls.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/HealthIcon.h"
#include "source/Note.h"
#include "source/Section.h"
#include "source/Song.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kDriftMs = 20;
constexpr double kMaxBumpZoom = 1.35;

// Between a dance and the next: a script can set the divisor to 0 or below,
// which would make every beat's modulo fail; such a character dances on
// every beat instead.
int32_t divisor(int32_t every) { return every < 1 ? 1 : every; }

// Idle between songs' notes: not while a sing pose plays (the beat would cut
// the note short) and not while stunned.
bool mayDance(const Character* c) {
    if (!c || c->stunned || !c->animation) return false;
    PxAnimation* anim = c->animation->get_curAnim();
    return anim && !anim->name.starts_with("sing");
}

rt::Ref<rt::Array> noArgs() { return rt::make<rt::Array>(); }

// The live notes put in order by y, as the group's own sort puts them (the
// same stable order, holes reading as y 0), in lists kept from beat to beat.
// The group's sort makes four lists of a dense chart's size each beat and
// leaves the members in one just long enough, so the next notes going live
// make it grow again: five large blocks a beat had the allocator sweep up
// its small freed ones in the beat's frame, the slowest frames of a dense
// song. The comparison reads only the notes' y, so it runs on the list
// itself.
//
// Notes go live at the front in the order they fall and all fall at one
// speed, so the list is in order but for a few notes at its far end (the
// note after one hit in the pass is passed over until the next frame, and
// keeps its older y). Without a NaN, y orders the notes strictly weakly,
// and every stable sort then gives the one same order: the run in order
// from the front merged with the rest sorted on its own, which costs a
// look at each note instead of the full sort's eleven passes over two
// thousand. A NaN compares equal to every y, so what the sort makes of it
// depends on which notes it compares: a list with one is sorted in full.
void sortNotesByY(PxTypedGroup<Note>& notes, int32_t order) {
    if (!notes.members) return;
    static std::vector<uint32_t> places, scratch;
    static std::vector<rt::Ref<PxBasic>> sorted;
    static std::vector<double> ys;
    const rt::Ref<PxMemberList> list = notes.members;
    std::vector<rt::Ref<PxBasic>>& items = list->items;
    const size_t n = items.size();
    if (n < 2) return;
    ys.resize(n);
    bool nan = false;
    for (size_t i = 0; i < n; ++i) {
        const PxBasic* b = items[i].get();
        ys[i] = b ? static_cast<double>(static_cast<const Note*>(b)->y) : 0.0;
        nan |= std::isnan(ys[i]);
    }
    auto before = [order](double first, double second) { return PxSort::byValues(order, first, second) < 0; };
    sorted.clear();
    if (!nan) {
        size_t run = 1;
        while (run < n && !before(ys[run], ys[run - 1])) ++run;
        if (run == n) return;
        rt::stableOrder(
            n - run, [&](uint32_t a, uint32_t b) { return before(ys[run + a], ys[run + b]); }, places, scratch);
        // A merge that takes from the run unless the rest's next note goes
        // strictly before it. The run's notes ahead of where the first of
        // the rest goes stay in their slots; the rest are merged behind.
        const size_t first = run + places.front();
        size_t from = static_cast<size_t>(
            std::partition_point(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(run),
                                 [&](double y) { return !before(ys[first], y); }) -
            ys.begin());
        const size_t kept = from;
        for (uint32_t place : places) {
            const size_t next = run + place;
            while (from < run && !before(ys[next], ys[from])) sorted.push_back(std::move(items[from++]));
            sorted.push_back(std::move(items[next]));
        }
        while (from < run) sorted.push_back(std::move(items[from++]));
        std::move(sorted.begin(), sorted.end(), items.begin() + static_cast<std::ptrdiff_t>(kept));
        sorted.clear();
        return;
    }
    sorted.reserve(items.capacity());
    rt::stableOrder(
        n,
        [&](uint32_t a, uint32_t b) {
            return PxSort::byY<Note>(order, static_cast<Note*>(items[a].get()), static_cast<Note*>(items[b].get())) <
                   0;
        },
        places, scratch);
    for (uint32_t i : places) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
    sorted.clear();
}

} // namespace

void PlayState::stepHit() {
    MusicBeatState::stepHit();

    const double audioTime = Conductor::songPosition - Conductor::offset;
    rt::Ref<PxSound> music = PxG::sound ? PxG::sound->music : nullptr;
    const bool musicDrifted = music && std::fabs(music->get_time() - audioTime) > kDriftMs;
    const bool vocalsDrifted =
        SONG && SONG->needsVoices && vocals && std::fabs(vocals->get_time() - audioTime) > kDriftMs;
    if (musicDrifted || vocalsDrifted) resyncVocals();

    if (curStep == lastStepHit) return;
    lastStepHit = curStep;
    setOnLuas("curStep", rt::Dynamic(curStep));
    callOnLuas("onStepHit", noArgs());
}

void PlayState::resyncVocals() {
    if (finishTimer) return; // the song is ending: leave both tracks to run out
    rt::Ref<PxSound> music = PxG::sound ? PxG::sound->music : nullptr;
    if (vocals) vocals->pause();
    if (music) {
        music->play();
        Conductor::songPosition = music->get_time();
    }
    if (vocals) {
        vocals->set_time(Conductor::songPosition);
        vocals->play();
    }
}

void PlayState::beatHit() {
    if (lastBeatHit >= curBeat) return;

    if (generatedMusic && notes)
        sortNotesByY(*notes, ClientPrefs::downScroll ? PxSort::ASCENDING : PxSort::DESCENDING);

    if (rt::Ref<Section> section = SONG ? SONG->section(int32_t(std::floor(curStep / 16.0))) : nullptr) {
        // A tempo change without a usable tempo keeps the clock as it is
        // rather than stopping it (the tempo map's reading traced it).
        if (section->changeBPM && section->bpm && Song::usableTempo(*section->bpm)) {
            Conductor::changeBPM(*section->bpm);
            setOnLuas("curBpm", rt::Dynamic(Conductor::bpm));
            setOnLuas("crochet", rt::Dynamic(Conductor::crochet));
            setOnLuas("stepCrochet", rt::Dynamic(Conductor::stepCrochet));
        }
        setOnLuas("mustHitSection", rt::Dynamic(section->mustHitSection));
        setOnLuas("altAnim", rt::Dynamic(section->altAnim));
        setOnLuas("gfSection", rt::Dynamic(section->gfSection));
    }

    const int32_t sectionIndex = curStep / 16;
    if (generatedMusic && SONG && SONG->section(sectionIndex) && !endingSong && !isCameraOnForcedPos)
        moveCameraSection(sectionIndex);

    if (camZooming && camGame && camGame->zoom < kMaxBumpZoom && ClientPrefs::camZooms && curBeat % 4 == 0) {
        camGame->set_zoom(camGame->zoom + 0.015);
        if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.03);
    }

    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon) continue;
        icon->scale.set(1.2, 1.2);
        icon->updateHitbox();
    }

    if (gf) {
        const int32_t every = divisor(rt::toInt(std::floor(double(gfSpeed) * gf->danceEveryNumBeats + 0.5)));
        if (curBeat % every == 0 && mayDance(gf.get())) gf->dance();
    }
    if (boyfriend && curBeat % divisor(boyfriend->danceEveryNumBeats) == 0 && mayDance(boyfriend.get()))
        boyfriend->dance();
    if (dad && curBeat % divisor(dad->danceEveryNumBeats) == 0 && mayDance(dad.get())) dad->dance();

    stageBeat();

    if (curStage == "spooky") {
        const bool strike = PxG::random->float_(0, 100) < 10; // drawn on every beat
        if (strike && curBeat > lightningStrikeBeat + lightningOffset) lightningStrikeShit();
    }

    lastBeatHit = curBeat;
    setOnLuas("curBeat", rt::Dynamic(curBeat));
    callOnLuas("onBeatHit", noArgs());
}

void PlayState::stageBeat() {
    if (curStage == "limo") {
        if (!ClientPrefs::lowQuality && grpLimoDancers)
            grpLimoDancers->forEach([](BackgroundDancer* dancer) {
                if (dancer) dancer->dance();
            });
        if (PxG::random->float_(0, 100) < 10 && fastCarCanDrive) fastCarDrive();
    } else if (curStage == "mall") {
        if (!ClientPrefs::lowQuality && upperBoppers) upperBoppers->dance(true);
        if (heyTimer <= 0 && bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    } else if (curStage == "philly") {
        if (!trainMoving) trainCooldown += 1;
        if (curBeat % 4 == 0 && phillyCityLights) pickCityLight();
        if (curBeat % 8 == 4) {
            const bool chance = PxG::random->float_(0, 100) < 30;
            if (chance && !trainMoving && trainCooldown > 8) {
                trainCooldown = PxG::random->int_(-4, 0);
                trainStart();
            }
        }
    } else if (curStage == "school") {
        if (!ClientPrefs::lowQuality && bgGirls) bgGirls->dance();
    }
}

void PlayState::pickCityLight() {
    PxTypedGroup<BGSprite>& lights = *phillyCityLights;
    lights.forEach([](BGSprite* light) {
        if (light) light->set_visible(false);
    });
    const int32_t count = lights.length;
    if (count < 1) return; // nothing to light
    // Excluding the lit window only leaves a choice with two or more.
    const int32_t keep[] = {curLight};
    curLight = count < 2 ? PxG::random->int_(0, count - 1) : PxG::random->int_(0, count - 1, keep);
    if (BGSprite* light = lights.member(curLight)) {
        light->set_visible(true);
        light->set_alpha(1);
    }
}
