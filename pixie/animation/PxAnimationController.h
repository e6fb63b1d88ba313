#pragma once
// The named clips of one sprite. It builds clips from the sprite's frame
// collection (explicit indices, a name prefix in numeric order, numbered or
// textual indices between a prefix and a postfix, or full names), keeps them
// by name, advances the current one each update, and sets the sprite's
// frame by index or by name. Two optional callbacks hear of every frame
// change (clip name or null, position in the clip, frame index) and of
// every clip end (clip name); the frame callback of a step runs before its
// finish callback.
//
// Nothing here reports errors: unknown names, empty selections and a sprite
// without frames leave the controller as it was, and a builder that selects
// nothing never replaces a clip of the same name.
//
// Ownership: the controller owns its clips. A clip replaced in the map by a
// new one of the same name, or renamed to its own name, leaves the map
// without being destroyed and lives on while it is current. Removing the
// current clip destroys it and clears the current clip, so the sprite keeps
// its frame and stands still until another clip plays.
//
// A sprite loaded as baked rotations has no clips but a pre-rotated clip
// (never current, never in the map) that turns its angle into a frame.
//
// _sprite is a plain back-pointer: the sprite owns its controller and clears
// the link when it goes, so a controller a script kept holds no freed sprite.
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxPrerotatedAnimation.h"
#include "runtime/Callback.h"
#include "runtime/SlabPool.h"

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PxSprite;
class PxFrame;
class PxFramesCollection;

// Clip patterns under their names, held by every table given them at once
// (PxClipPatterns, PxClipTable::setPatterns) and never changed while a
// table holds them. Main thread only, like the tables.
class PxClipSet {
public:
    using Entry = std::pair<std::string, rt::Ref<PxAnimation>>;

    std::vector<Entry> entries;

    void retain() const noexcept { ++refs_; }
    void release() const noexcept {
        if (--refs_ == 0) delete this;
    }
    bool sharedWithOthers() const noexcept { return refs_ > 1; }

private:
    mutable int32_t refs_ = 0;
};

// The clips by name, in the order they were first added. A sprite holds a
// handful, so a scan of short names is cheaper than hashing them, and one
// growing array replaces a node allocation per clip.
//
// An entry may hold a pattern (PxAnimation::pattern) instead of a clip: the
// clip is made from it, for the owner, the first time the entry is reached
// (find, operator[] and erase by name, iteration from begin()). Sprites that
// are given many clips and play one or two (a chart's notes) then make only
// those. A pattern never leaves the table; end() and the name-only reads
// make nothing.
//
// A table given a set of patterns while empty holds the set itself rather
// than a copy of its entries: the names and patterns stay the set's, and
// the clips made from them (each with its own play state) are kept beside
// it in a few slots of the table's own. Anything that changes which names
// the table holds or what stands under one (operator[], setPattern, erase,
// iteration, which hands out every slot, or a third clip made) first copies
// the set into the table's own entries, so no other holder of the set sees
// a change.
class PxClipTable {
public:
    using AnimRef = rt::Ref<PxAnimation>;
    using Entry = PxClipSet::Entry;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    explicit PxClipTable(PxAnimationController* owner = nullptr) noexcept : owner_(owner) {}
    PxClipTable(const PxClipTable&) = delete;
    PxClipTable& operator=(const PxClipTable&) = delete;

    iterator begin() {
        ownEntries();
        makeAll();
        return entries_.begin();
    }
    iterator end() {
        ownEntries();
        return entries_.end();
    }
    const_iterator begin() const { return const_cast<PxClipTable*>(this)->begin(); }
    const_iterator end() const { return const_cast<PxClipTable*>(this)->end(); }
    size_t size() const noexcept { return names().size(); }
    bool empty() const noexcept { return names().empty(); }

    iterator find(std::string_view name) {
        ownEntries();
        auto it = at(name);
        if (it != entries_.end()) made(*it);
        return it;
    }
    const_iterator find(std::string_view name) const { return const_cast<PxClipTable*>(this)->find(name); }
    // The clip under name, made when it was a pattern; null when there is
    // none. Unlike find it leaves a shared set shared.
    PxAnimation* lookup(std::string_view name);
    size_t count(std::string_view name) const noexcept {
        for (const Entry& e : names())
            if (e.first == name) return 1;
        return 0;
    }
    // Room for n clips in all, for a caller about to add a known set.
    void reserve(size_t n) {
        ownEntries();
        entries_.reserve(n);
    }
    // The clip slot of name, made empty at the end when there is none. A
    // pattern there is dropped unmade: the caller is about to fill the slot.
    AnimRef& operator[](const std::string& name) {
        ownEntries();
        auto it = at(name);
        if (it != entries_.end()) {
            if (isPattern(it->second)) {
                --patterns_;
                it->second = nullptr;
            }
            return it->second;
        }
        if (entries_.empty()) entries_.reserve(4);
        return entries_.emplace_back(name, nullptr).second;
    }
    // Puts pattern under name (whatever was there leaves, unmade if it was
    // a pattern too).
    void setPattern(const std::string& name, const AnimRef& pattern) {
        (*this)[name] = pattern;
        ++patterns_;
    }
    // setPattern for each, names distinct; an empty table holds the set
    // itself (see above).
    void setPatterns(const rt::Ref<PxClipSet>& set) {
        if (!set || set->entries.empty()) return;
        if (!empty()) {
            ownEntries();
            entries_.reserve(entries_.size() + set->entries.size());
            for (const Entry& e : set->entries) setPattern(e.first, e.second);
            return;
        }
        entries_.clear();
        patterns_ = 0;
        shared_ = set;
    }
    iterator erase(iterator it) { return entries_.erase(it); }
    size_t erase(std::string_view name) {
        ownEntries();
        auto it = at(name);
        if (it == entries_.end()) return 0;
        if (isPattern(it->second)) --patterns_;
        entries_.erase(it);
        return 1;
    }
    void clear() noexcept {
        entries_.clear();
        patterns_ = 0;
        shared_ = nullptr;
        for (auto& m : made_) m = {};
    }
    // The entries change hands; each table keeps its owner.
    void swap(PxClipTable& other) noexcept {
        entries_.swap(other.entries_);
        std::swap(patterns_, other.patterns_);
        std::swap(shared_, other.shared_);
        made_.swap(other.made_);
    }
    // Whether the names and patterns are still a set other tables may hold.
    bool holdsSharedSet() const noexcept { return bool(shared_); }
    // Whether the table holds no name and no clip at all.
    bool bare() const noexcept { return !shared_ && entries_.empty() && !made_[0].clip && !made_[1].clip; }
    // Whether the table is bare or holds a shared set and the clips made
    // from it, nothing of its own: what copySetFrom copies.
    bool onlySharedSet() const noexcept { return entries_.empty() && patterns_ == 0; }
    // from's shared set and, in the same slots, copy(clip) of each clip
    // made from it; this table must be bare.
    template <class Copy>
    void copySetFrom(const PxClipTable& from, Copy&& copy) {
        shared_ = from.shared_;
        for (size_t i = 0; i < made_.size(); ++i) {
            if (!from.made_[i].clip) continue;
            made_[i].clip = copy(*from.made_[i].clip);
            made_[i].index = from.made_[i].index;
        }
    }

    // Every name, in order, without making a clip.
    template <class F>
    void forEachName(F&& f) const {
        for (const Entry& e : names()) f(e.first);
    }
    // Every clip already made (patterns skipped), without making one.
    template <class F>
    void forEachMade(F&& f) const {
        if (shared_) {
            for (const Made& m : made_)
                if (m.clip) f(m.clip);
            return;
        }
        for (const Entry& e : entries_)
            if (!isPattern(e.second)) f(e.second);
    }

private:
    // A clip made from the shared set's entry at index.
    struct Made {
        AnimRef clip;
        size_t index = 0;
    };

    const std::vector<Entry>& names() const noexcept { return shared_ ? shared_->entries : entries_; }
    iterator at(std::string_view name) noexcept {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == name) return it;
        return entries_.end();
    }
    static bool isPattern(const AnimRef& anim) noexcept { return anim && anim->isPattern(); }
    void made(Entry& e) {
        if (patterns_ > 0 && isPattern(e.second)) make(e);
    }
    AnimRef makeFrom(const Entry& e) const;
    void make(Entry& e);
    void makeAll() {
        for (Entry& e : entries_) {
            if (patterns_ == 0) break;
            made(e);
        }
    }
    // Copies a shared set into entries_, with the clips made so far in
    // their places.
    void ownEntries() {
        if (shared_) detach();
    }
    void detach();

    std::vector<Entry> entries_;
    size_t patterns_ = 0;
    PxAnimationController* owner_ = nullptr;
    rt::Ref<PxClipSet> shared_;
    // A note makes one clip, a sustain piece two at most.
    std::array<Made, 2> made_;
};

// Clip patterns to give sprites in one step (PxAnimationController::
// addPatterns), as one addPattern each in the order added: a name added
// again keeps its first place and takes the later pattern. The patterns'
// lists must not change once added. Sprites given the set hold it without
// a copy (see PxClipTable); an add after that leaves them their own.
class PxClipPatterns {
public:
    void add(const std::string& name, const rt::Ref<PxAnimation>& pattern);
    bool empty() const noexcept { return !set_ || set_->entries.empty(); }

private:
    friend class PxAnimationController;
    rt::Ref<PxClipSet> set_;
    // The highest frame index in any list: a sprite with more frames keeps
    // every list whole.
    int32_t highest_ = INT32_MIN;
};

class PxAnimationController : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxAnimationController, rt::Object)
public:
    using AnimRef = rt::Ref<PxAnimation>;
    using List = rt::Ref<rt::Array>;

    explicit PxAnimationController(PxSprite* sprite = nullptr);
    explicit PxAnimationController(rt::EmptyInit e) : rt::Object(e) {}
    ~PxAnimationController() override;
    // One per sprite, made with it: slabs keep those of sprites made one
    // after the other side by side.
    RT_SLAB_ALLOCATION(PxAnimationController, 128)

    int32_t frameIndex = -1;
    rt::Callback<void(std::optional<std::string>, int32_t, int32_t)> callback;
    rt::Callback<void(std::string)> finishCallback;
    PxSprite* _sprite = nullptr;
    AnimRef _curAnim;
    // Next to _curAnim: every step of the sprite reads both.
    rt::Ref<PxPrerotatedAnimation> _prerotated;
    PxClipTable _animations{this};

    // Tells the sprite whether its step and draw must ask this controller (a
    // clip is current or a prerotated set is made): a sprite without either
    // never follows the handle to it. Run after every change of the two.
    void noteActivity();
    // Writes of the two by name, seen as any other change.
    void write_curAnim(const AnimRef& anim);
    void write_sprite(PxSprite* sprite);
    PxSprite* read_sprite() const { return _sprite; }
    void write_prerotated(const rt::Ref<PxPrerotatedAnimation>& prerotated);
    AnimRef read_curAnim() const { return _curAnim; }
    rt::Ref<PxPrerotatedAnimation> read_prerotated() const { return _prerotated; }

    // --- teardown ------------------------------------------------------------
    void destroy() override;
    void clearAnimations();
    void clearPrerotated();
    void destroyAnimations();

    // --- building clips --------------------------------------------------------
    void add(const std::string& name, const List& frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    // As add with the pattern's list and settings, for a list other clips
    // (of other sprites too) draw on: the clip holds it without a copy and
    // takes one of its own before any change (PxAnimation::shareFrames).
    // The clip itself is made when first reached (see PxClipTable), so a
    // sprite given many clips pays only for those it uses.
    void addPattern(const std::string& name, const AnimRef& pattern);
    void addPatterns(const PxClipPatterns& set);
    void addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate = 30, bool looped = true,
                     bool flipX = false, bool flipY = false);
    void addByIndices(const std::string& name, const std::string& prefix, const List& indices,
                      const std::string& postfix, int32_t frameRate = 30, bool looped = true, bool flipX = false,
                      bool flipY = false);
    void addByStringIndices(const std::string& name, const std::string& prefix, const List& indices,
                            const std::string& postfix, int32_t frameRate = 30, bool looped = true,
                            bool flipX = false, bool flipY = false);
    void addByNames(const std::string& name, const List& names, int32_t frameRate = 30, bool looped = true,
                    bool flipX = false, bool flipY = false);
    void append(const std::string& name, const List& frames);
    void appendByPrefix(const std::string& name, const std::string& prefix);
    void appendByIndices(const std::string& name, const std::string& prefix, const List& indices,
                         const std::string& postfix);
    void appendByStringIndices(const std::string& name, const std::string& prefix, const List& indices,
                               const std::string& postfix);
    void appendByNames(const std::string& name, const List& names);

    // The building blocks, also reachable by name.
    void findByPrefix(std::vector<rt::Ref<PxFrame>>& list, const std::string& prefix) const;
    void byPrefixHelper(std::vector<int32_t>& target, std::vector<rt::Ref<PxFrame>>& list,
                        const std::string& prefix) const;
    int32_t findSpriteFrame(const std::string& prefix, int32_t index, const std::string& postfix) const;
    void byIndicesHelper(std::vector<int32_t>& target, const std::string& prefix, const List& indices,
                         const std::string& postfix) const;
    void byStringIndicesHelper(std::vector<int32_t>& target, const std::string& prefix, const List& indices,
                               const std::string& postfix) const;
    void byNamesHelper(std::vector<int32_t>& target, const List& names) const;
    int32_t getFrameIndex(PxFrame* frame) const;

    // --- playing --------------------------------------------------------------------
    void play(const std::optional<std::string>& name, bool force = false, bool reversed = false,
              int32_t frame = 0);
    PxAnimation* get_curAnim() const { return _curAnim.get(); }
    AnimRef set_curAnim(const AnimRef& anim);
    void pause();
    void resume();
    void stop();
    void finish();
    void reset();
    void reverse();
    void randomFrame();
    void update(double elapsed);
    // update(0), as the sprite runs it when its angle changes: a pre-rotated
    // set turns to the new angle, and a clip steps only if its timer is
    // already past its delay (a delay shortened since its last update).
    // Inline: every step of a turning sprite asks.
    void angleChanged() {
        // Most turning sprites play an ordinary clip whose timer is below
        // its delay: adding no time then changes nothing but the sign of a
        // zero.
        if (PxAnimation* anim = _curAnim.get(); anim && !anim->stepsAtZero()) {
            if (anim->clockRuns()) anim->_frameTimer += 0.0;
            return;
        }
        update(0);
    }

    // --- frames ------------------------------------------------------------------------
    int32_t set_frameIndex(int32_t index);
    std::optional<std::string> get_frameName() const;
    std::optional<std::string> set_frameName(const std::optional<std::string>& name);
    std::optional<std::string> get_name() const;
    std::optional<std::string> set_name(const std::optional<std::string>& name);
    bool get_paused() const { return _curAnim && _curAnim->paused; }
    bool set_paused(bool value);
    bool get_finished() const { return !_curAnim || _curAnim->finished; }
    bool set_finished(bool value);
    int32_t get_frames() const;

    // --- lookup and housekeeping -------------------------------------------------------
    bool exists(const std::string& name) const { return _animations.count(name) != 0; }
    PxAnimation* getByName(const std::string& name) const;
    std::vector<std::string> getNameList() const;
    std::vector<AnimRef> getAnimationList() const;
    void remove(const std::string& name);
    void rename(const std::string& oldName, const std::string& newName);
    PxAnimationController* copyFrom(PxAnimationController* controller);
    // A controller of sprite's in this one's state: the same clips under the
    // same names (each made clip a copy with its play state, the current
    // one among them), the same frame. Only when copyable(): no callbacks,
    // no pre-rotated clip, and clips all of PxAnimation's own kind, made
    // from a shared set of patterns (see PxClipTable) and still drawing on
    // its lists.
    bool copyable() const;
    rt::Ref<PxAnimationController> copyFor(PxSprite* sprite) const;
    // Drops every clip and makes the pre-rotated clip, with the baked step of
    // the given controller's sprite (this one's when null), showing the
    // frame for this sprite's angle.
    void createPrerotated(PxAnimationController* controller = nullptr);
    void fireCallback();
    void fireFinishCallback(const std::string& name);

    // Script views (copies) and the building blocks on script arrays.
    rt::Ref<rt::Map> get__animations() const;
    rt::Ref<rt::Array> namesForScript() const;
    rt::Ref<rt::Array> animationsForScript() const;
    void findByPrefixForScript(const List& list, const std::string& prefix) const;
    void byPrefixHelperForScript(const List& target, const List& list, const std::string& prefix) const;
    void byIndicesHelperForScript(const List& target, const std::string& prefix, const List& indices,
                                  const std::string& postfix) const;
    void byStringIndicesHelperForScript(const List& target, const std::string& prefix, const List& indices,
                                        const std::string& postfix) const;
    void byNamesHelperForScript(const List& target, const List& names) const;

private:
    // The sprite's collection, or null when it has none.
    PxFramesCollection* collection() const;
    // Stores a clip of the selected indices; nothing when there are none.
    void store(const std::string& name, const std::vector<int32_t>& indices, double frameRate, bool looped,
               bool flipX, bool flipY);
    // The frames whose names start with prefix, in numeric order.
    std::vector<int32_t> prefixIndices(const std::string& prefix) const;
    // Appends to the clip name, when it exists and the sprite has frames.
    void appendTo(const std::string& name, const std::vector<int32_t>& indices);
    static void appendIndices(PxAnimation& anim, const std::vector<int32_t>& indices);
    // frames without the indices this sprite has no frame for: frames itself
    // when none goes, else a copy (null when nothing is left).
    List keptFrames(const List& frames) const;
    // The pre-rotated clip, made beside whatever clips there are.
    void makePrerotated(PxAnimationController* controller);
};
