// What a hit or a miss does: health, combo, score and counters, the
// singers' poses and after-images, the receptors' lights, the vocal track's
// mute, hit splashes and the hooks scripts hear.
#include "source/PlayState.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "platform/audio/Sound.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/math/PxRandom.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/NoteSplash.h"
#include "source/Paths.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/StrumNote.h"

#include <cmath>
#include <cstdint>
#include <vector>


double PlayState::set_health(double value) {
    // NaN fails every comparison, so if it were stored the check for health at or below zero would
    // never be true. Other values are stored unclamped.
    if (std::isnan(value)) {
        PX_TRACE("Health not changed to NaN; it stays " + rt::numberToString(health));
        return health;
    }
    return health = value;
}

namespace {

// A character holds this many after-images.
constexpr int32_t kGhosts = 4;

// Also false for a null character, so callers use the pointer without another test once this
// returns true.
bool hasAnim(const Character* c, const char* name) {
    return c && c->animOffsets && c->animOffsets->exists(rt::Dynamic(std::string(name)));
}

// A lane outside the list gives an empty name instead of reading past the end.
std::string sing(const rt::Ref<rt::Array>& animations, int32_t lane) {
    if (!animations || lane < 0 || lane >= static_cast<int32_t>(animations->items.size())) return std::string();
    return animations->items[static_cast<size_t>(lane)].toString();
}

// The notes of one side's row (noteRows[side], a map from row number to
// its notes; a list indexed by row is read too), or null.
rt::Array* rowList(const rt::Ref<rt::Array>& noteRows, int32_t side, int32_t row) {
    // Only the upper bound of side is tested; callers pass 0 for the player, 1 for the opponent
    // and 2 for the companion.
    if (!noteRows || side >= static_cast<int32_t>(noteRows->items.size())) return nullptr;
    rt::Object* rows = noteRows->items[static_cast<size_t>(side)].asObject();
    if (auto* map = dynamic_cast<rt::Map*>(rows)) return dynamic_cast<rt::Array*>(map->get(rt::Dynamic(row)).asObject());
    auto* list = dynamic_cast<rt::Array*>(rows);
    if (!list || row < 0 || row >= static_cast<int32_t>(list->items.size())) return nullptr;
    return dynamic_cast<rt::Array*>(list->items[static_cast<size_t>(row)].asObject());
}

// Compares by identity, so two equal-looking notes stay distinct; -1 means the note is not in the
// row.
int32_t positionIn(const rt::Array& list, const Note* note) {
    for (size_t i = 0; i < list.items.size(); ++i)
        if (list.items[i].asObject() == note) return static_cast<int32_t>(i);
    return -1;
}

int32_t laneOfFirst(const rt::Array& list, int32_t fallback) {
    auto* first = list.items.empty() ? nullptr : dynamic_cast<Note*>(list.items[0].asObject());
    return first ? first->noteData : fallback;
}

// The pose of a chord: the row's first note sets the main pose, once per
// row; every later note of the row starts an after-image in its own
// direction. A row can only hold more notes than there are after-images
// through stacked duplicates: those get none.
void singChord(Character& singer, const rt::Array& list, const Note& note, const std::string& main,
               const std::string& anim) {
    // mostRecentRow remembers the last row posed, so the second note of a chord does not restart
    // the main pose.
    if (note.row != singer.mostRecentRow) singer.playAnim(main, true);
    const int32_t at = positionIn(list, &note);
    // Position 0 is the main pose, so the second note uses after-image 0 and the fifth uses 3; a
    // sixth gets none. A note missing from the list has position -1 and is skipped too.
    if (at > 0 && at - 1 < kGhosts) singer.playGhostAnim(at - 1, anim, true);
    singer.mostRecentRow = note.row;
}

void playSound(const Paths::SoundRef& sound, double volume) {
    if (sound && PxG::sound) PxG::sound->play(rt::Dynamic(sound.get()), volume);
}

void setVolume(const rt::Ref<PxSound>& sound, double volume) {
    if (sound) sound->set_volume(volume);
}

// The order scripts receive: index, lane, note type and whether it is a hold piece. A note without
// a type passes null.
rt::Ref<rt::Array> hookArgs(int32_t index, const rt::Dynamic& lane, const Note& note) {
    return rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
        rt::Dynamic(index), lane, note.noteType ? rt::Dynamic(*note.noteType) : rt::Dynamic(),
        rt::Dynamic(note.isSustainNote)});
}

// A hold's last piece is told apart by its animation name ending in "end". It lights the receptor
// for a shorter time than the pieces before it.
bool isTail(const Note& note) {
    PxAnimation* anim = note.animation ? note.animation->get_curAnim() : nullptr;
    return anim && anim->name.ends_with("end");
}

} // namespace

// The first slot holding the note, as the list's indexOf answers. A hit
// note is among the oldest, which lie at the far end of a dense chart's
// two thousand live notes, and a hit asks for it twice (its hook's
// argument, then whether it is still live, which after the hit is nowhere).
int32_t PlayState::indexInNotes(Note* note) const {
    if (!notes || !notes->members) return -1;
    return PxTypedGroupBase::slotOf(*notes->members, note);
}

void PlayState::removeNote(Note* note) {
    // The group may hold the last reference, so this one keeps the note alive until destroy has
    // run.
    rt::Ref<Note> keep(note);
    note->kill();
    if (notes) notes->remove(note, true);
    note->destroy();
}

void PlayState::goodNoteHit(Note* note) { goodNoteHitAt(note, Conductor::songPosition); }

void PlayState::goodNoteHitAt(Note* note, double position) {
    // Hold pieces stay in the list after being hit, so this test stops them from scoring twice.
    if (!note || note->wasGoodHit) return;
    // Autoplay leaves alone the notes that should be ignored or that hurt.
    if (cpuControlled && (note->ignoreNote || note->hitCausesMiss)) return;
    rt::Ref<Note> keep(note);

    if (ClientPrefs::hitsoundVolume > 0 && !note->hitsoundDisabled)
        playSound(Paths::sound("hitsound"), ClientPrefs::hitsoundVolume);

    // Notes that punish a hit count as a miss and return before any combo, score or healing.
    if (note->hitCausesMiss) {
        noteMiss(note);
        if (!note->noteSplashDisabled && !note->isSustainNote) spawnNoteSplashOnNote(note);
        if (note->noteType == "Hurt Note" && hasAnim(boyfriend.get(), "hurt")) {
            boyfriend->playAnim("hurt", true);
            boyfriend->specialAnim = true;
        }
        // A hold piece is not removed here, so the mark is what keeps it from hurting again.
        note->wasGoodHit = true;
        if (!note->isSustainNote) removeNote(note);
        return;
    }

    // Hold pieces heal below but add neither combo nor score.
    if (!note->isSustainNote) {
        ++combo;
        popUpScoreAt(note, position);
        if (combo > 9999) combo = 9999;
    }
    // Healing is scaled by the gain setting: 0.02 at a gain of 1.5 takes health from 1 to 1.03.
    set_health(health + note->hitValues().hitHealth * healthGain);

    if (!note->noAnimation) {
        const std::string suffix = note->noteType == "Alt Animation" ? "-alt" : "";
        const std::string anim = sing(singAnimations, note->noteData);
        if (note->gfNote) {
            if (gf) {
                gf->playAnim(anim + suffix, true);
                gf->holdTimer = 0;
            }
        } else if (boyfriend) {
            boyfriend->holdTimer = 0;
            // Row list 0 is the player's side. Hold pieces never count as part of a chord, so they
            // take the plain pose.
            rt::Array* chord = note->isSustainNote ? nullptr : rowList(noteRows, 0, note->row);
            if (chord && chord->items.size() >= 2) {
                // The main pose comes from the first note of the row, whichever note of the chord
                // was hit first.
                singChord(*boyfriend, *chord, *note, sing(singAnimations, laneOfFirst(*chord, note->noteData)) + suffix,
                          anim);
            } else {
                // A hold piece does not force a restart, so the pose carries on through the hold.
                boyfriend->playAnim(anim + suffix, !note->isSustainNote);
                boyfriend->holdTimer = 0;
            }
        }
        if (note->noteType == "Hey!") {
            if (hasAnim(boyfriend.get(), "hey")) {
                boyfriend->playAnim("hey", true);
                boyfriend->specialAnim = true;
                boyfriend->heyTimer = 0.6;
            }
            if (hasAnim(gf.get(), "cheer")) {
                gf->playAnim("cheer", true);
                gf->specialAnim = true;
                gf->heyTimer = 0.6;
            }
        }
    }

    if (cpuControlled) {
        // Body pieces light the receptor for 0.3, long enough to bridge to the next piece; single
        // notes and tails use 0.15.
        const double time = note->isSustainNote && !isTail(*note) ? 0.3 : 0.15;
        // The double modulo keeps the lane in 0 to 3 for negative values too: -1 gives 3 and 5
        // gives 1.
        StrumPlayAnim(false, ((note->noteData % 4) + 4) % 4, time);
    } else if (playerStrums) {
        // For a live player the receptor is found by ID and no reset time is set here.
        playerStrums->forEach([&](StrumNote* spr) {
            if (spr->ID == note->noteData) spr->playAnim("confirm", true);
        });
    }

    note->wasGoodHit = true;
    // Brings back the vocals that an earlier miss muted.
    setVolume(vocals, 1);
    // Called before the note is removed, so scripts get its real index rather than -1.
    callOnLuas("goodNoteHit", hookArgs(indexInNotes(note), rt::Dynamic(note->noteData), *note));
    if (!note->isSustainNote) removeNote(note);
}

void PlayState::opponentNoteHit(Note* note) {
    if (!note) return;
    rt::Ref<Note> keep(note);
    // Any song but the tutorial starts the camera zooming at the opponent's first note.
    if (Paths::formatToSongPath(SONG ? Text(SONG->song) : Text()) != "tutorial") camZooming = true;

    if (note->noteType == "Hey!" && hasAnim(dad.get(), "hey")) {
        dad->playAnim("hey", true);
        dad->specialAnim = true;
        dad->heyTimer = 0.6;
    } else if (!note->noAnimation) {
        // A section is 16 steps, so step 37 gives 37 / 16 = 2.3 and section 2.
        rt::Ref<Section> section = SONG ? SONG->section(static_cast<int32_t>(std::floor(curStep / 16.0))) : nullptr;
        Character* singer = note->gfNote ? gf.get() : dad.get();
        const std::string anim = sing(singAnimations, note->noteData);
        if (singer && !doubleGhostsOn) {
            // Without double ghosts, either the section or the note type is enough to choose the
            // alternate pose.
            const bool alt = (section && section->altAnim) || note->noteType == "Alt Animation";
            singer->playAnim(anim + (alt ? "-alt" : ""), !note->isSustainNote);
            singer->holdTimer = 0;
        } else if (singer) {
            const std::string sectionSuffix = section && section->altAnim && !section->gfSection ? "-alt" : "";
            const std::string typeSuffix = note->noteType == "Alt Animation" ? "-alt" : "";
            singer->holdTimer = 0;
            // The companion's notes are looked up in list 2 and the opponent's in list 1.
            rt::Array* chord = note->isSustainNote ? nullptr : rowList(noteRows, note->gfNote ? 2 : 1, note->row);
            if (chord && chord->items.size() >= 2) {
                singChord(*singer, *chord, *note,
                          sing(singAnimations, laneOfFirst(*chord, note->noteData)) + sectionSuffix, anim);
            } else {
                singer->playAnim(anim + typeSuffix, !note->isSustainNote);
                singer->holdTimer = 0;
            }
            // The singer takes this note's own pose once more, over the
            // chord's: on the opponent's side a chord ends in its last
            // note's direction.
            singer->playAnim(anim + sectionSuffix, !note->isSustainNote);
            singer->holdTimer = 0;
        }
    }

    // Songs without a voice track leave the vocal volume alone.
    if (SONG && SONG->needsVoices) setVolume(vocals, 1);
    const double time = note->isSustainNote && !isTail(*note) ? 0.3 : 0.15;
    StrumPlayAnim(true, ((note->noteData % 4) + 4) % 4, time);
    note->hitByOpponent = true;
    callOnLuas("opponentNoteHit",
               hookArgs(indexInNotes(note), rt::Dynamic(static_cast<double>(note->noteData)), *note));
    if (!note->isSustainNote) removeNote(note);
}

void PlayState::noteMiss(Note* daNote) {
    if (!daNote) return;
    rt::Ref<Note> keep(daNote);
    // Stacked notes cost one miss: the other copies go with this one.
    if (daNote->mustPress && notes) {
        // Collected first and removed afterwards, so the group is not changed while it is being
        // walked. The references keep each note alive until its turn.
        std::vector<rt::Ref<Note>> stacked;
        notes->forEachAlive([&](Note* note) {
            // A copy is in the same lane, of the same kind and less than 1 apart in time: 1000 and
            // 1000.5 count as one miss, 1000 and 1001 as two.
            if (note != daNote && note->mustPress && note->noteData == daNote->noteData &&
                note->isSustainNote == daNote->isSustainNote && std::abs(daNote->strumTime - note->strumTime) < 1)
                stacked.emplace_back(note);
        });
        for (const rt::Ref<Note>& note : stacked) removeNote(note.get());
    }

    combo = 0;
    set_health(health - daNote->hitValues().missHealth * healthLoss);
    if (instakillOnMiss) {
        setVolume(vocals, 0);
        // The miss is still counted below even when this ends the song.
        doDeathCheck(true);
    }
    ++songMisses;
    setVolume(vocals, 0);
    if (!practiceMode) songScore -= 10;
    ++totalPlayed;
    RecalculateRating();

    Character* singer = daNote->gfNote ? gf.get() : boyfriend.get();
    if (singer && singer->hasMissAnimations) {
        const std::string alt = daNote->noteType == "Alt Animation" ? "-alt" : "";
        // "miss" goes before the alternate suffix, so the name is the pose, then "miss", then
        // "-alt".
        singer->playAnim(sing(singAnimations, daNote->noteData) + "miss" + alt, !daNote->isSustainNote);
    }
    // The missed note itself is not removed here; goodNoteHitAt does that after this returns,
    // unless it is a hold piece.
    callOnLuas("noteMiss", hookArgs(indexInNotes(daNote), rt::Dynamic(daNote->noteData), *daNote));
}

void PlayState::noteMissPress(int32_t direction) {
    // doDeathCheck stuns the player, so presses after a death cost nothing.
    if (boyfriend && boyfriend->stunned) return;
    // There is no note to take a value from, so the cost is a flat 0.05 times the loss setting.
    set_health(health - 0.05 * healthLoss);
    if (instakillOnMiss) {
        setVolume(vocals, 0);
        doDeathCheck(true);
    }
    // With ghost tapping on, combo, score and counters are left untouched.
    if (ClientPrefs::ghostTapping) return;

    // Tested before the combo is cleared; only losing a run of more than 5 saddens the companion.
    if (combo > 5 && hasAnim(gf.get(), "sad")) gf->playAnim("sad");
    combo = 0;
    if (!practiceMode) songScore -= 10;
    if (!endingSong) ++songMisses;
    ++totalPlayed;
    RecalculateRating();

    playSound(Paths::soundRandom("missnote", 1, 3), PxG::random->float_(0.1, 0.2));
    if (boyfriend && boyfriend->hasMissAnimations)
        boyfriend->playAnim(sing(singAnimations, direction) + "miss", true);
    setVolume(vocals, 0);
}

void PlayState::StrumPlayAnim(bool isDad, int32_t id, double time) {
    // Opponent receptors are read from strumLineNotes at slots 0 to 3, so they have to come first
    // in that group.
    const rt::Ref<PxTypedGroup<StrumNote>>& group = isDad ? strumLineNotes : playerStrums;
    StrumNote* spr = group ? group->member(id) : nullptr;
    if (!spr) return;
    spr->playAnim("confirm", true);
    // The time after which the receptor drops back from its lit state, set anew on each hit so a
    // hold keeps it lit.
    spr->resetAnim = time;
}

void PlayState::spawnNoteSplashOnNote(Note* note) {
    if (!ClientPrefs::noteSplashes || !note || !playerStrums) return;
    // The splash is placed on the receptor, not on the note, which may be a little off it when
    // hit.
    if (StrumNote* strum = playerStrums->member(note->noteData))
        spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

void PlayState::spawnNoteSplash(double x, double y, int32_t data, Note* note) {
    if (!grpNoteSplashes) return;
    Text skin = "noteSplashes";
    // The song's own splash skin replaces the default only when it is not blank.
    if (SONG && SONG->splashSkin && !SONG->splashSkin->empty()) skin = SONG->splashSkin;
    double hsv[3] = {0, 0, 0};
    const double scale[3] = {360, 100, 100};
    const size_t at = static_cast<size_t>(((data % 4) + 4) % 4);
    const rt::Ref<rt::Array>& lanes = ClientPrefs::arrowHSV;
    auto* lane = lanes && at < lanes->items.size() ? dynamic_cast<rt::Array*>(lanes->items[at].asObject()) : nullptr;
    // The settings are stored as degrees and percentages and turned into fractions: 180, 50 and 25
    // become 0.5, 0.5 and 0.25. A missing or non-numeric entry stays 0.
    for (size_t i = 0; i < 3; ++i)
        if (lane && i < lane->items.size() && lane->items[i].isNumber()) hsv[i] = lane->items[i].asFloat() / scale[i];
    // A note's own skin and colour shift replace both the song's and the player's settings; those
    // apply only when no note is given.
    if (note) {
        skin = note->noteSplashTexture;
        const Note::HitRecord& kept = note->hitValues();
        hsv[0] = kept.noteSplashHue;
        hsv[1] = kept.noteSplashSat;
        hsv[2] = kept.noteSplashBrt;
    }
    // Asks the group for a splash it can reuse; it is set up again in full before being added.
    rt::Ref<NoteSplash> splash = grpNoteSplashes->recycle(&NoteSplash::staticClass());
    if (!splash) return;
    splash->setupNoteSplash(x, y, data, skin, hsv[0], hsv[1], hsv[2]);
    grpNoteSplashes->add(splash.get());
}
