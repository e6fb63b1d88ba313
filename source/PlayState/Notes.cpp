// The play screen's notes: the chart turned into queued notes, event records
// and row lists; the receptors; scroll-speed changes; bulk removal; and the
// per-frame pass that moves, clips, auto-hits and retires each live note.
#include "source/PlayState.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "source/editors/ChartingState.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// A hold longer than this many pieces is cut here: a corrupt length (or a
// near-zero step at an absurd tempo) would otherwise build millions of
// sprites. Four thousand steps is longer than any song.
constexpr int64_t kMaxHoldPieces = 4096;

// A chart cell that is a finite number.
std::optional<double> numberIn(const rt::Dynamic& cell) {
    if (!cell.isNumber()) return std::nullopt;
    const double value = cell.asFloat();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The receptor a chart lane (0 or more) falls on: its whole part, modulo 4.
// Lanes within 32 bits are cut to an integer first, which gives the same
// whole part as the remainder of the number itself (4 times the quotient is
// whole) without the library's general remainder.
int32_t laneOf(double lane) {
    if (lane < 2147483648.0) return static_cast<int32_t>(lane) & 3;
    return static_cast<int32_t>(std::fmod(lane, 4));
}

bool isTail(Note* note) {
    PxAnimation* anim = note->animation ? note->animation->get_curAnim() : nullptr;
    return anim && anim->name.ends_with("end");
}

// Middle scroll moves the opponent's side out of the player's way: all of
// it right by 310, its right half a further half screen.
double opponentShift(int32_t lane) {
    if (!ClientPrefs::middleScroll) return 0;
    return 310 + (lane > 1 ? PxG::width * 0.5 + 25 : 0);
}

void retire(Note* note) {
    note->active = false;
    note->set_visible(false);
    note->kill();
}

rt::Dynamic eventRecord(double time, const rt::Dynamic& name, const rt::Dynamic& value1,
                        const rt::Dynamic& value2) {
    auto record = rt::make<rt::Anon>();
    record->set("strumTime", rt::Dynamic(time + ClientPrefs::noteOffset));
    record->set("event", rt::Dynamic(name.toString()));
    // A value the chart leaves out stays null, so it fires as an empty text
    // rather than as the word "null".
    record->set("value1", value1.isNull() ? rt::Dynamic() : rt::Dynamic(value1.toString()));
    record->set("value2", value2.isNull() ? rt::Dynamic() : rt::Dynamic(value2.toString()));
    return rt::Dynamic(record);
}

// Each item's key beside its place, as sortByKey sorts them.
using SortKeys = std::vector<std::pair<double, uint32_t>>;

// Puts keys in order by insertion, moving each only past greater ones, so
// equal keys keep their order. A chart's queue is nearly in order (a
// hold's pieces sit a few places early), so this is one short sweep; once
// `budget` moves are spent it stops with the keys still a stable
// rearrangement of what they were, and says so.
bool insertionSorted(SortKeys& order, size_t budget) {
    for (size_t i = 1; i < order.size(); ++i) {
        if (!(order[i].first < order[i - 1].first)) continue;
        const auto key = order[i];
        size_t j = i;
        for (; j > 0 && key.first < order[j - 1].first; --j) {
            if (budget == 0) {
                order[j] = key;
                return false;
            }
            --budget;
            order[j] = order[j - 1];
        }
        order[j] = key;
    }
    return true;
}

// Sorts items by the keys given for them in order (one per item), stably.
void sortByKeys(std::vector<rt::Dynamic>& items, SortKeys& order) {
    auto earlier = [](const auto& a, const auto& b) { return a.first < b.first; };
    // NaN keys order nothing by `<`: those go to the merge sort as before.
    const bool numbers =
        std::none_of(order.begin(), order.end(), [](const auto& entry) { return std::isnan(entry.first); });
    if (!numbers || !insertionSorted(order, 8 * order.size())) std::stable_sort(order.begin(), order.end(), earlier);
    // The items are put in place along the cycles of the order (item k
    // takes the one from order[k].second): in a nearly sorted queue most
    // stay where they are and the rest move a few places, so no second list
    // is made and written. Each place is marked done as it is filled.
    for (size_t k = 0; k < order.size(); ++k) {
        if (order[k].second == k) continue;
        rt::Dynamic first = std::move(items[k]);
        size_t to = k;
        for (;;) {
            const size_t from = order[to].second;
            order[to].second = static_cast<uint32_t>(to);
            if (from == k) {
                items[to] = std::move(first);
                break;
            }
            items[to] = std::move(items[from]);
            to = from;
        }
    }
}

// Sorts items by key, stably: the key of each is worked out once.
template <class Key>
void sortByKey(std::vector<rt::Dynamic>& items, Key&& keyOf) {
    SortKeys order;
    order.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) order.emplace_back(keyOf(items[i]), static_cast<uint32_t>(i));
    sortByKeys(items, order);
}

// The cosine and sine of a receptor's direction (in degrees): every note
// of a lane asks for the same turn each frame, so the last one asked is
// kept, and the turn into radians is worked out only for a new direction.
// Only the very same bits match (not -0 for 0), so the answers are the
// numbers the functions would give.
struct Turn {
    uint64_t bits = 0;
    double cos = 1, sin = 0;

    void ofDegrees(double direction) {
        if (std::bit_cast<uint64_t>(direction) == bits) return;
        bits = std::bit_cast<uint64_t>(direction);
        const double angle = direction * std::numbers::pi / 180;
        cos = std::cos(angle);
        sin = std::sin(angle);
    }
};

// A plain note's turn and fade are the sprite's own setters, and most
// frames set each to the number it already holds: that write then changes
// nothing (the sprite marks a turn only when the angle compares unequal,
// and a fade to its own alpha returns at once), so the call is left out.
// Compared as bits for the turn: -0 over 0 is written, and NaN, unequal to
// itself, is marked as a turn every time. A note of another class may
// answer either setter itself and always gets the call.
void turnNote(Note& note, bool plain, double value) {
    if (plain && std::bit_cast<uint64_t>(note.angle) == std::bit_cast<uint64_t>(value) && value == value) return;
    note.set_angle(value);
}

void fadeNote(Note& note, bool plain, double value) {
    if (plain && note.alpha == value) return;
    note.set_alpha(value);
}

} // namespace

double PlayState::speedDivisor(double speed) {
    if (std::isnan(speed)) return 1;
    return std::max(speed, 0.01);
}

double PlayState::set_songSpeed(double value) {
    if (generatedMusic) {
        const double ratio = speedDivisor(value) / speedDivisor(songSpeed);
        auto rescale = [ratio](Note* note) {
            if (!note || !note->isSustainNote || isTail(note)) return;
            note->scale.set_y(note->scale.y() * ratio);
            note->updateHitbox();
        };
        if (notes) notes->forEach([&](Note* note) { rescale(note); });
        for (size_t i = 0; i < unspawnNotes->items.size(); ++i)
            rescale(dynamic_cast<Note*>(unspawnNotes->items[i].asObject()));
    }
    songSpeed = value;
    noteKillOffset = 350 / speedDivisor(value);
    return value;
}

void PlayState::generateSong(const std::string&) {
    if (!SONG) return;
    const std::string scrollType =
        ClientPrefs::getGameplaySetting("scrolltype", rt::Dynamic("multiplicative")).toString();
    songSpeedType = scrollType;
    const double scrollSpeed = ClientPrefs::getGameplaySetting("scrollspeed", rt::Dynamic(1)).asNumber(1);
    if (scrollType == "constant") set_songSpeed(scrollSpeed);
    else if (scrollType == "multiplicative") set_songSpeed(SONG->speed * scrollSpeed);

    Conductor::changeBPM(SONG->bpm);
    curSong = SONG->song;

    vocals = rt::make<PxSound>();
    if (SONG->needsVoices) vocals->loadEmbedded(rt::Dynamic(Paths::voices(SONG->song).get()));
    auto instPreload = rt::make<PxSound>();
    instPreload->loadEmbedded(rt::Dynamic(Paths::inst(SONG->song).get()));
    if (PxG::sound && PxG::sound->list) {
        PxG::sound->list->add(vocals.get());
        PxG::sound->list->add(instPreload.get());
    }

    notes = rt::make<PxTypedGroup<Note>>();
    add(notes.get());

    // The events file's events go before the chart's own.
    const std::string songKey = Paths::formatToSongPath(SONG->song);
    rt::Ref<rt::Array> fileEvents;
    if (platform::files::exists(Paths::modsJson(songKey + "/events")) ||
        platform::assets::exists(Paths::json(songKey + "/events"))) {
        try {
            if (rt::Ref<Song> events = Song::loadFromJson("events", songKey)) fileEvents = events->events;
        } catch (const rt::Error& e) {
            PX_TRACE(std::string("events file skipped: ") + e.what());
        }
    }

    // Row lists by side: the player's, the opponent's, the companion's.
    rt::Ref<rt::Map> rowMaps[3];
    for (int side = 0; side < 3; ++side) {
        rowMaps[side] = rt::Ref<rt::Map>(dynamic_cast<rt::Map*>(noteRows->get(side).asObject()));
        if (!rowMaps[side]) {
            rowMaps[side] = rt::make<rt::Map>(rt::Map::KeyKind::Int);
            noteRows->set(side, rt::Dynamic(rowMaps[side]));
        }
    }

    // A chart's notes come row after row, mostly in time order: the row list
    // each side filled last is kept at hand, so a row shared by notes in a
    // row is looked up once. The maps hold the lists, and nothing else
    // touches them while the loop runs (no script does).
    struct LastRow {
        int32_t row = 0;
        rt::Array* list = nullptr;
        // Whether the side's map was empty when the loop began, and the
        // highest row put in it since.
        bool fromEmpty = false;
        int32_t highest = 0;
    } lastRows[3];
    for (int side = 0; side < 3; ++side) lastRows[side].fromEmpty = rowMaps[side]->size() == 0;
    // A new row's list waits here and goes into its side's map with the
    // others after the loop, in the order they were made. A map's slots lie
    // all over its table, and each one put in between two notes' making was
    // a wait on memory; put in one after another, the waits overlap.
    // Nothing reads the maps meanwhile (no script runs in the loop); before
    // a side's map is searched for a row, that side's waiting lists go in.
    // Each is held as the value the map takes, made while the list is new
    // and in cache: moved in, the list's count is not touched again there.
    struct NewRow {
        int32_t row;
        rt::Dynamic list;
    };
    std::vector<NewRow> newRows[3];
    auto putNewRows = [&](int side) {
        for (NewRow& waiting : newRows[side]) rowMaps[side]->set(rt::Dynamic(waiting.row), std::move(waiting.list));
        newRows[side].clear();
    };
    auto putAllNewRows = [&] {
        for (int side = 0; side < 3; ++side) putNewRows(side);
    };
    // Likewise the type last put in noteTypeMap: most notes share it.
    Note::Text lastTypeMarked;
    // The type last found by its place in the editor's list (a row without
    // one takes the first), so rows of the same place share one text rather
    // than each copying it from the list; nothing changes the list meanwhile.
    std::optional<std::pair<int32_t, Note::Text>> listedType;

    const double stepCrochet = Conductor::stepCrochet;
    const double pieceLead = stepCrochet / speedDivisor(PxMath::roundDecimal(songSpeed, 2));
    // The note queued last: each new one links to it. Nothing else queues
    // notes while the loop runs, so it is followed here, not looked up.
    rt::Ref<Note> lastQueued;
    if (!unspawnNotes->items.empty())
        lastQueued = rt::Ref<Note>(dynamic_cast<Note*>(unspawnNotes->items.back().asObject()));

    // The queue's sort keys, noted as each note is queued while its time is
    // at hand: read back from fifteen thousand notes after the loop, each
    // would be one more trip to memory. They stand only while no script can
    // have changed a note or the queue: the events below ask the screen's
    // scripts (and may start character scripts), so with any script about
    // the times are read again.
    SortKeys queueOrder;
    auto noteTime = [](const rt::Dynamic& item) {
        const Note* note = dynamic_cast<Note*>(item.asObject());
        return note ? note->strumTime : 0.0;
    };
    auto queue = [&](const rt::Ref<Note>& note) {
        queueOrder.emplace_back(note->strumTime, static_cast<uint32_t>(unspawnNotes->items.size()));
        unspawnNotes->push(rt::Dynamic(note));
    };

    // Every note looks up the same skin files: the disk is asked once each.
    Paths::RememberFiles skinFiles;
    Note::RememberSkins skins;
    // Notes made so far against the chart's bound; once it is reached the
    // rest of the chart is left out, with one trace naming it.
    int64_t made = 0;
    bool full = false;
    auto roomForOne = [&]() {
        if (made < maxChartNotes) {
            ++made;
            return true;
        }
        if (!full)
            PX_TRACE("chart " + SONG->song + " stops at " + std::to_string(maxChartNotes) +
                     " notes: the rest of it is left out");
        full = true;
        return false;
    };
    if (SONG->notes) {
        // Room for a note a row; only holds grow the queue further. The two
        // singers' row maps get room for half the rows each (at most one
        // new row a note), so in a chart of both sides neither is built
        // again as it fills. The rows themselves are not read for a truer
        // count: they lie all over memory, and one pass over them costs
        // more than the growth it would spare.
        size_t rowsInAll = 0;
        for (int32_t s = 0; s < SONG->notes->length(); ++s)
            if (rt::Ref<Section> section = SONG->section(s); section && section->sectionNotes)
                rowsInAll += section->sectionNotes->items.size();
        unspawnNotes->items.reserve(unspawnNotes->items.size() + rowsInAll);
        for (int side = 0; side < 2; ++side) {
            rowMaps[side]->reserve(rowMaps[side]->size() + (rowsInAll + 1) / 2);
            newRows[side].reserve((rowsInAll + 1) / 2);
        }
    }
    queueOrder.reserve(unspawnNotes->items.capacity());
    for (size_t i = 0; i < unspawnNotes->items.size(); ++i)
        queueOrder.emplace_back(noteTime(unspawnNotes->items[i]), static_cast<uint32_t>(i));
    // A note's making may throw (a skin that cannot be read): the lists made
    // until then are in their maps as they were before.
    try {
        for (int32_t s = 0; !full && SONG->notes && s < SONG->notes->length(); ++s) {
            rt::Ref<Section> section = SONG->section(s);
            if (!section || !section->sectionNotes) continue;
            // Read in place: no script runs in the loop, so the rows stay as
            // they are, held by the section.
            const rt::Ref<rt::Array> rowList = section->sectionNotes;
            const std::vector<rt::Dynamic>& cells = rowList->items;
            // The next section is asked for link by link while this one's rows
            // are turned into notes (its record, its row list, the list's
            // storage, its first rows), so its first notes wait on no memory.
            const std::vector<rt::Dynamic>& sections = SONG->notes->items;
            const rt::Object* following =
                static_cast<size_t>(s) + 1 < sections.size() ? sections[s + 1].asObject() : nullptr;
            if (following) __builtin_prefetch(following);
            const rt::Array* followingRows = nullptr;
            for (size_t r = 0; !full && r < cells.size(); ++r) {
                // The rows were made one by one as the chart was read and lie
                // anywhere in memory: the next ones are asked for ahead of use.
                if (r + 8 < cells.size()) __builtin_prefetch(&cells[r + 8]);
                if (r + 4 < cells.size()) __builtin_prefetch(cells[r + 4].asObject());
                if (r + 2 < cells.size())
                    if (const rt::Array* next = cells[r + 2].asArray(); next && !next->items.empty())
                        __builtin_prefetch(next->items.data());
                if (r == 2 && following)
                    if (const auto* next = dynamic_cast<const Section*>(following); next && next->sectionNotes) {
                        followingRows = next->sectionNotes.get();
                        __builtin_prefetch(followingRows);
                    }
                if (r == 5 && followingRows && !followingRows->items.empty()) {
                    __builtin_prefetch(followingRows->items.data());
                    if (followingRows->items.size() > 4) __builtin_prefetch(followingRows->items.data() + 4);
                }
                if (r == 8 && followingRows)
                    for (size_t i = 0; i < 4 && i < followingRows->items.size(); ++i)
                        __builtin_prefetch(followingRows->items[i].asObject());
                if (r == 11 && followingRows)
                    for (size_t i = 0; i < 2 && i < followingRows->items.size(); ++i)
                        if (const rt::Array* next = followingRows->items[i].asArray(); next && !next->items.empty())
                            __builtin_prefetch(next->items.data());
                const rt::Array* row = cells[r].asArray();
                const std::optional<double> time = row ? numberIn(row->at(0)) : std::nullopt;
                const std::optional<double> lane = row ? numberIn(row->at(1)) : std::nullopt;
                if (!time || !lane || *lane < 0) {
                    PX_TRACE("chart row skipped in section " + std::to_string(s) + ": " + cells[r].toString());
                    continue;
                }
                const int32_t daNoteData = laneOf(*lane);
                const bool mustHit = *lane > 3 ? !section->mustHitSection : section->mustHitSection;
                const bool gfNote = section->gfSection && *lane < 4;
                if (!roomForOne()) break;

                auto head = Note::make(*time, daNoteData, lastQueued);
                head->row = Conductor::secsToRow(*time);
                head->mustPress = mustHit;
                const std::optional<double> hold = numberIn(row->at(2));
                head->sustainLength = hold.value_or(0);
                head->gfNote = gfNote;
                const rt::Dynamic& type = row->at(3);
                if (type.isString()) {
                    head->applyNoteType(type.toString());
                } else {
                    // Older charts store the type as its place in the editor's list.
                    const int32_t index = type.isNull() ? 0 : rt::toInt(type.asNumber(-1));
                    if (!listedType || index != listedType->first) {
                        const auto& list = ChartingState::noteTypeList;
                        listedType.emplace(index, index >= 0 && static_cast<size_t>(index) < list.size()
                                                      ? Note::Text(list[static_cast<size_t>(index)])
                                                      : std::nullopt);
                    }
                    head->applyNoteType(listedType->second);
                }

                const int side = head->gfNote ? 2 : mustHit ? 0 : 1;
                LastRow& last = lastRows[side];
                if (!last.list || last.row != head->row) {
                    const rt::Dynamic rowKey(head->row);
                    // Past the highest row of a map this loop filled from empty:
                    // surely a new row, no lookup needed.
                    const bool fresh = last.fromEmpty && (!last.list || head->row > last.highest);
                    if (!fresh) putNewRows(side);
                    rt::Ref<rt::Array> together(
                        fresh ? nullptr : dynamic_cast<rt::Array*>(rowMaps[side]->get(rowKey).asObject()));
                    if (!together) {
                        together = rt::make<rt::Array>();
                        newRows[side].push_back({head->row, rt::Dynamic(together)});
                    }
                    if (!last.list || head->row > last.highest) last.highest = head->row;
                    last.row = head->row;
                    last.list = together.get();
                }
                last.list->push(rt::Dynamic(head));

                head->scrollFactor.set(0, 0);
                queue(head);
                lastQueued = head;

                auto sideOffset = [&](Note* note) {
                    if (note->mustPress) note->set_x(note->x + PxG::width * 0.5);
                    else note->set_x(note->x + opponentShift(daNoteData));
                };

                const double steps = stepCrochet > 0 ? std::floor(head->sustainLength / stepCrochet) : 0;
                if (steps > 0) {
                    const bool cut = steps > static_cast<double>(kMaxHoldPieces);
                    const int64_t pieces = cut ? kMaxHoldPieces : static_cast<int64_t>(steps);
                    if (cut)
                        PX_TRACE("hold at " + std::to_string(*time) + " ms cut to " + std::to_string(pieces) +
                                 " steps");
                    // A piece with another made right after it becomes a
                    // middle piece then: it is made as one at once, unless
                    // its type gives it another skin in between.
                    const bool middles = Note::typeKeepsSkin(head->noteType);
                    for (int64_t i = 0; i <= pieces && roomForOne(); ++i) {
                        const double at = *time + stepCrochet * static_cast<double>(i) + pieceLead;
                        const bool followed = middles && i < pieces && made < maxChartNotes;
                        auto piece = followed ? Note::makeMiddlePiece(at, daNoteData, lastQueued)
                                              : Note::make(at, daNoteData, lastQueued, true);
                        piece->mustPress = mustHit;
                        piece->gfNote = gfNote;
                        piece->applyNoteType(head->noteType);
                        piece->scrollFactor.set(0, 0);
                        queue(piece);
                        lastQueued = piece;
                        sideOffset(piece.get());
                    }
                }
                sideOffset(head.get());
                if (noteTypeMap && head->noteType && head->noteType != lastTypeMarked) {
                    if (!noteTypeMap->exists(rt::Dynamic(*head->noteType)))
                        noteTypeMap->set(rt::Dynamic(*head->noteType), rt::Dynamic(true));
                    lastTypeMarked = head->noteType;
                }
            }
        }
    } catch (...) {
        putAllNewRows();
        throw;
    }
    putAllNewRows();

    skins.close();
    skinFiles.close(); // scripts run from here on
    auto expand = [this](const rt::Ref<rt::Array>& list) {
        for (int32_t i = 0; list && i < list->length(); ++i) {
            rt::Ref<rt::Array> entry(dynamic_cast<rt::Array*>(list->get(i).asObject()));
            const std::optional<double> time = entry ? numberIn(entry->get(0)) : std::nullopt;
            rt::Ref<rt::Array> triples(entry ? dynamic_cast<rt::Array*>(entry->get(1).asObject()) : nullptr);
            if (!time || !triples) {
                PX_TRACE("chart event skipped: " + list->get(i).toString());
                continue;
            }
            for (int32_t j = 0; j < triples->length(); ++j) {
                rt::Ref<rt::Array> triple(dynamic_cast<rt::Array*>(triples->get(j).asObject()));
                if (!triple) continue;
                rt::Dynamic record = eventRecord(*time, triple->get(0), triple->get(1), triple->get(2));
                auto* fields = static_cast<rt::Anon*>(record.asObject());
                fields->set("strumTime",
                            rt::Dynamic(fields->get("strumTime").asFloat() - eventNoteEarlyTrigger(record)));
                eventNotes->push(record);
                eventPushed(record);
            }
        }
    };
    auto noScripts = [this] { return !luaArray || luaArray->items.empty(); };
    const bool keysKept = noScripts();
    expand(fileEvents);
    expand(SONG->events);

    // The order sortByShit and sortByTime give, equal times kept in queue
    // order, with each time read once rather than at every comparison.
    if (keysKept && noScripts() && queueOrder.size() == unspawnNotes->items.size())
        sortByKeys(unspawnNotes->items, queueOrder);
    else sortByKey(unspawnNotes->items, noteTime);
    if (eventNotes->items.size() > 1)
        sortByKey(eventNotes->items,
                  [](const rt::Dynamic& item) { return rt::getProperty(item, "strumTime").asNumber(0); });

    checkEventNote();
    generatedMusic = true;
}

int32_t PlayState::sortByShit(Note* a, Note* b) {
    const double x = a ? a->strumTime : 0;
    const double y = b ? b->strumTime : 0;
    return x < y ? -1 : x > y ? 1 : 0;
}

int32_t PlayState::sortByTime(const rt::Dynamic& a, const rt::Dynamic& b) {
    const double x = rt::getProperty(a, "strumTime").asNumber(0);
    const double y = rt::getProperty(b, "strumTime").asNumber(0);
    return x < y ? -1 : x > y ? 1 : 0;
}

void PlayState::generateStaticArrows(int32_t player) {
    for (int32_t i = 0; i < 4; ++i) {
        const double targetAlpha = player < 1 && ClientPrefs::middleScroll ? 0.35 : 1;
        auto babyArrow = rt::make<StrumNote>(ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X,
                                             strumLine ? strumLine->y : 0, i, player);
        babyArrow->downScroll = ClientPrefs::downScroll;
        if (isStoryMode || skipArrowStartTween) {
            babyArrow->set_alpha(targetAlpha);
        } else {
            babyArrow->set_alpha(0);
            auto values = rt::make<rt::Anon>();
            values->set("alpha", rt::Dynamic(targetAlpha));
            auto options = rt::make<rt::Anon>();
            options->set("ease", rt::Dynamic(rt::Callback<double(double)>(&PxEase::circOut).function()));
            options->set("startDelay", rt::Dynamic(0.5 + 0.2 * i));
            PxTween::tween(rt::Dynamic(babyArrow), rt::Dynamic(values), 1, rt::Dynamic(options));
        }
        if (player == 1) {
            playerStrums->add(babyArrow.get());
        } else {
            babyArrow->set_x(babyArrow->x + opponentShift(i));
            opponentStrums->add(babyArrow.get());
        }
        strumLineNotes->add(babyArrow.get());
        babyArrow->postAddedToGroup();
    }
}

void PlayState::clearNotesBefore(double time) {
    for (int32_t i = unspawnNotes->length() - 1; i >= 0; --i) {
        rt::Ref<Note> note(dynamic_cast<Note*>(unspawnNotes->get(i).asObject()));
        if (!note || note->strumTime - 500 >= time) continue;
        note->ignoreNote = true;
        retire(note.get());
        unspawnNotes->items.erase(unspawnNotes->items.begin() + i);
        note->destroy();
    }
    for (int32_t i = notes ? notes->length - 1 : -1; i >= 0; --i) {
        rt::Ref<Note> note(notes->member(i));
        if (!note || note->strumTime - 500 >= time) continue;
        note->ignoreNote = true;
        retire(note.get());
        notes->remove(note.get(), true);
        note->destroy();
    }
}

void PlayState::KillNotes() {
    while (notes && notes->length > 0) {
        rt::Ref<Note> note(notes->member(0));
        if (!note) {
            // Only empty slots are left at the front: nothing to retire.
            notes->clear();
            break;
        }
        retire(note.get());
        notes->remove(note.get(), true);
        note->destroy();
    }
    unspawnNotes = rt::make<rt::Array>();
    eventNotes = rt::make<rt::Array>();
}

void PlayState::updateNote(Note* daNote, double beatLength) {
    // Held from the first call that may run game code (which may take the
    // note out and let it go): up to there the pass's note is only placed,
    // and a count change on every note every frame was a write to a line
    // nothing else here writes. Let go of where it always was, on return.
    rt::Ref<Note> keep;
    auto hold = [&] {
        if (!keep) keep = rt::Ref<Note>(daNote);
    };
    PxTypedGroup<StrumNote>* strums = daNote->mustPress ? playerStrums.get() : opponentStrums.get();
    StrumNote* strum = strums ? strums->member(daNote->noteData) : nullptr;
    if (!strum) return;
    const double strumX = strum->x + daNote->offsetX;
    const double strumY = strum->y + daNote->offsetY;
    const double strumAngle = strum->angle + daNote->offsetAngle;
    const double strumDirection = strum->direction;
    const double strumAlpha = strum->alpha * daNote->multAlpha;
    const bool strumScroll = strum->downScroll;

    const double travelled = 0.45 * (Conductor::songPosition - daNote->strumTime) * songSpeed;
    daNote->distance = strumScroll ? travelled : -travelled;
    static Turn turn;
    turn.ofDegrees(strumDirection);

    const bool plain = typeid(*daNote) == typeid(Note);
    if (daNote->copyAngle) turnNote(*daNote, plain, strumDirection - 90 + strumAngle);
    if (daNote->copyAlpha) fadeNote(*daNote, plain, strumAlpha);
    if (daNote->copyX) daNote->set_x(strumX + turn.cos * daNote->distance);
    if (daNote->copyY) {
        double y = strumY + turn.sin * daNote->distance;
        if (strumScroll && daNote->isSustainNote) {
            if (isTail(daNote)) {
                y += 10.5 * (beatLength / 400) * 1.5 * songSpeed + 46 * (songSpeed - 1);
                y -= 46 * (1 - beatLength / 600) * songSpeed;
                if (isPixelStage) y += 8 + (6 - daNote->originalHeightForCalcs) * daPixelZoom;
                else y -= 19;
            }
            y += Note::swagWidth / 2 - 60.5 * (songSpeed - 1);
            y += 27.5 * ((SONG ? SONG->bpm : 100) / 100 - 1) * (songSpeed - 1);
        }
        daNote->set_y(y);
    }

    // A hit takes the head out of the live group; the rest of the pass is
    // for notes still there.
    auto stillLive = [&] { return indexInNotes(daNote) >= 0; };
    if (!daNote->mustPress && daNote->wasGoodHit && !daNote->hitByOpponent && !daNote->ignoreNote) {
        hold();
        opponentNoteHit(daNote);
        if (!stillLive()) return;
    }
    if (daNote->mustPress && cpuControlled) {
        const bool due = daNote->isSustainNote ? daNote->canBeHit : Conductor::songPosition >= daNote->strumTime;
        if (due) {
            hold();
            goodNoteHit(daNote);
            if (!stillLive()) return;
        }
    }

    const double center = strumY + Note::swagWidth / 2;
    Note* prev = daNote->get_prevNote();
    if (strum->sustainReduce && daNote->isSustainNote && (daNote->mustPress || !daNote->ignoreNote) &&
        (!daNote->mustPress || daNote->wasGoodHit || (prev->wasGoodHit && !daNote->canBeHit))) {
        const double sx = daNote->scale.x();
        const double sy = daNote->scale.y();
        if (strumScroll) {
            if (daNote->y - daNote->offset.y() * sy + daNote->get_height() >= center) {
                auto swagRect = rt::make<PxRect>(0, 0, daNote->frameWidth, daNote->frameHeight);
                swagRect->height = (center - daNote->y) / sy;
                swagRect->y = daNote->frameHeight - swagRect->height;
                daNote->set_clipRect(swagRect);
            }
        } else if (daNote->y + daNote->offset.y() * sy <= center) {
            auto swagRect = rt::make<PxRect>(0, 0, daNote->get_width() / sx, daNote->get_height() / sy);
            swagRect->y = (center - daNote->y) / sy;
            swagRect->height -= swagRect->y;
            daNote->set_clipRect(swagRect);
        }
    }

    if (Conductor::songPosition > noteKillOffset + daNote->strumTime) {
        hold();
        if (daNote->mustPress && !cpuControlled && !daNote->ignoreNote && !endingSong &&
            (daNote->tooLate || !daNote->wasGoodHit))
            noteMiss(daNote);
        retire(daNote);
        notes->remove(daNote, true);
        daNote->destroy();
    }
}
