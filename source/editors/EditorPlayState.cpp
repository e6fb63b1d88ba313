/*
 * Runs a chart as a small playable song from a chosen position, then returns to the chart editor.
 * create builds the strums, the sounds and a time-sorted queue of notes and runs the note-type
 * scripts over that queue; update then advances the song clock, moves due notes from the queue
 * into the live group, places and retires them, and polls held keys. Key presses arrive through
 * stage listeners, or through keyShit in controller mode, and both end in onKeyPress and
 * goodNoteHit. Conductor::songPosition is the shared clock behind spawning, placement and rating,
 * and stepHit pulls it back to the instrumental when they drift. Notes leave through removeNote,
 * and the passes that may remove notes walk a held copy of the group.
 */
#include "source/editors/EditorPlayState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/PxKeyManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxSort.h"
#include "pixie/util/PxTimer.h"
#include "platform/assets/Files.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/LoadingState.h"
#include "source/Note.h"
#include "source/NoteSplash.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "source/editors/ChartingState.h"
#include "source/editors/EditorLua.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

// Held weakly, so this handle does not keep a finished test play alive. Readers have to lock it
// and accept null.
rt::Weak<EditorPlayState> EditorPlayState::instance;

namespace {

// A hold longer than this many pieces is cut: a corrupt length would
// otherwise build millions of sprites. Longer than any song.
constexpr int64_t kMaxHoldPieces = 4096;

// A chart cell that is a finite number.
std::optional<double> numberIn(const rt::Dynamic& cell) {
    // NaN and infinity are refused like text or null. The caller decides what an absent value
    // means: generateSong skips the row for a bad time or lane and counts a bad hold length as 0.
    if (!cell.isNumber()) return std::nullopt;
    const double value = cell.asFloat();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// A missing sprite, controller or animation gives the empty string, so callers can compare names
// without checking for null first.
std::string currentAnim(const PxSprite* sprite) {
    PxAnimation* anim = sprite && sprite->animation ? sprite->animation->get_curAnim() : nullptr;
    return anim ? anim->name : std::string();
}

// The last piece of a hold is known by its animation name alone, so a skin's tail animation has to
// keep a name ending in "end".
bool isTail(const Note* note) { return currentAnim(note).ends_with("end"); }

// The chart's speed as the notes use it: rounded to two decimals, and never
// zero or NaN, so nothing divides by it.
double chartSpeed() {
    const double speed = PlayState::SONG ? PlayState::SONG->speed : 1;
    return PlayState::speedDivisor(PxMath::roundDecimal(speed, 2));
}

// Middle scroll moves the opponent's side out of the player's way: all of
// it right by 310, its right half a further half screen.
double opponentShift(int32_t lane) {
    // With a width of 1280, lanes 0 and 1 move by 310 and lanes 2 and 3 by 310 + 640 + 25 = 975,
    // which leaves the middle free. Strums and notes both take their shift from here, so the two
    // stay lined up.
    if (!ClientPrefs::middleScroll) return 0;
    return 310 + (lane > 1 ? PxG::width / 2.0 + 25 : 0);
}

// A lane's first bound key; -1 when the lane has none.
int32_t firstKeyOf(const rt::Ref<rt::Array>& keysArray, int32_t lane) {
    // The key found here goes into the events that keyShit makes up in controller mode.
    // getKeyFromEvent refuses -1, so a lane without a key drops the press instead of acting on
    // some other lane.
    if (!keysArray || lane < 0 || lane >= static_cast<int32_t>(keysArray->items.size())) return -1;
    auto* keys = dynamic_cast<rt::Array*>(keysArray->items[static_cast<size_t>(lane)].asObject());
    if (!keys || keys->items.empty() || !keys->items[0].isNumber()) return -1;
    return keys->items[0].asInt();
}

// An entry of ClientPrefs.comboOffset; a missing one counts 0.
double comboOffset(size_t index) {
    // Entries 0 and 1 move the rating picture, 2 and 3 the combo digits. popUpScore subtracts the
    // second of each pair, so a positive value moves the picture up.
    const rt::Ref<rt::Array>& list = ClientPrefs::comboOffset;
    if (!list || index >= list->items.size() || !list->items[index].isNumber()) return 0;
    return list->items[index].asFloat();
}

// Killing the note is what lets a pass already under way recognise it: update tests alive again
// before it touches a note from its copied list.
void retire(Note* note) {
    note->active = false;
    note->set_visible(false);
    note->kill();
}

// The living notes of the group, held, so that a pass may remove some.
std::vector<rt::Ref<Note>> livingNotes(PxTypedGroup<Note>* group) {
    // The references keep a note's memory valid even after it has been removed and destroyed
    // during the pass. A note in the list may therefore be dead by the time its turn comes.
    std::vector<rt::Ref<Note>> out;
    if (!group) return out;
    // A negative length would turn into a huge size_t, hence the floor of 0.
    out.reserve(static_cast<size_t>(std::max(0, group->length)));
    group->forEachAlive([&](Note* note) { out.emplace_back(note); });
    return out;
}

// Fades a picture out over 0.2 s after `delay` seconds, then runs `done`.
void fadeOut(PxSprite* sprite, double delay, std::function<void()> done) {
    auto values = rt::make<rt::Anon>();
    values->set("alpha", rt::Dynamic(0));
    auto options = rt::make<rt::Anon>();
    options->set("startDelay", rt::Dynamic(delay));
    // The tween's callback takes over `done` and whatever it captured. Callers capture the
    // sprite's reference there, which keeps the picture alive until the fade has ended.
    rt::Callback<void(PxTween*)> complete = [done = std::move(done)](PxTween*) { done(); };
    options->set("onComplete", rt::Dynamic(complete.function()));
    PxTween::tween(rt::Dynamic(sprite), rt::Dynamic(values), 0.2, rt::Dynamic(options));
}

rt::Ref<PxSprite> pictureOf(const std::string& key) {
    // A missing image still gives a sprite, just without a loaded graphic, so callers use the
    // result without a null check.
    auto sprite = rt::make<PxSprite>();
    if (Paths::GraphicRef graphic = Paths::image(key)) sprite->loadGraphic(rt::Dynamic(graphic.get()));
    return sprite;
}

std::string popUpKey(const std::string& name) {
    // On a pixel stage "sick" becomes "pixelUI/sick-pixel"; elsewhere the name stays as it is.
    return PlayState::isPixelStage ? "pixelUI/" + name + "-pixel" : name;
}

} // namespace

EditorPlayState::EditorPlayState(double startPos)
    : comboGroup(rt::make<PxTypedGroup<PxSprite>>()), strumLineNotes(rt::make<PxTypedGroup<StrumNote>>()),
      opponentStrums(rt::make<PxTypedGroup<StrumNote>>()), playerStrums(rt::make<PxTypedGroup<StrumNote>>()),
      grpNoteSplashes(rt::make<PxTypedGroup<NoteSplash>>()), notes(rt::make<PxTypedGroup<Note>>()),
      unspawnNotes(rt::make<rt::Array>()), noteTypeMap(rt::make<rt::Map>()), keysArray(rt::make<rt::Array>()) {
    this->startPos = startPos;
    Conductor::songPosition = startPos - startOffset;
    // The lead-in lasts one beat. timerToStart counts it down in milliseconds, and startSong runs
    // once it drops below 0.
    startOffset = Conductor::crochet;
    timerToStart = startOffset;
}

// --- set-up ----------------------------------------------------------------------

void EditorPlayState::create() {
    // Set before startNoteTypeScripts, because the script hosts reach the test play through this
    // handle while create is still running.
    instance = this;
    // The hit window follows the setting as gameplay's does; the editor may
    // have been entered with another one since the last song.
    Conductor::safeZoneOffset = ClientPrefs::safeFrames / 60 * 1000;
    PxRandom& random = *PxG::random;

    auto bg = pictureOf("menuDesat");
    bg->scrollFactor->set(0, 0);
    // The colour is drawn anew for each test play. Brightness starts at 0.3, which keeps the
    // backdrop from going black.
    const double hue = random.int_(0, 359);
    const double saturation = random.float_(0, 0.8);
    const double brightness = random.float_(0.3, 1);
    bg->set_color(PxColor::fromHSB(hue, saturation, brightness));
    add(bg.get());

    keysArray = rt::make<rt::Array>();
    // The order here defines the lane numbers: getKeyFromEvent returns an index into this list,
    // and the arrays in keyShit use the same order. A bind without keys still gets its entry, so
    // the lanes after it keep their numbers.
    for (const char* bind : {"note_left", "note_down", "note_up", "note_right"}) {
        rt::Ref<rt::Array> keys(ClientPrefs::keyBinds ? ClientPrefs::keyBinds->get(rt::Dynamic(bind)).asArray()
                                                      : nullptr);
        keysArray->push(rt::Dynamic(ClientPrefs::copyKey(keys)));
    }

    // generateStaticArrows reads this sprite's y, so the down-scroll position must be set before
    // the arrows are made. With a height of 720 that puts the strums at y 570 instead of 50.
    strumLine = rt::make<PxSprite>(ClientPrefs::middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X, 50);
    strumLine->makeGraphic(PxG::width, 10);
    if (ClientPrefs::downScroll) strumLine->set_y(PxG::height - 150);
    strumLine->scrollFactor->set(0, 0);

    // The order of the add calls fixes the order in the state's member list: rating pictures,
    // strums, splashes, the notes added by generateSong, then the texts. popUpScore looks up the
    // strums' place in this list to insert its digits.
    add(comboGroup.get());
    add(strumLineNotes.get());
    // The opponent's side has to come first. It then fills places 0 to 3 of strumLineNotes, which
    // is where StrumPlayAnim looks for it.
    generateStaticArrows(0);
    generateStaticArrows(1);

    add(grpNoteSplashes.get());
    // Made now so that the first hit recycles it rather than building one.
    auto cached = rt::make<NoteSplash>(100, 100, 0);
    cached->set_alpha(0);
    grpNoteSplashes->add(cached.get());

    // The sound object is made even for a song without voices, and it has to exist before
    // generateSong, which pauses and mutes it.
    vocals = rt::make<PxSound>();
    if (PlayState::SONG && PlayState::SONG->needsVoices)
        if (Paths::SoundRef voices = Paths::voices(PlayState::SONG->song))
            vocals->loadEmbedded(rt::Dynamic(voices.get()));
    if (PxG::sound && PxG::sound->list) PxG::sound->list->add(vocals.get());

    // Must run before the scripts start: it fills noteTypeMap, which names the scripts to run, and
    // unspawnNotes, which holds the notes they prepare.
    generateSong(PlayState::SONG ? PlayState::SONG->song : std::string());

    startNoteTypeScripts();
    // The names are needed just for this one start. Both users of the map test for null, so a
    // later call by name to generateSong or startNoteTypeScripts still works.
    noteTypeMap = nullptr;

    auto format = [](PxText* text, int32_t size, const char* alignment, double border) {
        text->setFormat(Paths::font("vcr.ttf"), size, 0xFFFFFFFF, std::string(alignment), PxTextBorderStyle::OUTLINE,
                        0xFF000000);
        text->borderSize = border;
        text->scrollFactor->set(0, 0);
    };
    scoreTxt = rt::make<PxText>(0, PxG::height - 50, PxG::width, std::string("Hits: 0 | Misses: 0"), 20);
    format(scoreTxt.get(), 20, "center", 1.25);
    // hideHud takes away the score here and the pop-ups in popUpScore; the beat and step lines
    // stay, being the editor's own aids.
    scoreTxt->set_visible(!ClientPrefs::hideHud);
    add(scoreTxt.get());
    beatTxt = rt::make<PxText>(10, 610, PxG::width, std::string("Beat: 0"), 20);
    format(beatTxt.get(), 20, "center", 1.25);
    add(beatTxt.get());
    stepTxt = rt::make<PxText>(10, 640, PxG::width, std::string("Step: 0"), 20);
    format(stepTxt.get(), 20, "center", 1.25);
    add(stepTxt.get());
    auto hint = rt::make<PxText>(10, PxG::height - 24, 0, std::string("Press ESC to Go Back to Chart Editor"), 16);
    format(hint.get(), 16, "left", 2);
    add(hint.get());

    if (PxG::mouse) PxG::mouse->set_visible(false);
    // In controller mode keyShit makes the presses itself. Listening to the stage as well would
    // deliver a press that reaches both twice.
    if (!ClientPrefs::controllerMode) listenToKeys();
    MusicBeatState::create();
}

int32_t EditorPlayState::startNoteTypeScripts() {
    // The result counts the script files that were found and given a host, whether or not the
    // script then loaded.
    int32_t started = 0;
    if (!noteTypeMap) return 0;
    for (const rt::Dynamic& type : noteTypeMap->keys()) {
        // Note-type names come from chart text: a name that would leave the
        // mods folder finds nothing.
        const std::string key = "custom_notetypes/" + type.toString() + ".lua";
        if (!Paths::keyStaysInside(key, "note type script")) continue;
        const std::string path = Paths::modFolders(key);
        if (!platform::files::exists(path)) continue;
        // The constructor runs the script through its onCreate, so by the next line the script has
        // already worked on the queued notes. The timer merely puts off the stop by 0.1 s.
        auto host = rt::make<EditorLua>(path);
        ++started;
        // The timer holds the host's only handle: it stops and drops it.
        rt::make<PxTimer>()->start(0.1, [host](PxTimer*) { host->stop(); });
    }
    // Emptied so that a second call does not run the same scripts again.
    noteTypeMap->clear();
    return started;
}

// Player 0 is the opponent's side and 1 the player's. Each arrow goes into its side's group, where
// the index is the lane, and into strumLineNotes, which holds both sides in the order of the
// calls.
void EditorPlayState::generateStaticArrows(int32_t player) {
    for (int32_t i = 0; i < 4; ++i) {
        // In middle scroll the opponent's arrows are dimmed to 0.35, since they then stand beside
        // the player's lanes.
        const double targetAlpha = player < 1 && ClientPrefs::middleScroll ? 0.35 : 1;
        auto arrow = rt::make<StrumNote>(ClientPrefs::middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X,
                                         strumLine ? strumLine->y : 0, i, player);
        arrow->set_alpha(targetAlpha);
        if (player == 1) {
            playerStrums->add(arrow.get());
        } else {
            // The same shift as generateSong gives the opponent's notes, so notes and arrows agree
            // before updateNote first places a note.
            arrow->set_x(arrow->x + opponentShift(i));
            opponentStrums->add(arrow.get());
        }
        strumLineNotes->add(arrow.get());
        arrow->postAddedToGroup();
    }
}

// Prepares the sounds silently and turns the chart into the sorted queue. The song is read from
// PlayState::SONG, not from the argument; without one the method stops after the sounds and queues
// nothing.
void EditorPlayState::generateSong(const std::string&) {
    const rt::Ref<Song>& song = PlayState::SONG;
    if (PxG::sound) {
        if (Paths::SoundRef inst = song ? Paths::inst(song->song) : nullptr) {
            // Started at volume 0 and paused at once: this loads the track, and startSong later
            // seeks, plays and raises the volume.
            PxG::sound->playMusic(rt::Dynamic(inst.get()), 0, false);
            PxG::sound->music->pause();
            // Bound weakly, so the music object, which is shared by the whole game, does not keep
            // this state alive.
            PxG::sound->music->onComplete = rt::weakMethod(this, &EditorPlayState::endSong);
            // Marks the shared music as this test play's track. Until it is set ownMusic returns
            // null, so a track left from elsewhere cannot steer the song clock.
            ownsMusic_ = true;
        } else if (PxG::sound->music) {
            // No instrumental: whatever played before must not run on.
            PxG::sound->music->pause();
        }
    }
    if (vocals) {
        vocals->pause();
        vocals->set_volume(0);
    }
    if (!song) return;
    // Has to come before stepCrochet is read below, since the spacing of the hold pieces follows
    // the song's tempo.
    Conductor::changeBPM(song->bpm);

    notes = rt::make<PxTypedGroup<Note>>();
    add(notes.get());

    const double stepCrochet = Conductor::stepCrochet;
    // Hold pieces sit a little behind their step, by one step divided by the speed: 125 ms at
    // speed 2 gives 62.5 ms.
    const double pieceLead = stepCrochet / chartSpeed();
    rt::Ref<Note> last;
    // A note is built with a link to the one made before it, which updateNote reads back as the
    // previous note. If the queue already has notes, the chain continues from its last one.
    if (!unspawnNotes->items.empty()) last = rt::Ref<Note>(dynamic_cast<Note*>(unspawnNotes->items.back().asObject()));
    // Every note looks up the same skin files: the disk is asked once each.
    Paths::RememberFiles skinFiles;
    Note::RememberSkins skins;
    int64_t made = 0;
    bool full = false;
    auto roomForOne = [&] {
        // Heads and hold pieces count against the same limit, so a long hold may be cut short by
        // it. The first refusal is traced and sets `full`, which ends the section and row loops as
        // well.
        if (made < PlayState::maxChartNotes) return ++made, true;
        if (!full) PX_TRACE("chart " + song->song + " stops at " + std::to_string(made) + " notes in the test play");
        full = true;
        return false;
    };

    for (int32_t s = 0; !full && song->notes && s < song->notes->length(); ++s) {
        rt::Ref<Section> section = song->section(s);
        if (!section || !section->sectionNotes) continue;
        for (int32_t r = 0; !full && r < section->sectionNotes->length(); ++r) {
            // A row is read as time, lane, hold length and type, in that order. Something that is
            // not an array has neither time nor lane and is skipped below.
            rt::Ref<rt::Array> row(dynamic_cast<rt::Array*>(section->sectionNotes->get(r).asObject()));
            const std::optional<double> time = row ? numberIn(row->get(0)) : std::nullopt;
            const std::optional<double> lane = row ? numberIn(row->get(1)) : std::nullopt;
            // Rows before the start are dropped, not hit.
            if (!time || !lane || *lane <= -1 || *time < startPos) continue;
            if (!roomForOne()) break;
            // The remainder folds both sides onto lanes 0 to 3: lane 6 gives 2. A fraction between
            // -1 and 0 passes the check above and is cut to lane 0.
            const int32_t data = static_cast<int32_t>(std::fmod(*lane, 4));
            // Lanes 0 to 3 belong to the section's own side and higher ones to the other. Lane 6
            // in a mustHitSection is therefore an opponent's note, and in another section a
            // player's.
            const bool mustPress = *lane > 3 ? !section->mustHitSection : section->mustHitSection;

            auto head = rt::make<Note>(*time, data, last);
            head->mustPress = mustPress;
            head->sustainLength = numberIn(row->get(2)).value_or(0);
            const rt::Dynamic type = row->get(3);
            if (type.isString()) {
                head->set_noteType(type.toString());
            } else {
                // Older charts store the type as its place in the editor's list.
                const int32_t index = type.isNull() ? 0 : rt::toInt(type.asNumber(-1));
                const auto& list = ChartingState::noteTypeList;
                // An empty type cell counts as index 0. An index outside the list leaves the note
                // without a type instead of reading past the end.
                head->set_noteType(index >= 0 && static_cast<size_t>(index) < list.size()
                                       ? Note::Text(list[static_cast<size_t>(index)])
                                       : std::nullopt);
            }
            head->scrollFactor->set(0, 0);
            unspawnNotes->push(rt::Dynamic(head));
            last = head;

            // Hold pieces and their head get the same shift, so they stand in one column from the
            // start.
            auto shift = [&](Note* note) {
                if (note->mustPress) note->set_x(note->x + PxG::width / 2.0);
                else note->set_x(note->x + opponentShift(data));
            };
            // Whole steps only: a hold of 450 ms at 125 ms a step has 3. A step length of 0 gives
            // a plain note instead of a division by zero.
            const double steps = stepCrochet > 0 ? std::floor(head->sustainLength / stepCrochet) : 0;
            if (steps > 0) {
                // The limit of 1e9 comes before the cast, because converting a double too large
                // for int64_t is undefined. kMaxHoldPieces then sets the real bound.
                const int64_t pieces = std::min(static_cast<int64_t>(std::min(steps, 1e9)), kMaxHoldPieces);
                // The end value is included, so a hold has one piece more than it has steps. A
                // head at 1000 with 2 steps of 125 ms at speed 2 gets pieces at 1062.5, 1187.5 and
                // 1312.5.
                for (int64_t k = 0; k <= pieces && roomForOne(); ++k) {
                    auto piece = rt::make<Note>(*time + stepCrochet * static_cast<double>(k) + pieceLead, data, last, true);
                    piece->mustPress = mustPress;
                    // Pieces carry the head's type, so a special note acts the same along its
                    // whole hold.
                    piece->set_noteType(head->noteType);
                    piece->scrollFactor->set(0, 0);
                    unspawnNotes->push(rt::Dynamic(piece));
                    last = piece;
                    shift(piece.get());
                }
            }
            shift(head.get());
            // The map serves as a set: startNoteTypeScripts reads the keys, and the value has no
            // meaning.
            if (noteTypeMap && head->noteType) noteTypeMap->set(rt::Dynamic(*head->noteType), rt::Dynamic(true));
        }
    }
    skins.close();
    skinFiles.close();

    // By time, equal times in queue order (PlayState::sortByShit's order).
    std::stable_sort(unspawnNotes->items.begin(), unspawnNotes->items.end(),
                     [](const rt::Dynamic& a, const rt::Dynamic& b) {
                         // update depends on this order. It takes notes from the front and stops
                         // at the first one not yet due, so an early note behind a late one would
                         // appear too late.
                         return PlayState::sortByShit(dynamic_cast<Note*>(a.asObject()),
                                                      dynamic_cast<Note*>(b.asObject())) < 0;
                     });
    // Set last, because update, onKeyPress and keyShit begin to handle notes once they see it.
    generatedMusic = true;
}

// --- the frame -------------------------------------------------------------------

void EditorPlayState::update(double elapsed) {
    if (PxG::keys && PxG::keys->checkStatus(PxKey::ESCAPE, PxInputStatus::JUST_PRESSED)) {
        // Both sounds are paused before the change of state is asked for, so they do not play on
        // while it takes place.
        if (PxSound* music = PxG::sound ? PxG::sound->music.get() : nullptr) music->pause();
        if (vocals) vocals->pause();
        backToEditor();
    }

    if (startingSong) {
        // During the lead-in the clock is worked out from the timer, not added up. With startPos
        // 8000 and 400 ms left it reads 7600, so it arrives at startPos just as the song begins.
        timerToStart -= elapsed * 1000;
        Conductor::songPosition = startPos - timerToStart;
        if (timerToStart < 0) startSong();
    } else {
        // From here the clock runs on frame time, even without an instrumental; stepHit corrects
        // it where there is one.
        Conductor::songPosition += elapsed * 1000;
    }

    const double speed = chartSpeed();
    // A note covers 0.45 pixels per millisecond times the speed, so 1500 ms is 675 pixels at speed
    // 1. Slower charts get a longer window to keep that distance: speed 0.5 gives 3000 ms, again
    // 675 pixels.
    const double window = speed < 1 ? 1500 / speed : 1500;
    if (notes && !unspawnNotes->items.empty()) {
        auto& queue = unspawnNotes->items;
        size_t due = 0;
        while (due < queue.size()) {
            const Note* next = dynamic_cast<Note*>(queue[due].asObject());
            // An entry that is not a note counts as due. It is then dropped with the batch instead
            // of blocking the queue for good.
            if (next && next->strumTime - Conductor::songPosition >= window) break;
            ++due;
        }
        if (due > 0) {
            std::vector<PxBasic*> batch;
            batch.reserve(due);
            for (size_t i = 0; i < due; ++i)
                if (Note* note = dynamic_cast<Note*>(queue[i].asObject())) batch.push_back(note);
            notes->insertAllAtFront(batch);
            // Erased after the insertion, since the batch holds bare pointers and the queue's
            // references keep the notes alive until the group has them.
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(due));
        }
    }

    if (generatedMusic) {
        // A song without a usable tempo counts as 100 BPM, which makes a beat 600 ms and keeps the
        // division below valid.
        const double bpm = PlayState::SONG && PlayState::SONG->bpm > 0 ? PlayState::SONG->bpm : 100;
        const double beatLength = 60 / bpm * 1000;
        // updateNote may remove other notes that are stacked on the one it handles, so each note
        // from the copied list is tested again before use.
        for (const rt::Ref<Note>& note : livingNotes(notes.get()))
            if (note->alive && note->exists) updateNote(note.get(), beatLength, speed);
    }

    keyShit();

    if (scoreTxt)
        scoreTxt->set_text("Hits: " + std::to_string(songHits) + " | Misses: " + std::to_string(songMisses));
    if (beatTxt) beatTxt->set_text("Beat: " + std::to_string(curBeat));
    if (stepTxt) stepTxt->set_text("Step: " + std::to_string(curStep));

    // Called last, so the base class works with the song clock as this frame has set it.
    MusicBeatState::update(elapsed);
}

// Places one live note against its strum, clips a hold as it passes through, plays the opponent's
// hits, and takes the note away once it has left the screen. The note may be destroyed on return,
// so the caller must not go on using it as a live note.
void EditorPlayState::updateNote(Note* n, double beatLength, double speed) {
    PxTypedGroup<StrumNote>* strums = n->mustPress ? playerStrums.get() : opponentStrums.get();
    StrumNote* strum = strums ? strums->member(n->noteData) : nullptr;
    // A note whose lane has no strum is left as it is, since there is nothing to place it against.
    if (!strum) return;
    const double strumX = strum->x + n->offsetX;
    const double strumY = strum->y + n->offsetY;
    const double center = strumY + Note::swagWidth / 2;
    if (n->copyX) n->set_x(strumX);

    Note* prev = n->get_prevNote();
    // Decides whether a hold piece is cut off at the strum's middle. An opponent's piece is,
    // unless it is to be ignored. A player's piece is when it was hit, or when the previous note
    // was hit and this piece cannot be hit now. Pieces of a missed hold thus pass the strum whole.
    const bool clips = n->isSustainNote && (n->mustPress || !n->ignoreNote) &&
                       (!n->mustPress || n->wasGoodHit || (prev->wasGoodHit && !n->canBeHit));
    if (n->copyY) {
        const double sx = n->scale.x();
        const double sy = n->scale.y();
        if (ClientPrefs::downScroll) {
            // Down-scroll notes come from above: a note 1000 ms ahead at speed 2 stands 900 pixels
            // above its strum and reaches it when the clock equals strumTime.
            double y = strumY + 0.45 * (Conductor::songPosition - n->strumTime) * speed;
            if (n->isSustainNote) {
                if (isTail(n)) {
                    // Moves the tail so that it meets the piece before it. At a beat of 400 ms and
                    // speed 1 these lines add 15.75 and take off 15.33, and the stage then adds 8
                    // or takes off 19, which is about -18.6 on a normal stage.
                    y += (beatLength / 400) * 10.5 * 1.5 * speed + (speed - 1) * 46;
                    y -= (1 - beatLength / 600) * 46 * speed;
                    y += PlayState::isPixelStage ? 8 : -19;
                }
                // At speed 1 this is plain half a note width. At speed 2 it takes off 60.5, and
                // with 150 BPM the line for the tempo gives back 1 * 0.5 * 27.5 = 13.75.
                y += Note::swagWidth / 2 - (speed - 1) * 60.5;
                const double bpm = PlayState::SONG ? PlayState::SONG->bpm : 100;
                y += (speed - 1) * (bpm / 100 - 1) * 27.5;
            }
            n->set_y(y);
            if (clips && n->y - n->offset.y() * sy + n->get_height() >= center) {
                auto rect = rt::make<PxRect>(0, 0, n->frameWidth, n->frameHeight);
                // The clip rectangle is in unscaled frame pixels, hence the division by the scale.
                // With the middle at 600, y 580, scale 0.5 and a frame height of 80, the height is
                // 40 and the rectangle starts at 40, keeping the frame's last 40 rows.
                rect->height = (center - n->y) / sy;
                rect->y = n->frameHeight - rect->height;
                n->set_clipRect(rect);
            }
        } else {
            // The mirror image of the down-scroll case: a coming note stands below its strum and
            // rises towards it.
            n->set_y(strumY - 0.45 * (Conductor::songPosition - n->strumTime) * speed);
            if (clips && n->y + n->offset.y() * sy <= center) {
                auto rect = rt::make<PxRect>(0, 0, n->get_width() / sx, n->get_height() / sy);
                // The part above the strum's middle is cut from the top. With the middle at 100, y
                // 80, scale 0.5 and a shown height of 40, the rectangle is 80 high, starts at 40
                // and keeps 40.
                rect->y = (center - n->y) / sy;
                rect->height -= rect->y;
                n->set_clipRect(rect);
            }
        }
    }

    // hitByOpponent lets this run once per note. Hold pieces stay in the group after their hit and
    // would otherwise restart the strum's animation in each frame.
    if (!n->mustPress && n->wasGoodHit && !n->hitByOpponent && !n->ignoreNote) {
        if (PlayState::SONG && PlayState::SONG->needsVoices && vocals) vocals->set_volume(1);
        // A piece in the middle of a hold keeps the strum lit for longer, so that the light can
        // last until the next piece renews it.
        const double time = n->isSustainNote && !isTail(n) ? 0.3 : 0.15;
        // The remainder keeps the index within 0 to 3, the opponent's part of strumLineNotes.
        StrumPlayAnim(true, static_cast<int32_t>(std::abs(n->noteData)) % 4, time);
        n->hitByOpponent = true;
        if (!n->isSustainNote) {
            removeNote(n);
            // The note has been destroyed, so nothing below may touch it.
            return;
        }
    }

    // A down-scroll note is gone once its top has passed the bottom of the screen, an up-scroll
    // note once its whole height is above the top.
    const bool gone = ClientPrefs::downScroll ? n->y > PxG::height : n->y < -n->get_height();
    if (!gone) return;
    if (n->mustPress && (n->tooLate || !n->wasGoodHit)) {
        // Notes stacked on this one (same lane and kind, either side) go
        // with it, counting nothing.
        for (const rt::Ref<Note>& other : livingNotes(notes.get())) {
            if (other.get() == n || other->noteData != n->noteData || other->isSustainNote != n->isSustainNote)
                continue;
            if (std::abs(other->strumTime - n->strumTime) < 10) removeNote(other.get());
        }
        // A note marked to be ignored leaves without a miss. Hold pieces come through here too, so
        // an unhit piece that scrolls out adds a miss of its own.
        if (!n->ignoreNote) {
            ++songMisses;
            if (vocals) vocals->set_volume(0);
        }
    }
    removeNote(n);
}

void EditorPlayState::removeNote(Note* note) {
    if (!note) return;
    // Taking the note out of the group may drop the last other reference. This one keeps it valid
    // until destroy has run.
    rt::Ref<Note> keep(note);
    retire(note);
    if (notes) notes->remove(note, true);
    note->destroy();
}

// Null unless generateSong loaded the instrumental. Callers then leave the music alone and rely on
// the song clock.
PxSound* EditorPlayState::ownMusic() const {
    return ownsMusic_ && PxG::sound ? PxG::sound->music.get() : nullptr;
}

void EditorPlayState::startSong() {
    startingSong = false;
    // Both tracks are set to startPos before they play, and their volume is raised here because
    // generateSong left them silent.
    if (PxSound* music = ownMusic()) {
        music->set_time(startPos);
        music->play();
        music->set_volume(1);
    }
    if (vocals) {
        vocals->set_volume(1);
        vocals->set_time(startPos);
        vocals->play();
    }
}

void EditorPlayState::stepHit() {
    MusicBeatState::stepHit();
    PxSound* music = ownMusic();
    // A drift of up to 20 ms is tolerated, since a seek in the voices at each step would be heard.
    if (music && !startingSong && std::abs(music->get_time() - Conductor::songPosition) > 20) resyncVocals();
}

void EditorPlayState::resyncVocals() {
    PxSound* music = ownMusic();
    if (vocals) vocals->pause();
    if (music) {
        music->play();
        // The instrumental leads: the clock takes its time, and the voices then take the clock's.
        // Without an instrumental the clock is left unchanged and the voices follow it.
        Conductor::songPosition = music->get_time();
    }
    if (vocals) {
        vocals->set_time(Conductor::songPosition);
        vocals->play();
    }
}

void EditorPlayState::beatHit() {
    MusicBeatState::beatHit();
    // In both scroll directions the notes nearest the strums come last in the group: up-scroll
    // puts the smallest y at the end, down-scroll the largest.
    if (generatedMusic && notes)
        notes->sort(&PxSort::byY<Note>, ClientPrefs::downScroll ? PxSort::ASCENDING : PxSort::DESCENDING);
}

// Also runs as the instrumental's onComplete, so the end of the track leads back to the editor
// just as ESC does.
void EditorPlayState::endSong() { backToEditor(); }

void EditorPlayState::backToEditor() {
    MusicBeatState::switchState(LoadingState::getNextState(rt::make<ChartingState>(), false));
}

void EditorPlayState::onFocus() {
    if (vocals) vocals->play();
    MusicBeatState::onFocus();
}

void EditorPlayState::onFocusLost() {
    if (vocals) vocals->pause();
    MusicBeatState::onFocusLost();
}

void EditorPlayState::destroy() {
    // Goes to the shared music directly and not through ownMusic, so a track that generateSong had
    // merely paused is stopped as well.
    if (PxSound* music = PxG::sound ? PxG::sound->music.get() : nullptr) music->stop();
    if (vocals) {
        vocals->stop();
        vocals->destroy();
    }
    // Taken off by what was added, so a setting changed meanwhile leaves no
    // listener behind.
    stopListeningToKeys();
    MusicBeatState::destroy();
}

void EditorPlayState::StrumPlayAnim(bool isDad, int32_t id, double time) {
    // The opponent is looked up in strumLineNotes, so id must be 0 to 3: a higher one would reach
    // the player's arrows, which follow there.
    StrumNote* spr = isDad ? (strumLineNotes ? strumLineNotes->member(id) : nullptr)
                           : (playerStrums ? playerStrums->member(id) : nullptr);
    if (!spr) return;
    spr->playAnim("confirm", true);
    spr->resetAnim = time;
}

void EditorPlayState::sayGo() {
    rt::Ref<PxSprite> go = pictureOf("go");
    go->scrollFactor->set(0, 0);
    go->updateHitbox();
    go->screenCenter();
    go->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(go.get());
    // The y tween ends where the picture is put at once: only the fade shows.
    go->set_y(go->y + 100);
    auto values = rt::make<rt::Anon>();
    values->set("y", rt::Dynamic(go->y));
    values->set("alpha", rt::Dynamic(0));
    auto options = rt::make<rt::Anon>();
    options->set("ease", rt::Dynamic(rt::Callback<double(double)>(&PxEase::cubeInOut).function()));
    // The callback holds the picture strongly and the state weakly. If the state has gone before
    // the tween ends, the picture is still destroyed and the tween does not keep the state alive.
    rt::Weak<EditorPlayState> self(this);
    rt::Callback<void(PxTween*)> done = [self, go](PxTween*) {
        if (rt::Ref<EditorPlayState> state = self.lock()) state->remove(go.get(), true);
        go->destroy();
    };
    options->set("onComplete", rt::Dynamic(done.function()));
    // The tween takes one beat, given in seconds: a crochet of 500 ms makes 0.5 s.
    PxTween::tween(rt::Dynamic(go), rt::Dynamic(values), Conductor::crochet / 1000, rt::Dynamic(options));
    if (PxG::sound)
        if (Paths::SoundRef sound = Paths::sound(std::string("introGo"))) PxG::sound->play(rt::Dynamic(sound.get()), 0.6);
}

// --- keys ------------------------------------------------------------------------

void EditorPlayState::listenToKeys() {
    platform::Stage* stage = PxG::get_stage();
    // A nonzero handle means the listeners are already in place. Adding them again would lose the
    // first handles and handle each key twice.
    if (!stage || keyDownListener_) return;
    rt::Weak<EditorPlayState> self(this);
    // At the default priority, below the engine keyboard's listeners: a
    // fresh press is told from an auto-repeat by the keyboard's state,
    // which must already hold this event's press.
    static_assert(PxKeyManager::kListenerPriority > 0);
    keyDownListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [self](platform::Event& e) {
        auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
        if (rt::Ref<EditorPlayState> state = self.lock(); state && key) state->onKeyPress(*key);
    });
    keyUpListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_UP, [self](platform::Event& e) {
        auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
        if (rt::Ref<EditorPlayState> state = self.lock(); state && key) state->onKeyRelease(*key);
    });
    // The stage is kept because the handles belong to it; they have to be removed from the same
    // one.
    listenStage_ = stage;
}

void EditorPlayState::stopListeningToKeys() {
    if (platform::Stage* stage = listenStage_.get()) {
        if (keyDownListener_) stage->removeEventListener(keyDownListener_);
        if (keyUpListener_) stage->removeEventListener(keyUpListener_);
    }
    // Cleared handles make a second call harmless and let listenToKeys add its listeners again.
    keyDownListener_ = keyUpListener_ = 0;
    listenStage_ = nullptr;
}

int32_t EditorPlayState::getKeyFromEvent(int32_t key) const {
    // -1 stands for "no key", so it is refused before the search and cannot match a bind stored as
    // -1.
    if (key == -1 || !keysArray) return -1;
    // The lowest lane wins when a key is bound to several.
    for (size_t lane = 0; lane < keysArray->items.size(); ++lane) {
        auto* keys = dynamic_cast<rt::Array*>(keysArray->items[lane].asObject());
        if (!keys) continue;
        for (const rt::Dynamic& bound : keys->items)
            if (bound.isNumber() && bound.asInt() == key) return static_cast<int32_t>(lane);
    }
    return -1;
}

// Handles what has to be polled: controller presses first, then the holds, then controller
// releases. Keyboard presses and releases come through the listeners, but keyboard holds are
// judged here too.
void EditorPlayState::keyShit() {
    rt::Ref<Controls> controls = get_controls();
    if (!controls) return;
    const bool held[4] = {controls->get_NOTE_LEFT(), controls->get_NOTE_DOWN(), controls->get_NOTE_UP(),
                          controls->get_NOTE_RIGHT()};

    if (ClientPrefs::controllerMode) {
        const bool fired[4] = {controls->get_NOTE_LEFT_P(), controls->get_NOTE_DOWN_P(), controls->get_NOTE_UP_P(),
                               controls->get_NOTE_RIGHT_P()};
        for (int32_t lane = 0; lane < 4; ++lane) {
            if (!fired[lane]) continue;
            // The controller press is dressed up as the lane's first key, so that it takes the
            // same way through onKeyPress as a real one.
            platform::KeyboardEvent press(platform::KeyboardEvent::KEY_DOWN, firstKeyOf(keysArray, lane));
            onKeyPress(press);
        }
    }

    if (generatedMusic) {
        for (const rt::Ref<Note>& note : livingNotes(notes.get())) {
            // Takes the player's hold pieces that can be hit now and have not been hit yet. The
            // test on wasGoodHit stops a piece from being hit again in the next frame, as
            // goodNoteHit leaves it in the group.
            if (!note->isSustainNote || !note->canBeHit || !note->mustPress || note->tooLate || note->wasGoodHit)
                continue;
            // The range is tested before `held` is read, since that array has just four entries.
            if (note->noteData >= 0 && note->noteData < 4 && held[note->noteData]) goodNoteHit(note.get());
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

void EditorPlayState::onKeyPress(platform::KeyboardEvent& event) {
    const int32_t eventKey = event.keyCode;
    const int32_t lane = getKeyFromEvent(eventKey);
    if (lane < 0) return;
    // An auto-repeat: the keyboard already held the key before this event.
    if (!ClientPrefs::controllerMode &&
        !(PxG::keys && PxG::keys->checkStatus(eventKey, PxInputStatus::JUST_PRESSED)))
        return;

    if (generatedMusic) {
        // The press is judged where the music was when the key went down,
        // not at the handler's time nor the last frame's: the song clock
        // shows that position while the hit is rated. Before the music
        // runs (the lead-in, or a chart without an instrumental) only the
        // song clock tells the time.
        const double saved = Conductor::songPosition;
        const double position =
            startingSong || !ownMusic() ? Conductor::songPosition : PlayState::songPositionAt(event.timeStamp);
        // goodNoteHit and popUpScore read the clock, not a parameter, so the press's position has
        // to be put there. The old value is restored at the end of this block; an early return in
        // between would leave the clock shifted.
        Conductor::songPosition = position;

        // Whether a note can be hit is worked out at the press's own
        // position from its time: the notes' flags are the last frame's.
        const double zone = Conductor::safeZoneOffset;
        std::vector<rt::Ref<Note>> candidates;
        for (const rt::Ref<Note>& note : livingNotes(notes.get())) {
            // Hold pieces are left out because keyShit hits them for as long as the key is down.
            if (!note->mustPress || note->isSustainNote || note->wasGoodHit || note->tooLate) continue;
            if (note->noteData != lane) continue;
            // With the clock at 10000, a zone of 160 and an earlyHitMult of 0.5, notes from just
            // after 9840 to just before 10080 can be hit. A smaller multiplier narrows the early
            // side alone.
            if (note->strumTime > position - zone && note->strumTime < position + zone * note->earlyHitMult)
                candidates.push_back(note);
        }
        // Notes less than a millisecond apart count as one time.
        std::stable_sort(candidates.begin(), candidates.end(), [](const rt::Ref<Note>& a, const rt::Ref<Note>& b) {
            return static_cast<int64_t>(a->strumTime - b->strumTime) < 0;
        });

        if (candidates.empty()) {
            // A press with nothing to hit costs a miss unless ghost tapping is allowed.
            if (!ClientPrefs::ghostTapping) noteMiss(lane);
        } else {
            std::vector<rt::Ref<Note>> hit;
            bool stop = false;
            // One press hits the earliest time and what is stacked on it. With notes at 1000,
            // 1000.4 and 1080, the first two are hit, and the third is 80 ms from them and ends
            // the loop.
            for (const rt::Ref<Note>& candidate : candidates) {
                for (const rt::Ref<Note>& done : hit) {
                    if (std::abs(done->strumTime - candidate->strumTime) < 1) {
                        // goodNoteHit has usually removed the note already; the test on alive
                        // keeps it from being removed twice.
                        if (done->alive) removeNote(done.get());
                    } else {
                        stop = true;
                    }
                }
                if (stop) break;
                goodNoteHit(candidate.get());
                hit.push_back(candidate);
            }
        }
        Conductor::songPosition = saved;
    }

    if (StrumNote* spr = playerStrums ? playerStrums->member(lane) : nullptr) {
        // After a hit the strum is already playing "confirm", and "pressed" must not replace it.
        // This is why the animation is chosen after the notes have been judged.
        if (currentAnim(spr) != "confirm") {
            spr->playAnim("pressed");
            spr->resetAnim = 0;
        }
    }
}

void EditorPlayState::onKeyRelease(platform::KeyboardEvent& event) {
    const int32_t lane = getKeyFromEvent(event.keyCode);
    if (lane < 0) return;
    if (StrumNote* spr = playerStrums ? playerStrums->member(lane) : nullptr) {
        spr->playAnim("static");
        spr->resetAnim = 0;
    }
}

// --- hits and misses -------------------------------------------------------------

void EditorPlayState::goodNoteHit(Note* note) {
    // The flag makes a second hit on the same note do nothing, so score and combo count it once.
    if (!note || note->wasGoodHit) return;
    rt::Ref<Note> keep(note);
    if (note->noteType == std::optional<std::string>("Hurt Note")) {
        // A miss in all but the count: the sound, the combo and the vocals.
        noteMiss(note->noteData);
        // noteMiss has just added one, so the count ends where it was.
        --songMisses;
        if (!note->isSustainNote && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);
        note->wasGoodHit = true;
        if (vocals) vocals->set_volume(0);
        // Hold pieces stay in the group after a hit: updateNote clips them at the strum and
        // removes them once they are off the screen.
        if (!note->isSustainNote) removeNote(note);
        return;
    }
    if (!note->isSustainNote) {
        // Must come before the combo is raised and the note is removed: the pop-up shows the combo
        // before this hit and reads the note's time.
        popUpScore(note);
        ++songHits;
        // The cap fits the four digits that popUpScore can show.
        combo = std::min(combo + 1, 9999);
    }
    const int32_t id = std::abs(note->noteData);
    if (playerStrums)
        playerStrums->forEach([id](StrumNote* spr) {
            if (spr && spr->ID == id) spr->playAnim("confirm", true);
        });
    note->wasGoodHit = true;
    if (vocals) vocals->set_volume(1);
    if (!note->isSustainNote) removeNote(note);
}

void EditorPlayState::noteMiss(int32_t) {
    // The lane passed in does not matter here. The voices stay silent until the next hit by either
    // side turns them up again.
    ++songMisses;
    combo = 0;
    PxRandom& random = *PxG::random;
    const int32_t which = random.int_(1, 3);
    const double volume = random.float_(0.1, 0.2);
    if (PxG::sound)
        if (Paths::SoundRef sound = Paths::sound("missnote" + std::to_string(which)))
            PxG::sound->play(rt::Dynamic(sound.get()), volume);
    if (vocals) vocals->set_volume(0);
}

void EditorPlayState::popUpScore(Note* note) {
    if (!note) return;
    const int32_t before = combo;
    // The distance is absolute, so early and late count alike. A note at 1000 with the clock at
    // 960 and no offset is 40 ms off.
    const double diff = std::abs(note->strumTime - Conductor::songPosition + ClientPrefs::ratingOffset);
    if (vocals) vocals->set_volume(1);

    // By the distance as a share of the safe zone; the settings' own rating
    // windows are gameplay's, not the test play's.
    const double zone = Conductor::safeZoneOffset;
    // The comparisons are strict. With a zone of 160, up to 40 ms is "sick", up to 80 "good", up
    // to 120 "bad", and more is "shit".
    const char* rating = diff > zone * 0.75 ? "shit" : diff > zone * 0.5 ? "bad" : diff > zone * 0.25 ? "good" : "sick";
    note->hitRecord().rating = rating;
    if (note->hitValues().rating == "sick" && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);

    PxRandom& random = *PxG::random;
    const bool pixel = PlayState::isPixelStage;
    rt::Ref<PxSprite> picture = pictureOf(popUpKey(rating));
    picture->screenCenter();
    picture->set_x(COMBO_X - 40);
    picture->set_y(picture->y - 60);
    picture->acceleration.set_y(550);
    // The picture starts with an upward speed of 140 to 175, and the acceleration of 550 soon
    // turns it into a fall.
    picture->velocity.set_y(picture->velocity.y() - random.int_(140, 175));
    picture->velocity.set_x(picture->velocity.x() - random.int_(0, 10));
    picture->set_visible(!ClientPrefs::hideHud);
    picture->set_x(picture->x + comboOffset(0));
    picture->set_y(picture->y - comboOffset(1));
    comboGroup->add(picture.get());
    if (!pixel) {
        picture->setGraphicSize(static_cast<int32_t>(picture->get_width() * 0.7));
        picture->set_antialiasing(ClientPrefs::globalAntialiasing);
    } else {
        picture->setGraphicSize(static_cast<int32_t>(picture->get_width() * PlayState::daPixelZoom * 0.85));
    }
    picture->updateHitbox();

    std::vector<int32_t> digits;
    // Digits run from the highest place down and number at least three: 57 gives 0, 5, 7 and 1234
    // gives 1, 2, 3, 4.
    if (before >= 1000) digits.push_back((before / 1000) % 10);
    digits.push_back((before / 100) % 10);
    digits.push_back((before / 10) % 10);
    digits.push_back(before % 10);
    // Shows 000 on the first hit of a run and nothing for 1 to 9. Since the combo is the one
    // before the hit, the eleventh hit in a row shows 010.
    const bool showDigits = before >= 10 || before == 0;
    const rt::Weak<EditorPlayState> self(this);
    for (size_t i = 0; i < digits.size(); ++i) {
        rt::Ref<PxSprite> num = pictureOf(popUpKey("num" + std::to_string(digits[i])));
        num->screenCenter();
        // Digits stand 43 pixels apart, each to the right of the one before.
        num->set_x(COMBO_X + 43.0 * static_cast<double>(i) - 90);
        num->set_y(num->y + 80);
        num->set_x(num->x + comboOffset(2));
        num->set_y(num->y - comboOffset(3));
        if (!pixel) {
            num->set_antialiasing(ClientPrefs::globalAntialiasing);
            num->setGraphicSize(static_cast<int32_t>(num->get_width() * 0.5));
        } else {
            num->setGraphicSize(static_cast<int32_t>(num->get_width() * PlayState::daPixelZoom));
        }
        num->updateHitbox();
        num->acceleration.set_y(random.int_(200, 300));
        num->velocity.set_y(num->velocity.y() - random.int_(140, 160));
        num->velocity.set_x(random.float_(-5, 5));
        num->set_visible(!ClientPrefs::hideHud);
        if (showDigits) {
            // Inserting at the strums' own place puts the digits just before them in the member
            // list. If the strums are not found there, the digits go to the end.
            const int32_t at = members && strumLineNotes ? members->indexOf(strumLineNotes.get()) : -1;
            if (at >= 0) insert(at, num.get());
            else add(num.get());
        }
        // A faded digit leaves the screen's list: a long run would otherwise
        // leave thousands of dead entries for each frame to walk past.
        fadeOut(num.get(), Conductor::crochet * 0.002, [self, num] {
            // The state may have gone before the fade ends. The weak handle covers that, and the
            // digit is destroyed either way.
            if (rt::Ref<EditorPlayState> state = self.lock()) state->remove(num.get(), true);
            num->destroy();
        });
    }
    // The rating starts to fade after one beat and the digits after two: at a crochet of 500 ms
    // that is 0.5 s and 1 s.
    fadeOut(picture.get(), Conductor::crochet * 0.001, [self, picture] {
        if (rt::Ref<EditorPlayState> state = self.lock(); state && state->comboGroup)
            state->comboGroup->remove(picture.get(), true);
        picture->destroy();
    });
}

void EditorPlayState::spawnNoteSplashOnNote(Note* note) {
    if (!ClientPrefs::noteSplashes || !note || !playerStrums) return;
    // The splash appears at the strum's position, not at the note's, so early and late hits look
    // alike.
    if (StrumNote* strum = playerStrums->member(note->noteData))
        spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

// Without a note the splash takes the song's skin, or the standard one, and the lane's colour from
// the settings. A note given here replaces both with its own values.
void EditorPlayState::spawnNoteSplash(double x, double y, int32_t data, Note* note) {
    if (!grpNoteSplashes) return;
    std::optional<std::string> skin = "noteSplashes";
    if (PlayState::SONG && PlayState::SONG->splashSkin && !PlayState::SONG->splashSkin->empty())
        skin = PlayState::SONG->splashSkin;
    double hsv[3] = {0, 0, 0};
    const double scale[3] = {360, 100, 100};
    // The double remainder brings negative lanes into range too: -1 becomes 3.
    const size_t at = static_cast<size_t>(((data % 4) + 4) % 4);
    const rt::Ref<rt::Array>& lanes = ClientPrefs::arrowHSV;
    auto* lane = lanes && at < lanes->items.size() ? dynamic_cast<rt::Array*>(lanes->items[at].asObject()) : nullptr;
    // Hue is divided by 360, saturation and brightness by 100, so a setting of 180, 50, -20
    // becomes 0.5, 0.5, -0.2. Missing or non-number entries stay 0.
    for (size_t i = 0; i < 3; ++i)
        if (lane && i < lane->items.size() && lane->items[i].isNumber()) hsv[i] = lane->items[i].asFloat() / scale[i];
    if (note) {
        skin = note->noteSplashTexture;
        const Note::HitRecord& kept = note->hitValues();
        hsv[0] = kept.noteSplashHue;
        hsv[1] = kept.noteSplashSat;
        hsv[2] = kept.noteSplashBrt;
    }
    // Reuses a finished splash where there is one, such as the one create made in advance, so a
    // long run does not keep building new ones.
    rt::Ref<NoteSplash> splash = grpNoteSplashes->recycle(&NoteSplash::staticClass());
    if (!splash) return;
    splash->setupNoteSplash(x, y, data, skin, hsv[0], hsv[1], hsv[2]);
    grpNoteSplashes->add(splash.get());
}

// --- by name ---------------------------------------------------------------------

namespace {
rt::Ref<EditorPlayState> readInstance() { return EditorPlayState::instance.lock(); }
rt::Ref<EditorPlayState> writeInstance(const rt::Ref<EditorPlayState>& value) {
    // The value is stored weakly. Whoever sets it by name has to keep the state alive with a
    // reference of their own.
    EditorPlayState::instance = value.get();
    return value;
}
} // namespace

// Makes the state reachable by name at run time. The strings are what callers look up, so renaming
// a C++ member is harmless while its string stays the same. Helpers such as updateNote and
// removeNote are not listed and cannot be reached this way.
PX_REGISTER(EditorPlayState, "editors.EditorPlayState") {
    using E = EditorPlayState;
    r.staticProperty("instance", &readInstance, &writeInstance);
    r.field("strumLine", &E::strumLine);
    r.field("comboGroup", &E::comboGroup);
    r.field("strumLineNotes", &E::strumLineNotes);
    r.field("opponentStrums", &E::opponentStrums);
    r.field("playerStrums", &E::playerStrums);
    r.field("grpNoteSplashes", &E::grpNoteSplashes);
    r.field("notes", &E::notes);
    r.field("unspawnNotes", &E::unspawnNotes);
    r.field("generatedMusic", &E::generatedMusic);
    r.field("vocals", &E::vocals);
    r.field("startOffset", &E::startOffset);
    r.field("startPos", &E::startPos);
    r.field("scoreTxt", &E::scoreTxt);
    r.field("stepTxt", &E::stepTxt);
    r.field("beatTxt", &E::beatTxt);
    r.field("timerToStart", &E::timerToStart);
    r.field("noteTypeMap", &E::noteTypeMap);
    r.field("keysArray", &E::keysArray);
    r.field("songHits", &E::songHits);
    r.field("songMisses", &E::songMisses);
    r.field("startingSong", &E::startingSong);
    r.field("combo", &E::combo);
    r.field("COMBO_X", &E::COMBO_X);
    r.field("COMBO_Y", &E::COMBO_Y);
    r.method("startNoteTypeScripts", &E::startNoteTypeScripts);
    r.method("generateStaticArrows", &E::generateStaticArrows);
    r.method("generateSong", &E::generateSong);
    r.method("startSong", &E::startSong);
    r.method("resyncVocals", &E::resyncVocals);
    r.method("endSong", &E::endSong);
    r.method("StrumPlayAnim", &E::StrumPlayAnim);
    r.method("sayGo", &E::sayGo);
    r.method("keyShit", &E::keyShit);
    r.method("getKeyFromEvent", &E::getKeyFromEvent);
    r.method("goodNoteHit", &E::goodNoteHit);
    // The braces give the values for trailing arguments that a caller by name leaves out:
    // direction 1 here, and no note for spawnNoteSplash.
    r.method("noteMiss", &E::noteMiss, {rt::Dynamic(1)});
    r.method("popUpScore", &E::popUpScore);
    r.method("spawnNoteSplashOnNote", &E::spawnNoteSplashOnNote);
    r.method("spawnNoteSplash", &E::spawnNoteSplash, {rt::Dynamic()});
    // Built by name without an argument, the test play starts at position 0.
    r.constructor<double>({rt::Dynamic(0)});
}
