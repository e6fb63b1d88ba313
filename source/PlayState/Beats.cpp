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

// The live notes put in the order the group's stable sort by y gives,
// which every beat asks for. On a dense chart that sort read two notes
// (scattered objects) per comparison, some 20,000 comparisons for 2,000
// notes, and made four lists, whose large blocks had the allocator sweep
// up every small block freed since. The list is nearly always in order
// already (notes go live newest first and scroll together; a few near the
// receptors trade places), so each note's y is read once into a plain
// array, and the places are sorted there in the one order a stable sort
// by those keys allows: by insertion, which costs what is out of place,
// or, past a budget, by key and then by place. A NaN y compares equal to
// everything, which makes no consistent order: such a list goes to the
// group's own sort, whose merges decide it as before.
void sortNotesByY(PxTypedGroup<Note>& notes, int32_t order) {
    if (!notes.members) return;
    rt::Ref<PxMemberList> list = notes.members;
    std::vector<rt::Ref<PxBasic>>& items = list->items;
    const size_t n = items.size();
    static std::vector<double> keys;
    keys.resize(n);
    // A hole reads as y 0, as the comparison reads it.
    for (size_t i = 0; i < n; ++i) {
        const PxBasic* member = items[i].get();
        const double y = member ? static_cast<const Note*>(member)->y : 0.0;
        if (std::isnan(y)) {
            notes.sort(&PxSort::byY<Note>, order);
            return;
        }
        keys[i] = y;
    }
    // byValues: the first goes first when it is below the second
    // (ascending) or above it (descending).
    const bool ascending = order < 0;
    auto before = [&](uint32_t a, uint32_t b) { return ascending ? keys[a] < keys[b] : keys[a] > keys[b]; };
    size_t first = 1;
    while (first < n && !before(static_cast<uint32_t>(first), static_cast<uint32_t>(first - 1))) ++first;
    if (first >= n) return;

    static std::vector<uint32_t> places;
    places.resize(n);
    for (size_t k = 0; k < n; ++k) places[k] = static_cast<uint32_t>(k);
    size_t budget = 8 * n;
    bool inserted = true;
    for (size_t i = first; i < n && inserted; ++i) {
        const uint32_t x = places[i];
        size_t j = i;
        while (j > 0 && before(x, places[j - 1])) {
            if (budget-- == 0) {
                inserted = false;
                break;
            }
            places[j] = places[j - 1];
            --j;
        }
        places[j] = x;
    }
    if (!inserted)
        std::sort(places.begin(), places.end(),
                  [&](uint32_t a, uint32_t b) { return before(a, b) || (!before(b, a) && a < b); });

    static std::vector<rt::Ref<PxBasic>> sorted;
    sorted.clear();
    sorted.reserve(n);
    for (uint32_t k : places) sorted.push_back(std::move(items[k]));
    items.swap(sorted);
    // What is left are the moved-from handles; the block stays for the next beat.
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
