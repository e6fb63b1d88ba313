#include "source/Note.h"

#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "runtime/Num.h"
#include "source/ClientPrefs.h"
#include "source/ColorSwap.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/editors/ChartingState.h"

#include <array>
#include <bit>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

double Note::swagWidth = 160 * 0.7;
int32_t Note::PURP_NOTE = 0;
int32_t Note::BLUE_NOTE = 1;
int32_t Note::GREEN_NOTE = 2;
int32_t Note::RED_NOTE = 3;

namespace {

constexpr std::array<const char*, 4> kColors = {"purple", "blue", "green", "red"};
// The hold ends' atlas prefixes; the purple one is spelled as the skins
// name their frames.
constexpr std::array<const char*, 4> kHoldEndPrefixes = {"pruple end hold", "blue hold end", "green hold end",
                                                         "red hold end"};

// The clips' names and atlas prefixes, built once for every note. The
// names are kept in the form play() takes, so playing one copies no text.
struct ClipNames {
    Note::Text scroll;
    std::string scrollPrefix;
    Note::Text holdEnd;
    std::string holdEndPrefix;
    Note::Text hold;
    std::string holdPrefix;
};
const std::array<ClipNames, 4>& clipNames() {
    static const std::array<ClipNames, 4> names = [] {
        std::array<ClipNames, 4> all;
        for (size_t i = 0; i < 4; ++i) {
            const std::string color = kColors[i];
            all[i] = {color + "Scroll", color + "0", color + "holdend", kHoldEndPrefixes[i],
                      color + "hold", color + " hold piece"};
        }
        return all;
    }();
    return names;
}
const ClipNames& clipNamesOf(int32_t lane) { return clipNames()[static_cast<size_t>(rt::imod(lane, 4) + 4) % 4]; }

// The text of t (empty when unset), without a copy: every note of a chart
// passes through here several times.
const std::string& textOf(const Note::Text& t) {
    static const std::string empty;
    return t ? *t : empty;
}

// An empty text, set: what a new note's skin and the plain prefix and
// suffix are given as.
const Note::Text& emptyText() {
    static const Note::Text empty = std::string();
    return empty;
}

// The skin file name: prefix and suffix wrap the last part of the path, so
// a skin in a folder keeps its folder ("HURT" + "NOTE_assets").
std::string wrapSkinName(const std::string& skin, const std::string& prefix, const std::string& suffix) {
    if (prefix.empty() && suffix.empty()) return skin; // every plain note
    const size_t slash = skin.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    return skin.substr(0, start) + prefix + skin.substr(start) + suffix;
}

rt::Ref<rt::Array> oneFrame(int32_t frame) { return rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{frame}); }

int g_skinScopes = 0;

// The frame copy the last note made in an open RememberSkins scope took:
// no script runs there, so the frame it was taken for stays as it was.
PxSprite::OneFrameCopy::Known g_knownCopy;

// Where the note clips' prefixes lie in a skin's frames, found once: every
// note of a chart asks the same atlas for the same prefixes. What a prefix
// finds depends only on the frames in order, by identity and name, so the
// answers are kept for the last frame list seen and dropped as soon as a
// note's frames differ from it in any of that (another skin, or frames a
// script renamed, added or replaced). Each note still gets clips of its
// own, with their own playing state, each made when first reached; their
// frame lists are the kept ones until a clip takes its own copy to change.
//
// While a RememberSkins scope is open no script runs, so an atlas found
// unchanged once stays so: later notes of the chart skip the walk over its
// frames and names (held here, so its address is not reused meanwhile).
class SkinClipFrames {
public:
    // Makes atlas the one asked about next.
    void use(const PxFramesCollection& atlas) {
        if (g_skinScopes > 0 && trusted_.get() == &atlas) return;
        if (!sameFrames(atlas)) {
            frames_.clear();
            for (auto& found : bySlot_) found.reset();
            for (auto& set : sets_) set.reset();
            for (const rt::Ref<PxFrame>& frame : atlas.frames->items)
                frames_.emplace_back(frame.get(), frame ? frame->name : std::nullopt);
        }
        trusted_ = g_skinScopes > 0 ? rt::Ref<PxFramesCollection>(const_cast<PxFramesCollection*>(&atlas)) : nullptr;
    }

    // The scope closed: scripts may change any atlas from here on.
    void forgetTrust() { trusted_ = nullptr; }

    // The clips of a note on the frames given to use(), as addByPrefix
    // would find them: each lane's scroll clip and, for a sustain piece,
    // each lane's hold end and hold. Kept as clip patterns: each note's clip
    // is made from one when the note first plays or reaches it, and draws
    // on its one list of frame indices until it would change it.
    const PxClipPatterns& patterns(PxAnimationController& animation, bool sustain) {
        std::optional<PxClipPatterns>& set = sets_[sustain ? 1 : 0];
        if (!set) {
            set.emplace();
            const auto& all = clipNames();
            for (size_t lane = 0; lane < all.size(); ++lane)
                set->add(*all[lane].scroll,
                         slot(animation, *all[lane].scroll, all[lane].scrollPrefix, lane, kScroll));
            for (size_t lane = 0; sustain && lane < all.size(); ++lane) {
                set->add(*all[lane].holdEnd,
                         slot(animation, *all[lane].holdEnd, all[lane].holdEndPrefix, lane, kHoldEnd));
                set->add(*all[lane].hold, slot(animation, *all[lane].hold, all[lane].holdPrefix, lane, kHold));
            }
        }
        return *set;
    }

private:
    // The clip kinds a lane has, each prefix's answer kept in its own slot.
    enum Kind : size_t { kScroll, kHoldEnd, kHold, kKinds };

    // The pattern of a lane's clip kind (null when its prefix finds no
    // frame), found on first ask.
    const rt::Ref<PxAnimation>& slot(PxAnimationController& animation, const std::string& name,
                                     const std::string& prefix, size_t lane, Kind kind) {
        std::optional<rt::Ref<PxAnimation>>& pattern = bySlot_[lane * kKinds + kind];
        if (!pattern) {
            std::vector<rt::Ref<PxFrame>> found;
            animation.findByPrefix(found, prefix);
            std::vector<int32_t> at;
            animation.byPrefixHelper(at, found, prefix);
            rt::Ref<PxAnimation>& kept = pattern.emplace();
            if (!at.empty()) {
                auto list = rt::make<rt::Array>();
                list->items.reserve(at.size());
                for (int32_t index : at) list->items.emplace_back(index);
                kept = PxAnimation::pattern(name, list);
            }
        }
        return *pattern;
    }

    bool sameFrames(const PxFramesCollection& atlas) const {
        const auto& items = atlas.frames->items;
        if (items.size() != frames_.size()) return false;
        for (size_t i = 0; i < items.size(); ++i) {
            const PxFrame* frame = items[i].get();
            if (frame != frames_[i].first || (frame && frame->name != frames_[i].second)) return false;
        }
        return true;
    }

    // Compared, never followed: a frame is reached through the atlas only.
    std::vector<std::pair<const PxFrame*, std::optional<std::string>>> frames_;
    // Per slot: not asked yet, no frames (null), or the clip pattern.
    std::array<std::optional<rt::Ref<PxAnimation>>, 4 * kKinds> bySlot_;
    // The head's and the sustain piece's sets, made from the slots.
    std::array<std::optional<PxClipPatterns>, 2> sets_;
    rt::Ref<PxFramesCollection> trusted_;
};

SkinClipFrames& skinClipFrames() {
    static SkinClipFrames frames;
    return frames;
}

// The graphic a loaded skin draws from; null once it is gone (released by
// the asset caches, or an atlas a script destroyed).
PxGraphic* graphicOf(const rt::Ref<PxAtlasFrames>& atlas) {
    return atlas && atlas->frames ? atlas->get_parent() : nullptr;
}
PxGraphic* graphicOf(const Paths::GraphicRef& sheet) { return sheet.get(); }

// The skins notes have loaded on the current screen, by file name: every
// note the chart editor makes on a section change, and every note a script
// spawns, asks for the same skin, and finding it walks the mod folders on
// disk. What a lookup finds depends on the files, the current mod folder
// and level, and on the asset caches still holding the graphic; so the
// kept skins belong to one screen (a file added to a mod folder meanwhile
// is found from the next screen on, as the caches are cleared there too),
// are dropped when the mod folder or level changes, and a skin whose
// graphic was released or is no longer the tracked one is loaded afresh.
// A lookup that found nothing is never kept: the next note looks again.
template <class Value>
class KeptSkins {
public:
    template <class Load>
    Value find(const std::string& name, Load&& load) {
        if (!holds()) return load();
        if (auto it = kept_.find(name); it != kept_.end()) {
            if (alive(it->second)) {
                // Marks the graphic in use by this screen, as loading it does,
                // so clearing unused memory keeps it.
                for (const std::string& key : it->second.tracked) Paths::trackAsset(key);
                return it->second.value;
            }
            kept_.erase(it);
        }
        Paths::TrackedAssetsRecord record;
        Value value = load();
        if (graphicOf(value) && !record.keys().empty()) {
            Kept& entry = kept_[name];
            entry.value = value;
            entry.tracked = record.keys();
        }
        return value;
    }

private:
    struct Kept {
        Value value;
        // What loading it added to the screen's tracked assets.
        std::vector<std::string> tracked;
    };

    // Whether kept skins may answer: there is a screen, and it, the mod
    // folder and the level are those the skins were found under (else they
    // are forgotten and kept anew for what is current).
    bool holds() {
        PxState* state = PxG::get_state();
        if (!state) {
            if (!kept_.empty()) kept_.clear();
            state_ = nullptr;
            return false;
        }
        if (state_.get() != state || modDirectory_ != Paths::currentModDirectory || level_ != Paths::currentLevel) {
            kept_.clear();
            state_ = state;
            modDirectory_ = Paths::currentModDirectory;
            level_ = Paths::currentLevel;
        }
        return true;
    }

    static bool alive(const Kept& entry) {
        PxGraphic* graphic = graphicOf(entry.value);
        if (!graphic || !graphic->bitmap) return false;
        for (const std::string& key : entry.tracked) {
            auto it = Paths::currentTrackedAssets.find(key);
            if (it == Paths::currentTrackedAssets.end() || it->second.get() != graphic) return false;
        }
        return true;
    }

    rt::Weak<PxState> state_;
    std::string modDirectory_;
    Paths::Text level_;
    std::unordered_map<std::string, Kept> kept_;
};

// Never destroyed: what they hold must not outlive the engine at exit.
KeptSkins<rt::Ref<PxAtlasFrames>>& keptAtlases() {
    static auto* kept = new KeptSkins<rt::Ref<PxAtlasFrames>>();
    return *kept;
}
KeptSkins<Paths::GraphicRef>& keptSheets() {
    static auto* kept = new KeptSkins<Paths::GraphicRef>();
    return *kept;
}

// What open RememberSkins scopes have loaded, by file name (misses too),
// and the entry found last: a chart's notes ask for one skin in a row, and
// comparing the name costs less than hashing it.
template <class Value>
struct Seen {
    std::unordered_map<std::string, Value> byName;
    const std::pair<const std::string, Value>* last = nullptr;
    void clear() {
        last = nullptr;
        byName.clear();
    }
};
Seen<rt::Ref<PxAtlasFrames>> g_atlases;
Seen<Paths::GraphicRef> g_sheets;

template <class Value, class Load>
Value remembered(Seen<Value>& seen, KeptSkins<Value>& kept, const std::string& name, Load&& load) {
    if (g_skinScopes == 0) return kept.find(name, load);
    if (seen.last && seen.last->first == name) return seen.last->second;
    auto it = seen.byName.find(name);
    if (it == seen.byName.end()) it = seen.byName.emplace(name, kept.find(name, load)).first;
    // Entries stay where they are until the scope closes.
    seen.last = &*it;
    return it->second;
}

// What a note's constructor reads besides its arguments, for the patterns
// kept: a pattern serves only while all of it is as it was.
struct NoteSettings {
    // Everything but the chart's arrow skin, read anew at no cost.
    struct Plain {
        bool middleScroll, downScroll, antialiasing, spriteAntialiasing, pixelPosition, renderBlit, renderTile;
        int32_t noteOffset, strumX, strumXMiddle, gridSize;
        double swagWidth;
        const Song* song;
        bool operator==(const Plain&) const = default;

        static Plain now() {
            return {ClientPrefs::middleScroll,
                    ClientPrefs::downScroll,
                    ClientPrefs::globalAntialiasing,
                    PxSprite::defaultAntialiasing,
                    PxObject::defaultPixelPerfectPosition,
                    PxG::renderBlit,
                    PxG::renderTile,
                    ClientPrefs::noteOffset,
                    PlayState::STRUM_X,
                    PlayState::STRUM_X_MIDDLESCROLL,
                    ChartingState::GRID_SIZE,
                    Note::swagWidth,
                    PlayState::SONG.get()};
        }
    };
    Plain plain;
    std::optional<std::string> arrowSkin;

    static const std::optional<std::string>& skinNow() {
        static const std::optional<std::string> none;
        return PlayState::SONG ? PlayState::SONG->arrowSkin : none;
    }
    static NoteSettings now() { return {Plain::now(), skinNow()}; }
    // Whether these are still the settings, the skin compared in place:
    // every note of a chart asks.
    bool current() const { return plain == Plain::now() && arrowSkin == skinNow(); }
};

// The patterns of an open RememberSkins scope, by lane, sustain piece or
// not and editor or not; dropped when the scope closes. A slot tried once
// and refused (a note that cannot be copied) stays refused.
struct NotePatterns {
    struct Slot {
        rt::Ref<Note> pattern;
        bool tried = false;
    };
    Slot slots[16];
    // A lane's end piece made a middle piece, at the stretch it was made
    // for (the tempo or scroll speed may change between charts).
    struct Middle {
        rt::Ref<Note> pattern;
        uint64_t stretchBits = 0;
        bool tried = false;
    };
    Middle middles[4];
    std::optional<NoteSettings> settings;

    void clear() {
        for (Slot& slot : slots) slot = {};
        for (Middle& middle : middles) middle = {};
        settings.reset();
    }
};
NotePatterns g_patterns;

// The lane colours of an open RememberSkins scope, worked out for the first
// note of each lane (0-3): nothing changes the player's colour settings
// while the scope is open, and every note of a chart asks for its lane's.
struct LaneShifts {
    LaneShift shifts[4];
    bool known[4] = {};
    // A deferred swap of each lane's values, shared by the lane's notes
    // (ColorSwap::sharedByNotes).
    rt::Ref<ColorSwap> swaps[4];

    const rt::Ref<ColorSwap>& sharedSwap(int32_t lane) {
        rt::Ref<ColorSwap>& swap = swaps[static_cast<size_t>(lane)];
        if (!swap) {
            swap = rt::make<ColorSwap>(ColorSwap::Deferred{});
            applyLaneShift(*swap, of(lane));
            swap->shareAmongNotes();
        }
        return swap;
    }

    const LaneShift& of(int32_t lane) {
        const auto at = static_cast<size_t>(lane);
        if (!known[at]) {
            shifts[at] = laneShiftOf(lane);
            known[at] = true;
        }
        return shifts[at];
    }
};
LaneShifts g_laneShifts;

// Whether swap holds the very numbers shift would write (compared as bits:
// -0 over 0 is a change).
bool holdsShift(const ColorSwap& swap, const LaneShift& shift) {
    auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    return same(swap.hue, shift.hue) && same(swap.saturation, shift.saturation) &&
           same(swap.brightness, shift.brightness);
}

} // namespace

Note::RememberSkins::RememberSkins() { ++g_skinScopes; }

void Note::RememberSkins::close() {
    if (!open_) return;
    open_ = false;
    if (--g_skinScopes == 0) {
        skinClipFrames().forgetTrust();
        g_knownCopy = {};
        g_patterns.clear();
        g_laneShifts = {};
        g_atlases.clear();
        g_sheets.clear();
    }
}

const char* Note::colorOf(int32_t lane) { return kColors[static_cast<size_t>(rt::imod(lane, 4) + 4) % 4]; }

Note::Note(double strumTime, int32_t noteData, const rt::Ref<Note>& prevNote, bool sustainNote, bool inEditor)
    : PxSprite(0, 0), prevNote(prevNote) {
    isSustainNote = sustainNote;
    this->inEditor = inEditor;

    set_x(x + (ClientPrefs::middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X) + 50);
    // Far off screen until gameplay moves it.
    set_y(y - 2000);
    this->strumTime = strumTime;
    if (!inEditor) this->strumTime += ClientPrefs::noteOffset;
    this->noteData = noteData;

    // The skin's first frame, then the clip's: one frame copy for both.
    PxSprite::OneFrameCopy oneCopy(*this, g_skinScopes > 0 ? &g_knownCopy : nullptr);
    if (noteData >= 0) {
        set_texture(emptyText());
        colorSwap_ = rt::make<ColorSwap>(ColorSwap::Deferred{});
        shaderFrom_ = colorSwap_;
        set_x(x + swagWidth * rt::imod(noteData, 4));
        if (!isSustainNote) animation->play(clipNamesOf(noteData).scroll);
    }

    if (!isSustainNote) {
        earlyHitMult = 1;
    } else {
        set_alpha(0.6);
        multAlpha = 0.6;
        hitsoundDisabled = true;
        if (ClientPrefs::downScroll) set_flipY(true);

        // Centres the piece under the arrow.
        offsetX += get_width() / 2;
        copyAngle = false;
        animation->play(clipNamesOf(noteData).holdEnd);
        updateHitbox();
        offsetX -= get_width() / 2;
        if (PlayState::isPixelStage) offsetX += 30;

        shapePieceBefore();
        if (PlayState::isPixelStage) {
            scale.set_y(scale.y() * PlayState::daPixelZoom);
            updateHitbox();
        }
    }
    set_x(x + offsetX);
}

void Note::shapePieceBefore() {
    Note* prev = get_prevNote();
    if (prev == this || !prev->isSustainNote) return;
    // Made as the middle piece it would become (once: a piece made after
    // this one changes it again, as it always did).
    if (prev->shapedAhead_) {
        prev->shapedAhead_ = false;
        return;
    }
    // The piece before becomes a middle piece, one step long at the current
    // tempo and scroll speed. (On a pixel stage the stretch reads this
    // piece's height before its own scaling: notes there are never copies.)
    prev->shapeAsMiddle(middleStretch(get_height()));
}

void Note::shapeAsMiddle(double stretch) {
    animation->play(clipNamesOf(noteData).hold);
    scale.set_y(scale.y() * stretch);
    updateHitbox();
}

double Note::middleStretch(double nextHeight) {
    double stretch = Conductor::stepCrochet / 100 * 1.05;
    if (PlayState::instance) stretch *= PlayState::instance->songSpeed;
    if (PlayState::isPixelStage) stretch *= 1.19 * (6 / nextHeight);
    return stretch;
}

const Note* Note::middlePattern(int32_t lane) {
    if (g_skinScopes == 0 || lane < 0 || lane > 3 || PlayState::isPixelStage) return nullptr;
    // Stale settings are renewed by make, which a piece then falls back on.
    if (!g_patterns.settings || !g_patterns.settings->current()) return nullptr;
    const Note* end = g_patterns.slots[lane * 4 + 2].pattern.get();
    if (!end) return nullptr;
    const double stretch = middleStretch(0);
    NotePatterns::Middle& slot = g_patterns.middles[lane];
    const uint64_t bits = std::bit_cast<uint64_t>(stretch);
    if (slot.tried && slot.stretchBits == bits) return slot.pattern.get();
    slot = {};
    slot.tried = true;
    slot.stretchBits = bits;
    // Made as the end pattern's piece is changed by the piece after it. It
    // takes no ID, as no pattern does.
    const int32_t nextId = idEnumerator;
    auto middle = rt::make<Note>(*end, StateCopy{}, false);
    middle->shapeAsMiddle(stretch);
    if (middle->copyableNote()) slot.pattern = middle;
    idEnumerator = nextId;
    return slot.pattern.get();
}

rt::Ref<Note> Note::makeMiddlePiece(double strumTime, int32_t noteData, const rt::Ref<Note>& prevNote) {
    const Note* middle = middlePattern(noteData);
    if (!middle) return make(strumTime, noteData, prevNote, true);
    auto note = copyOfPattern(*middle, strumTime, prevNote);
    note->shapedAhead_ = true;
    return note;
}

Note::Note(const Note& from, StateCopy tag, bool useGraphic, bool fromKept)
    : PxSprite(from, tag, useGraphic, fromKept), strumTime(from.strumTime), distance(from.distance), offsetX(from.offsetX),
      offsetY(from.offsetY), offsetAngle(from.offsetAngle), multAlpha(from.multAlpha),
      earlyHitMult(from.earlyHitMult), prevNote(from.prevNote), noteData(from.noteData), mustPress(from.mustPress),
      canBeHit(from.canBeHit), tooLate(from.tooLate), wasGoodHit(from.wasGoodHit), ignoreNote(from.ignoreNote),
      hitByOpponent(from.hitByOpponent), isSustainNote(from.isSustainNote), inEditor(from.inEditor),
      copyX(from.copyX), copyY(from.copyY), copyAngle(from.copyAngle), copyAlpha(from.copyAlpha),
      shaderFrom_(), sharedShader_(nullptr), row(from.row), cameraRecheckIn_(from.cameraRecheckIn_),
      noteWasHit(from.noteWasHit), gfNote(from.gfNote), noteSplashDisabled(from.noteSplashDisabled),
      ratingDisabled(from.ratingDisabled), noAnimation(from.noAnimation), hitCausesMiss(from.hitCausesMiss),
      hitsoundDisabled(from.hitsoundDisabled), originalHeightForCalcs(from.originalHeightForCalcs),
      sustainLength(from.sustainLength), noteType(from.noteType), noteSplashTexture(from.noteSplashTexture),
      texture(from.texture), hit_(from.hit_ ? std::make_unique<HitRecord>(*from.hit_) : nullptr) {
    // A field added to the class must be copied here (and to copyableNote's
    // conditions if it cannot simply be copied), and the size below
    // updated. sharedShader_ stays null: copyableNote accepts no other.
    // The texts are shared strings: copying one costs a count.
    static_assert(sizeof(Note) == 1008, "Note changed: update its state copy");
    // A swap the notes share stays shared (see ownColorSwap).
    if (from.colorSwap_)
        colorSwap_ = from.colorSwap_->sharedByNotes() ? from.colorSwap_ : from.colorSwap_->deferredCopy();
    if (from.shaderFrom_) shaderFrom_ = colorSwap_;
}

bool Note::copyableNote() const {
    return copyable() && !_cameras && !_rect && !_matrix && !sharedShader_ &&
           (!colorSwap_ || (shaderFrom_ == colorSwap_ && colorSwap_->copiesDeferred())) &&
           (colorSwap_ || !shaderFrom_);
}

rt::Ref<Note> Note::make(double strumTime, int32_t noteData, const rt::Ref<Note>& prevNote, bool sustainNote,
                         bool inEditor) {
    // Pixel skins build their clips one by one, which a copy does not
    // share: those notes are always made afresh.
    if (g_skinScopes == 0 || noteData < 0 || noteData > 3 || PlayState::isPixelStage)
        return rt::make<Note>(strumTime, noteData, prevNote, sustainNote, inEditor);
    if (!g_patterns.settings || !g_patterns.settings->current()) {
        g_patterns.clear();
        g_patterns.settings = NoteSettings::now();
    }
    NotePatterns::Slot& slot = g_patterns.slots[noteData * 4 + (sustainNote ? 2 : 0) + (inEditor ? 1 : 0)];
    if (!slot.pattern) {
        auto note = rt::make<Note>(strumTime, noteData, prevNote, sustainNote, inEditor);
        if (!slot.tried) {
            slot.tried = true;
            if (note->copyableNote()) {
                // The pattern is no object of the game's: it takes no ID.
                const int32_t nextId = idEnumerator;
                slot.pattern = rt::make<Note>(*note, StateCopy{}, false);
                slot.pattern->prevNote = nullptr;
                idEnumerator = nextId;
                // Its copies share its swap (no one else can reach it) until
                // each needs one of its own.
                if (slot.pattern->colorSwap_) slot.pattern->colorSwap_->shareAmongNotes();
            }
        }
        return note;
    }
    return copyOfPattern(*slot.pattern, strumTime, prevNote);
}

rt::Ref<Note> Note::copyOfPattern(const Note& pattern, double strumTime, const rt::Ref<Note>& prevNote) {
    // Nothing reaches a pattern's controller but the copies made from it,
    // so each copy's own is made only when the note first needs it.
    auto note = rt::make<Note>(pattern, StateCopy{}, true, true);
    note->strumTime = strumTime;
    if (!note->inEditor) note->strumTime += ClientPrefs::noteOffset;
    note->prevNote = prevNote;
    if (note->isSustainNote) note->shapePieceBefore();
    return note;
}

const Note::HitRecord Note::kNoHitRecord;

void Note::makeHitRecord() { hit_ = std::make_unique<HitRecord>(); }

void Note::keepSplashShift(double hue, double saturation, double brightness) {
    // Compared by bits: a -0 must be kept as such.
    auto initial = [](double v) { return std::bit_cast<uint64_t>(v) == 0; };
    if (!hit_ && initial(hue) && initial(saturation) && initial(brightness)) return;
    HitRecord& record = hitRecord();
    record.noteSplashHue = hue;
    record.noteSplashSat = saturation;
    record.noteSplashBrt = brightness;
}

Note::~Note() {
    // The parts the sprite's destructor lets go of next lie elsewhere in
    // memory, each a wait of its own when reached: asked for now, they
    // arrive while this note's own fields go.
    // (A controller still owed is not made for this.)
    __builtin_prefetch(animation.made(), 1);
    __builtin_prefetch(colorSwap_.get(), 1);
    __builtin_prefetch(_frame.get(), 1);
    // Each note this one alone keeps alive is unlinked before it goes, so
    // its own destructor finds nothing left to release down the chain.
    rt::Ref<Note> next = std::move(prevNote);
    while (next && next->refCount() == 1) {
        rt::Ref<Note> after = std::move(next->prevNote);
        next = std::move(after);
    }
}

rt::Ref<Note> Note::set_prevNote(const rt::Ref<Note>& value) {
    prevNote = value.get() == this ? nullptr : value;
    return value ? value : rt::Ref<Note>(this);
}

Note::Text Note::set_texture(const Text& value) {
    if (value != texture) reloadNote(emptyText(), value, emptyText());
    texture = value;
    return value;
}

Note::Text Note::set_noteType(const Text& value) {
    applyNoteType(value);
    return value;
}

namespace {
// A text as a shared string, the one made last when the text is the same:
// a chart's notes are given one type or splash skin after another, and
// each would otherwise hold a string of its own. Never destroyed: notes
// may share it at exit.
template <class Text>
const rt::SharedText& sharedLast(rt::SharedText*& last, const Text& text) {
    if (!last) last = new rt::SharedText();
    if (!(*last == text)) *last = text;
    return *last;
}
rt::SharedText* g_lastType = nullptr;
rt::SharedText* g_lastSplash = nullptr;
} // namespace

namespace {
// Of the types applyNoteType knows, the one that takes another skin.
constexpr std::string_view kHurtType = "Hurt Note";
} // namespace

bool Note::typeKeepsSkin(const rt::SharedText& type) { return type.value_or_empty() != kHurtType; }

void Note::applyNoteType(const Text& value) { applyNoteType(sharedLast(g_lastType, value)); }

void Note::applyNoteType(const std::string& value) { applyNoteType(sharedLast(g_lastType, value)); }

void Note::applyNoteType(const rt::SharedText& value) {
    // An empty splash skin in the chart means the default splash, as it
    // does for the splash itself.
    static const Text unset;
    const Text& chartSplash = PlayState::SONG ? PlayState::SONG->splashSkin : unset;
    if (chartSplash && !chartSplash->empty()) noteSplashTexture = sharedLast(g_lastSplash, chartSplash);
    else noteSplashTexture.reset();
    // A negative lane (an event row) has no colour shift to set.
    if (colorSwap_) {
        const bool laneKept = g_skinScopes > 0 && noteData >= 0 && noteData < 4;
        if (colorSwap_->sharedByNotes()) {
            // A shared swap already holding the lane's values is left as it
            // is (the same numbers written would change nothing); else the
            // note takes the lane's shared swap, or one of its own.
            const LaneShift shift = laneKept ? g_laneShifts.of(noteData) : laneShiftOf(noteData);
            if (!holdsShift(*colorSwap_, shift)) {
                if (laneKept && shaderFrom_ == colorSwap_) {
                    colorSwap_ = g_laneShifts.sharedSwap(noteData);
                    shaderFrom_ = colorSwap_;
                } else {
                    ownColorSwap();
                    applyLaneShift(*colorSwap_, shift);
                }
            }
        } else if (laneKept) {
            applyLaneShift(*colorSwap_, g_laneShifts.of(noteData));
        } else {
            applyLaneColor(*colorSwap_, noteData);
        }
    }

    if (noteData >= 0 && value != noteType) {
        const std::string& name = value.value_or_empty();
        if (name == kHurtType) {
            static const auto* hurtSplash = new rt::SharedText(std::string("HURTnoteSplashes"));
            ignoreNote = mustPress;
            reloadNote(std::string("HURT"));
            noteSplashTexture = *hurtSplash;
            if (colorSwap_) {
                ownColorSwap();
                colorSwap_->set_hue(0);
                colorSwap_->set_saturation(0);
                colorSwap_->set_brightness(0);
            }
            hitRecord().missHealth = isSustainNote ? 0.1 : 0.3;
            hitCausesMiss = true;
        } else if (name == "No Animation") {
            noAnimation = true;
        } else if (name == "GF Sing") {
            gfNote = true;
        }
        noteType = value;
    }
    if (colorSwap_) keepSplashShift(colorSwap_->hue, colorSwap_->saturation, colorSwap_->brightness);
}

void Note::reloadNote(const Text& prefix, const Text& textureName, const Text& suffix) {
    // The skin's file name, copied once (the chart's skin may change while
    // the atlas loads, and textureName may be this note's own field).
    static const std::string defaultSkin = "NOTE_assets";
    const std::string* skin = &textOf(textureName);
    if (skin->empty() && PlayState::SONG && PlayState::SONG->arrowSkin) skin = &*PlayState::SONG->arrowSkin;
    if (skin->empty()) skin = &defaultSkin;
    const std::string& before = textOf(prefix);
    const std::string& after = textOf(suffix);
    const std::string name = before.empty() && after.empty() ? *skin : wrapSkinName(*skin, before, after);

    std::optional<std::string> playing;
    if (animation && animation->get_curAnim()) playing = animation->get_name();
    const double lastScaleY = scale.y();

    if (PlayState::isPixelStage) {
        const std::string sheetName = "pixelUI/" + name + (isSustainNote ? "ENDS" : "");
        const Paths::GraphicRef sheet =
            remembered(g_sheets, keptSheets(), sheetName, [&] { return Paths::image(sheetName); });
        if (sheet) {
            const int32_t rows = isSustainNote ? 2 : 5;
            const int32_t frameW = sheet->width / 4, frameH = sheet->height / rows;
            if (isSustainNote) originalHeightForCalcs = frameH;
            loadGraphic(rt::Dynamic(sheet), true, frameW, frameH);
        }
        setGraphicSize(static_cast<int32_t>(get_width() * PlayState::daPixelZoom));
        loadPixelNoteAnims();
        antialiasing = false;
        if (isSustainNote) {
            double& lastOffset = hitRecord().lastNoteOffsetXForPixelAutoAdjusting;
            offsetX += lastOffset;
            lastOffset = (get_width() - 7) * (PlayState::daPixelZoom / 2);
            offsetX -= lastOffset;
        }
    } else {
        set_frames(remembered(g_atlases, keptAtlases(), name, [&] { return Paths::getSparrowAtlas(name); }));
        loadNoteAnims();
        antialiasing = ClientPrefs::globalAntialiasing;
    }

    // A plain note's box was just fitted by loadNoteAnims, on the scale and
    // frame it still has: fitting it again would give the same values.
    if (isSustainNote) scale.set_y(lastScaleY);
    if (isSustainNote || PlayState::isPixelStage) updateHitbox();
    if (playing) animation->play(playing, true);

    if (inEditor) {
        setGraphicSize(ChartingState::GRID_SIZE, ChartingState::GRID_SIZE);
        updateHitbox();
    }
}

void Note::loadNoteAnims() {
    if (frames && frames->frames) {
        SkinClipFrames& skinClips = skinClipFrames();
        skinClips.use(*frames);
        animation->addPatterns(skinClips.patterns(*animation, isSustainNote));
    }
    setGraphicSize(static_cast<int32_t>(get_width() * 0.7));
    updateHitbox();
}

void Note::loadPixelNoteAnims() {
    for (int32_t i = 0; i < 4; ++i) {
        const std::string color = kColors[static_cast<size_t>(i)];
        if (isSustainNote) {
            animation->add(color + "holdend", oneFrame(i + 4));
            animation->add(color + "hold", oneFrame(i));
        } else {
            animation->add(color + "Scroll", oneFrame(i + 4));
        }
    }
}

void Note::takeShader() {
    // Looked at before it is moved from: every draw asks, and once the
    // shader is taken, emptying the handle again would dirty its line.
    if (!shaderFrom_) return;
    // A shared swap never makes a shader: the note takes its own first.
    ownColorSwap();
    const rt::Ref<ColorSwap> from = std::move(shaderFrom_);
    shader = from->firstShader();
}

rt::Ref<PxGraphicsShader> Note::read_shader() {
    takeShader();
    return shader;
}

void Note::ownColorSwap() {
    const bool shared = (colorSwap_ && colorSwap_->sharedByNotes()) || (shaderFrom_ && shaderFrom_->sharedByNotes());
    if (!shared) return;
    const bool same = shaderFrom_ == colorSwap_;
    if (colorSwap_ && colorSwap_->sharedByNotes()) colorSwap_ = colorSwap_->deferredCopy();
    if (same) shaderFrom_ = colorSwap_;
    else if (shaderFrom_ && shaderFrom_->sharedByNotes()) shaderFrom_ = shaderFrom_->deferredCopy();
}

rt::Ref<ColorSwap> Note::read_colorSwap() { return colorSwap(); }

void Note::write_colorSwap(const rt::Ref<ColorSwap>& value) {
    // The shader's source stays the swap the note had, as it always has.
    colorSwap_ = value;
}

bool Note::sharesColorSwap() const { return colorSwap_ && colorSwap_->sharedByNotes(); }

void Note::write_shader(const rt::Ref<PxGraphicsShader>& value) {
    shaderFrom_ = nullptr;
    shader = value;
}

namespace {
// How many draws a note some camera took goes straight to the sprite draw
// before it is asked again. About half the live notes of a dense chart wait
// below the screen (or have passed above it); asked first, each of those is
// dropped before its draw reaches the lines of its colour, frame, shader
// and swap.
constexpr uint8_t kCameraRecheckEvery = 7;
} // namespace

void Note::pickShader() {
    if (ColorSwapShader* shared = shaderFrom_->sharedShader()) {
        if (shader.get() != shared) shader = rt::Ref<PxGraphicsShader>(shared);
        sharedShader_ = shared;
        return;
    }
    sharedShader_ = nullptr;
    takeShader();
}

void Note::draw() {
    // A note no camera would take is left there. One drawn with a shared
    // shader looks at its swap again each time: the values may have
    // changed, or the swap made its own. Notes of one colour then hand the
    // camera one shader object, which it batches without comparing their
    // values. Taking the swap's shader or writing one (write_shader) both
    // let the swap go, so a note past that reads nothing more here.
    if (cameraRecheckIn_ > 0) {
        --cameraRecheckIn_;
    } else if (shownByNoCamera()) {
        return;
    } else {
        cameraRecheckIn_ = kCameraRecheckEvery;
    }
    if (shaderFrom_ && (!shader || shader.get() == sharedShader_)) pickShader();
    PxSprite::draw();
}

void Note::destroy() {
    shaderFrom_ = nullptr;
    PxSprite::destroy();
}

void Note::update(double elapsed) {
    PxSprite::update(elapsed);
    const double position = Conductor::songPosition;
    const double zone = Conductor::safeZoneOffset;
    if (mustPress) {
        // Both bounds are open: a note exactly at an edge is out.
        canBeHit = strumTime > position - zone && strumTime < position + zone * earlyHitMult;
        if (strumTime < position - zone && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        if (strumTime < position + zone * earlyHitMult) {
            Note* prev = get_prevNote();
            if ((isSustainNote && prev->wasGoodHit) || strumTime <= position) wasGoodHit = true;
        }
    }
    if (tooLate && !inEditor && alpha > 0.3) set_alpha(0.3);
}

namespace {
// A hit record's field, listed by name where the note's own field stood.
template <auto Field>
void hitField(rt::ClassBuilder<Note>& r, const char* name) {
    r.storedProperty(name, &Note::readHit<Field>, &Note::writeHit<Field>);
}
} // namespace

PX_REGISTER(Note, "Note") {
    using N = Note;
    r.field("row", &N::row);
    r.field("strumTime", &N::strumTime);
    r.field("mustPress", &N::mustPress);
    r.field("noteData", &N::noteData);
    r.field("canBeHit", &N::canBeHit);
    r.field("tooLate", &N::tooLate);
    r.field("wasGoodHit", &N::wasGoodHit);
    r.field("ignoreNote", &N::ignoreNote);
    r.field("hitByOpponent", &N::hitByOpponent);
    r.field("noteWasHit", &N::noteWasHit);
    r.property("prevNote", &N::prevNote, &N::read_prevNote, &N::set_prevNote);
    r.field("sustainLength", &N::sustainLength);
    r.field("isSustainNote", &N::isSustainNote);
    r.property("noteType", &N::noteType, nullptr, &N::set_noteType);
    hitField<&N::HitRecord::eventName>(r, "eventName");
    hitField<&N::HitRecord::eventLength>(r, "eventLength");
    hitField<&N::HitRecord::eventVal1>(r, "eventVal1");
    hitField<&N::HitRecord::eventVal2>(r, "eventVal2");
    // Read by name, a note's swap is its own from then on.
    r.storedProperty("colorSwap", &N::read_colorSwap, &N::write_colorSwap);
    r.field("inEditor", &N::inEditor);
    r.field("gfNote", &N::gfNote);
    r.field("earlyHitMult", &N::earlyHitMult);
    r.field("noteSplashDisabled", &N::noteSplashDisabled);
    r.field("noteSplashTexture", &N::noteSplashTexture);
    hitField<&N::HitRecord::noteSplashHue>(r, "noteSplashHue");
    hitField<&N::HitRecord::noteSplashSat>(r, "noteSplashSat");
    hitField<&N::HitRecord::noteSplashBrt>(r, "noteSplashBrt");
    r.field("offsetX", &N::offsetX);
    r.field("offsetY", &N::offsetY);
    r.field("offsetAngle", &N::offsetAngle);
    r.field("multAlpha", &N::multAlpha);
    r.field("copyX", &N::copyX);
    r.field("copyY", &N::copyY);
    r.field("copyAngle", &N::copyAngle);
    r.field("copyAlpha", &N::copyAlpha);
    hitField<&N::HitRecord::hitHealth>(r, "hitHealth");
    hitField<&N::HitRecord::missHealth>(r, "missHealth");
    hitField<&N::HitRecord::rating>(r, "rating");
    hitField<&N::HitRecord::ratingMod>(r, "ratingMod");
    r.field("ratingDisabled", &N::ratingDisabled);
    r.property("texture", &N::texture, nullptr, &N::set_texture);
    r.field("noAnimation", &N::noAnimation);
    r.field("hitCausesMiss", &N::hitCausesMiss);
    r.field("distance", &N::distance);
    r.field("hitsoundDisabled", &N::hitsoundDisabled);
    hitField<&N::HitRecord::lastNoteOffsetXForPixelAutoAdjusting>(r, "lastNoteOffsetXForPixelAutoAdjusting");
    hitField<&N::HitRecord::lastNoteScaleToo>(r, "lastNoteScaleToo");
    r.field("originalHeightForCalcs", &N::originalHeightForCalcs);
    // Shadows the sprite's field of the name, so reading it makes the
    // deferred colour shift.
    r.storedProperty("shader", &N::read_shader, &N::write_shader);
    r.staticField("swagWidth", &N::swagWidth);
    r.staticField("PURP_NOTE", &N::PURP_NOTE);
    r.staticField("BLUE_NOTE", &N::BLUE_NOTE);
    r.staticField("GREEN_NOTE", &N::GREEN_NOTE);
    r.staticField("RED_NOTE", &N::RED_NOTE);
    r.method("reloadNote", &N::reloadNote, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()});
    r.method("loadNoteAnims", &N::loadNoteAnims);
    r.method("loadPixelNoteAnims", &N::loadPixelNoteAnims);
    r.constructor<double, int32_t, rt::Ref<Note>, bool, bool>(
        {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(false)});
}
