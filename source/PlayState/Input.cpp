// The player's lane keys. Presses are judged in the stage's key listener as
// they arrive, between frames, against the music's position at the moment
// the key went down (the event's stamp): reading the position when the
// handler runs, or at the next frame, would judge the same press
// differently at different frame rates. Held sustain pieces are decided
// once a frame by keyShit, but from where the keys went down and came up
// (the same stamps), not from what the keys are at the frame, so a release
// between two frames counts where it was made. Controller presses and the
// return to idle are handled once a frame too.
//
// The listener reads the engine keyboard's state to tell a fresh press from
// an auto-repeat, so the keyboard's own listener must have run first: it
// registers at PxKeyManager::kListenerPriority, above the screen's.
#include "source/PlayState.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/app/Clock.h"
#include "platform/display/Event.h"
#include "source/Boyfriend.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/Note.h"
#include "source/StrumNote.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::string currentAnim(const PxSprite* sprite) {
    PxAnimation* anim = sprite && sprite->animation ? sprite->animation->get_curAnim() : nullptr;
    return anim ? anim->name : std::string();
}

// A lane's first bound key; -1 when the lane has none.
int32_t firstKeyOf(const rt::Ref<rt::Array>& keysArray, int32_t lane) {
    if (!keysArray || lane >= static_cast<int32_t>(keysArray->items.size())) return -1;
    auto* keys = dynamic_cast<rt::Array*>(keysArray->items[static_cast<size_t>(lane)].asObject());
    if (!keys || keys->items.empty() || !keys->items[0].isNumber()) return -1;
    return keys->items[0].asInt();
}

// Notes less than a millisecond apart are one note to a press.
bool earlier(const rt::Ref<Note>& a, const rt::Ref<Note>& b) { return a->strumTime - b->strumTime <= -1; }

} // namespace

int32_t PlayState::getKeyFromEvent(int32_t key) const {
    if (key == -1 || !keysArray) return -1;
    for (size_t lane = 0; lane < keysArray->items.size(); ++lane) {
        auto* keys = dynamic_cast<rt::Array*>(keysArray->items[lane].asObject());
        if (!keys) continue;
        for (const rt::Dynamic& bound : keys->items)
            if (bound.isNumber() && bound.asInt() == key) return static_cast<int32_t>(lane);
    }
    return -1;
}

double PlayState::songPositionAt(double stamp) {
    PxSound* music = PxG::sound ? PxG::sound->music.get() : nullptr;
    if (!music) return Conductor::songPosition;
    if (!music->get_playing()) return music->get_time();
    const double age = std::max(0.0, platform::clock().now() - stamp);
    return music->positionNow() - age * music->get_pitch();
}

void PlayState::onKeyPress(platform::KeyboardEvent& event) {
    const int32_t eventKey = event.keyCode;
    const int32_t key = getKeyFromEvent(eventKey);
    if (cpuControlled || paused || key < 0) return;
    // Auto-repeat: the keyboard already holds the key from an earlier frame.
    if (!ClientPrefs::controllerMode &&
        !(PxG::keys && PxG::keys->checkStatus(eventKey, PxInputStatus::JUST_PRESSED)))
        return;

    const double position = songPositionAt(event.timeStamp);
    holdDown(key, position);
    if (!(boyfriend && boyfriend->stunned) && generatedMusic && !endingSong) {
        // Judging takes the press's position itself; the song clock shows it
        // only so that the hooks run from here ("goodNoteHit",
        // "noteMissPress") see the time of the press they report.
        const double saved = Conductor::songPosition;
        Conductor::songPosition = position;
        bool canMiss = !ClientPrefs::ghostTapping;

        // Whether a note can be hit is worked out here, at the press's own
        // position: the notes' flags are those of the last frame.
        const double zone = Conductor::safeZoneOffset;
        std::vector<rt::Ref<Note>> pressed;
        if (notes) {
            notes->forEachAlive([&](Note* note) {
                if (!note->mustPress || note->isSustainNote || note->wasGoodHit || note->tooLate) return;
                const bool hittable =
                    note->strumTime > position - zone && note->strumTime < position + zone * note->earlyHitMult;
                if (!hittable) return;
                canMiss = true;
                if (note->noteData == key) pressed.emplace_back(note);
            });
        }
        std::stable_sort(pressed.begin(), pressed.end(), earlier);

        if (!pressed.empty()) {
            std::vector<rt::Ref<Note>> hit;
            for (const rt::Ref<Note>& note : pressed) {
                const bool stacked = std::all_of(hit.begin(), hit.end(), [&](const rt::Ref<Note>& done) {
                    return std::abs(note->strumTime - done->strumTime) < 1;
                });
                if (!stacked) break;
                goodNoteHitAt(note.get(), position);
                hit.push_back(note);
            }
        } else if (canMiss) {
            noteMissPress(key);
            callOnLuas("noteMissPress", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(key)}));
        }

        if (keysPressed && key < static_cast<int32_t>(keysPressed->items.size()))
            keysPressed->items[static_cast<size_t>(key)] = rt::Dynamic(true);
        Conductor::songPosition = saved;
    }

    if (StrumNote* spr = playerStrums ? playerStrums->member(key) : nullptr) {
        if (currentAnim(spr) != "confirm") {
            spr->playAnim("pressed");
            spr->resetAnim = 0;
        }
    }
    callOnLuas("onKeyPress", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(key)}));
}

void PlayState::onKeyRelease(platform::KeyboardEvent& event) {
    const int32_t key = getKeyFromEvent(event.keyCode);
    // Taken even while paused, so a key let go under the pause menu does
    // not count as held on after it.
    if (key >= 0) holdUp(key, songPositionAt(event.timeStamp));
    if (cpuControlled || paused || key < 0) return;
    if (StrumNote* spr = playerStrums ? playerStrums->member(key) : nullptr) {
        spr->playAnim("static");
        spr->resetAnim = 0;
    }
    callOnLuas("onKeyRelease", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(key)}));
}

void PlayState::keyShit() {
    rt::Ref<Controls> controls = get_controls();
    if (!controls) return;
    const bool held[4] = {controls->get_NOTE_LEFT(), controls->get_NOTE_DOWN(), controls->get_NOTE_UP(),
                          controls->get_NOTE_RIGHT()};

    if (ClientPrefs::controllerMode) {
        const bool fired[4] = {controls->get_NOTE_LEFT_P(), controls->get_NOTE_DOWN_P(), controls->get_NOTE_UP_P(),
                               controls->get_NOTE_RIGHT_P()};
        for (int32_t lane = 0; lane < 4; ++lane) {
            if (!fired[lane]) continue;
            platform::KeyboardEvent press(platform::KeyboardEvent::KEY_DOWN, firstKeyOf(keysArray, lane));
            onKeyPress(press);
        }
    }

    judgeHeldPieces(held);
    if (boyfriend && !boyfriend->stunned && generatedMusic) {
        const bool anyHeld = held[0] || held[1] || held[2] || held[3];
        if (anyHeld && !endingSong) {
            if (Text achieve = checkForAchievement(
                    rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(std::string("oversinging"))})))
                startAchievement(*achieve);
        } else if (boyfriend->holdTimer > Conductor::stepCrochet * 0.001 * boyfriend->singDuration) {
            const std::string anim = currentAnim(boyfriend.get());
            if (anim.starts_with("sing") && !anim.ends_with("miss")) boyfriend->dance();
        }
    }

    if (ClientPrefs::controllerMode) {
        const bool released[4] = {controls->get_NOTE_LEFT_R(), controls->get_NOTE_DOWN_R(),
                                  controls->get_NOTE_UP_R(), controls->get_NOTE_RIGHT_R()};
        for (int32_t lane = 0; lane < 4; ++lane) {
            if (!released[lane]) continue;
            platform::KeyboardEvent release(platform::KeyboardEvent::KEY_UP, firstKeyOf(keysArray, lane));
            onKeyRelease(release);
        }
    }
}

void PlayState::holdDown(int32_t lane, double position) {
    if (lane < 0 || lane >= static_cast<int32_t>(laneHolds_.size())) return;
    LaneHold& hold = laneHolds_[static_cast<size_t>(lane)];
    if (hold.keysDown++ == 0) hold.downAt = position;
}

void PlayState::holdUp(int32_t lane, double position) {
    if (lane < 0 || lane >= static_cast<int32_t>(laneHolds_.size())) return;
    LaneHold& hold = laneHolds_[static_cast<size_t>(lane)];
    // A release whose press this screen never saw (made before it, or under
    // the pause menu) closes nothing.
    if (hold.keysDown == 0) return;
    if (--hold.keysDown == 0) hold.spans.emplace_back(hold.downAt, std::max(hold.downAt, position));
}

// A piece is held when a lane's key was down at some moment while the piece
// was within reach: a span of the key overlapping the piece's open window
// (strumTime - zone x earlyHitMult, strumTime + zone). The spans run up to
// the music's position at the frame, and the next frame's start where this
// one's end, so the union over frames is the key's own time down
// and the frame rate decides nothing. A piece whose window closed between
// two frames was already marked too late by its own update; if the key was
// down inside the window, it is held all the same.
void PlayState::judgeHeldPieces(const bool held[4]) {
    // In the same terms as the presses' and releases' positions.
    const double now = songPositionAt(platform::clock().now());
    const bool judging = boyfriend && !boyfriend->stunned && generatedMusic;
    for (size_t lane = 0; lane < laneHolds_.size(); ++lane) {
        LaneHold& hold = laneHolds_[lane];
        if (hold.keysDown > 0 && !held[lane]) {
            // The keyboard lost the key without a release reaching us (focus
            // lost, a state switch): nothing after the press is credited.
            hold.keysDown = 0;
            hold.spans.emplace_back(hold.downAt, hold.downAt);
        }
        if (hold.keysDown > 0) {
            hold.spans.emplace_back(std::min(hold.downAt, now), now);
            hold.downAt = now;
        } else if (held[lane]) {
            // Down since before this screen saw a press: as seen by the frame.
            hold.spans.emplace_back(now, now);
        }
    }
    if (judging && notes) {
        const double zone = Conductor::safeZoneOffset;
        notes->forEachAlive([&](Note* note) {
            if (!note->isSustainNote || !note->mustPress || note->wasGoodHit) return;
            if (note->noteData < 0 || note->noteData >= static_cast<int32_t>(laneHolds_.size())) return;
            const double opens = note->strumTime - zone * note->earlyHitMult;
            const double closes = note->strumTime + zone;
            const auto& spans = laneHolds_[static_cast<size_t>(note->noteData)].spans;
            const bool reached = std::any_of(spans.begin(), spans.end(), [&](const std::pair<double, double>& s) {
                return s.first < closes && s.second > opens;
            });
            if (!reached) return;
            note->tooLate = false;
            goodNoteHit(note);
        });
    }
    for (LaneHold& hold : laneHolds_) hold.spans.clear();
}
