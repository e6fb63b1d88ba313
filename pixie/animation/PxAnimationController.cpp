/*
 * Keeps a sprite's named clips, chooses which one is current and carries frame numbers between
 * clip, sprite and callbacks. The building calls turn prefixes, names or numbers into sprite frame
 * indices and put a clip in the table, or install ready-made patterns that become real clips when
 * looked up. play picks a clip from the table and starts it, update hands it the elapsed time, and
 * set_frameIndex shows a frame and fires the callback. Code that changes the current clip or the
 * prerotated animation must call noteActivity afterwards, because the sprite keeps its own flag
 * for it. The last part gives scripts array and map versions of the same calls and registers them.
 */
#include "pixie/animation/PxAnimationController.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/math/PxRandom.h"
#include "runtime/Convert.h"
#include "runtime/Num.h"
#include "runtime/Text.h"

#include <algorithm>
#include <string_view>

namespace {
// A null target is ignored, so the script helpers can pass on whatever list they were given.
void pushAll(const rt::Ref<rt::Array>& target, const std::vector<int32_t>& indices) {
    if (!target) return;
    for (int32_t i : indices) target->push(rt::Dynamic(i));
}
} // namespace

// The clip is built with no frames and then given the pattern's list through shareFrames. Passing
// the list to the constructor would make it look like the clip's own, and an append would then
// change the pattern and every clip made from it. The name comes from the entry, not from the
// pattern.
PxClipTable::AnimRef PxClipTable::makeFrom(const Entry& e) const {
    const PxAnimation& p = *e.second;
    auto anim = rt::make<PxAnimation>(owner_, e.first, nullptr, p.frameRate, p.looped, p.flipX, p.flipY);
    anim->shareFrames(p.frames);
    return anim;
}

// Turns an entry from pattern into clip in place. patterns_ counts the entries still holding a
// pattern, so it drops by one here; calling this on an entry already made would spoil the count.
void PxClipTable::make(Entry& e) {
    e.second = makeFrom(e);
    --patterns_;
}

// Finds a clip by name, making it on first use. While the table still draws on a shared set, that
// set is not touched: a made clip goes into one of the few slots of made_, tagged with its
// position in the set. Returns null for an unknown name, and the table keeps ownership of what it
// returns.
PxAnimation* PxClipTable::lookup(std::string_view name) {
    if (!shared_) {
        auto it = find(name);
        return it == entries_.end() ? nullptr : it->second.get();
    }
    const std::vector<Entry>& set = shared_->entries;
    for (size_t i = 0; i < set.size(); ++i) {
        if (set[i].first != name) continue;
        // A slot's index means something only while the slot holds a clip, so both are tested.
        // Without this search a second lookup would make a second clip and lose the first one's
        // play state.
        for (Made& m : made_)
            if (m.clip && m.index == i) return m.clip.get();
        for (Made& m : made_) {
            if (m.clip) continue;
            m.index = i;
            m.clip = makeFrom(set[i]);
            return m.clip.get();
        }
        // Out of slots: the table takes entries of its own.
        detach();
        // detach has emptied shared_, so this call takes the first branch and cannot come back
        // here.
        return lookup(name);
    }
    return nullptr;
}

// Changes from the shared set to entries of the table's own. Clips already made replace the
// patterns at their positions, so pointers handed out earlier stay good. With a set of 5 and 2
// clips made, patterns_ starts at 5 and ends at 3.
void PxClipTable::detach() {
    rt::Ref<PxClipSet> set = std::move(shared_);
    entries_ = set->entries;
    patterns_ = entries_.size();
    for (Made& m : made_) {
        if (!m.clip) continue;
        entries_[m.index].second = std::move(m.clip);
        --patterns_;
    }
}

PxAnimationController::PxAnimationController(PxSprite* sprite) : _sprite(sprite) {}

// Whether copyFor can reproduce this controller. Callbacks, a prerotated animation or entries of
// the table's own rule it out, and so does a made clip that is not copyable or belongs to another
// controller. The current clip must be one of the made ones, since copyFor finds it only while
// walking those; having no current clip is fine.
bool PxAnimationController::copyable() const {
    if (callback || finishCallback || _prerotated || !_animations.onlySharedSet()) return false;
    bool ok = true, currentMade = !_curAnim;
    _animations.forEachMade([&](const AnimRef& anim) {
        ok = ok && anim->copyable() && anim->parent == this;
        currentMade = currentMade || anim == _curAnim;
    });
    return ok && currentMade;
}

// Meant for a controller whose copyable() is true: callbacks and a prerotated animation are not
// carried over. It does not call noteActivity itself, so bringing the new sprite's flag in line is
// left to the caller.
rt::Ref<PxAnimationController> PxAnimationController::copyFor(PxSprite* sprite) const {
    // A field added to the class must be copied here, and the size below
    // updated.
    static_assert(sizeof(PxAnimationController) == 176, "PxAnimationController changed: update its copy");
    auto copy = rt::make<PxAnimationController>(sprite);
    copy->frameIndex = frameIndex;
    PxAnimationController* to = copy.get();
    const PxAnimation* current = _curAnim.get();
    copy->_animations.copySetFrom(_animations, [&](const PxAnimation& clip) {
        rt::Ref<PxAnimation> made = clip.copyFor(to);
        // The current clip is recognised by address, and the new controller gets its own
        // counterpart of it, never the source's clip.
        if (&clip == current) to->_curAnim = made;
        return made;
    });
    return copy;
}
PxAnimationController::~PxAnimationController() {
    // Clips a script still holds must not reach this controller.
    auto letGo = [this](PxAnimation* anim) {
        // parent is a plain pointer that would dangle once this object is gone. A clip that has
        // since moved to another controller keeps its parent.
        if (anim && anim->parent == this) anim->parent = nullptr;
    };
    _animations.forEachMade([&](const AnimRef& anim) { letGo(anim.get()); });
    // The current clip may no longer be in the table, for example after another clip was stored
    // under its name, so it is let go of separately. Doing it twice is harmless.
    letGo(_curAnim.get());
}

PxFramesCollection* PxAnimationController::collection() const {
    return _sprite ? _sprite->frames.get() : nullptr;
}

// --- teardown -------------------------------------------------------------------

void PxAnimationController::destroy() {
    // Goes before _sprite is cleared, because it reports to the sprite through noteActivity.
    destroyAnimations();
    _animations.clear();
    callback = nullptr;
    _sprite = nullptr;
}

// Destroys the made clips and leaves no current one. A prerotated animation stays, so the sprite
// may still count as active afterwards.
void PxAnimationController::clearAnimations() {
    if (!_curAnim && _animations.bare()) {
        noteActivity();
        return;
    }
    // Taken out first: a clip's destroy must not find itself still listed.
    PxClipTable old;
    old.swap(_animations);
    old.forEachMade([](const AnimRef& anim) {
        if (anim) anim->destroy();
    });
    _curAnim = nullptr;
    noteActivity();
}

void PxAnimationController::clearPrerotated() {
    // Moved out before destroy runs, so the member no longer refers to an animation being torn
    // down.
    if (rt::Ref<PxPrerotatedAnimation> old = std::move(_prerotated)) old->destroy();
    noteActivity();
}

void PxAnimationController::destroyAnimations() {
    // A fresh controller (every sprite given its first frames) has nothing
    // to let go of: only what the sprite keeps of it is brought in line.
    if (!_curAnim && !_prerotated && _animations.bare()) {
        noteActivity();
        return;
    }
    clearAnimations();
    clearPrerotated();
}

// Drops all clips and any earlier prerotated animation before making the new one. With no
// controller given, this one serves as the source.
void PxAnimationController::createPrerotated(PxAnimationController* controller) {
    destroyAnimations();
    makePrerotated(controller ? controller : this);
}

// Also used by copyFrom, which must keep its clips. The baked angle comes from the given
// controller's sprite, while the angle to show comes from this controller's sprite. The new
// animation is announced before its angle is set, so the sprite already counts as active when
// set_angle runs.
void PxAnimationController::makePrerotated(PxAnimationController* controller) {
    const double baked = controller->_sprite ? controller->_sprite->bakedRotationAngle : 0;
    _prerotated = rt::make<PxPrerotatedAnimation>(controller, baked);
    noteActivity();
    if (_sprite) _prerotated->set_angle(_sprite->angle);
}

// Brings the sprite's copy of this state up to date: it is active when there is a current clip or
// a prerotated animation. A change to either member without this call leaves the sprite working
// from the old state.
void PxAnimationController::noteActivity() {
    if (!_sprite) return;
    _sprite->_animationActive = _curAnim || _prerotated;
    _sprite->noteClip();
}

void PxAnimationController::write_sprite(PxSprite* sprite) {
    // Neither the sprite let go of nor the one taken keeps this
    // controller's clip past here: each asks again until its own reports.
    if (_sprite) _sprite->_clipKept = false;
    _sprite = sprite;
    if (_sprite) _sprite->_clipKept = false;
}

// The raw write by name: unlike set_curAnim it neither stops the old clip nor plays the new one,
// but the sprite is still told.
void PxAnimationController::write_curAnim(const AnimRef& anim) {
    _curAnim = anim;
    noteActivity();
}

void PxAnimationController::write_prerotated(const rt::Ref<PxPrerotatedAnimation>& prerotated) {
    _prerotated = prerotated;
    noteActivity();
}

// --- building clips ---------------------------------------------------------------

void PxAnimationController::store(const std::string& name, const std::vector<int32_t>& indices, double frameRate,
                                  bool looped, bool flipX, bool flipY) {
    // When nothing matched, no clip is made and one already stored under the name stays. Otherwise
    // that clip is replaced in the table, though _curAnim goes on holding it if it was current.
    if (indices.empty()) return;
    _animations[name] = rt::make<PxAnimation>(this, name, rt::toDynamic(indices).asArray(), frameRate, looped, flipX, flipY);
}

// ownFrames comes first so that a list taken with shareFrames is replaced by the clip's own before
// it grows. A clip without a list gets an empty one. Only after that is it right to push straight
// into anim.frames.
void PxAnimationController::appendIndices(PxAnimation& anim, const std::vector<int32_t>& indices) {
    if (!anim.ownFrames()) anim.write_frames(rt::make<rt::Array>());
    pushAll(anim.frames, indices);
}

// Drops the indices the sprite has no frame for and returns null when none is left. With 4 frames,
// 0, 5, 2, 7 becomes 0, 2 in a copy, while 0, 3 comes back as the very same list. Negative indices
// are kept. Without a sprite the count is 0, so every index from 0 up goes.
PxAnimationController::List PxAnimationController::keptFrames(const List& frames) const {
    const int32_t numFrames = _sprite ? _sprite->numFrames : 0;
    // The caller's list is kept unless an index has to go; then a copy
    // loses it and the caller's list stays as it was.
    List list = frames;
    // Runs from the end so that an erase moves only entries already visited. For the same reason
    // position i means the same in the copy as in the caller's list.
    for (int32_t i = frames->length() - 1; i >= 0; --i) {
        if (list->items[static_cast<size_t>(i)].asInt() < numFrames) continue;
        if (list == frames) list = frames->copy();
        list->items.erase(list->items.begin() + i);
    }
    return list->length() == 0 ? nullptr : list;
}

void PxAnimationController::add(const std::string& name, const List& frames, double frameRate, bool looped,
                                bool flipX, bool flipY) {
    if (!frames) return;
    // When no index survives, nothing is stored and a clip already under this name remains. When
    // none was dropped, the clip holds the caller's own list, so later changes to that list show
    // in the clip.
    if (List list = keptFrames(frames))
        _animations[name] = rt::make<PxAnimation>(this, name, list, frameRate, looped, flipX, flipY);
}

// Installs a pattern without making a clip, as long as its whole list fits the sprite. Anything
// that is not a pattern, or has no frames, is ignored.
void PxAnimationController::addPattern(const std::string& name, const AnimRef& pattern) {
    if (!pattern || !pattern->isPattern() || !pattern->frames) return;
    List list = keptFrames(pattern->frames);
    if (!list) return;
    // A different list means an index was dropped. The shortened copy belongs to this controller
    // alone, so it goes into an ordinary clip and the shared pattern stays whole.
    if (list != pattern->frames) {
        _animations[name] = rt::make<PxAnimation>(this, name, list, pattern->frameRate, pattern->looped,
                                                  pattern->flipX, pattern->flipY);
        return;
    }
    _animations.setPattern(name, pattern);
}

void PxClipPatterns::add(const std::string& name, const rt::Ref<PxAnimation>& pattern) {
    // Skipped as addPattern skips it.
    if (!pattern || !pattern->isPattern() || !pattern->frames || pattern->frames->length() == 0) return;
    // highest_ lets addPatterns check the whole set with one comparison. It does not fall when a
    // pattern is replaced, so it may be higher than needed; that only sends addPatterns down its
    // slower path, with the right result.
    for (const rt::Dynamic& index : pattern->frames->items) highest_ = std::max(highest_, index.asInt());
    // Tables given the set so far keep it as it was.
    if (!set_) set_ = rt::Ref<PxClipSet>(new PxClipSet);
    else if (set_->sharedWithOthers()) {
        auto copy = rt::Ref<PxClipSet>(new PxClipSet);
        // Copies the entries but not the patterns, which both sets go on sharing.
        copy->entries = set_->entries;
        set_ = copy;
    }
    // A repeated name replaces its pattern in place, which keeps names unique in the set and their
    // order unchanged.
    for (auto& entry : set_->entries) {
        if (entry.first == name) {
            entry.second = pattern;
            return;
        }
    }
    set_->entries.emplace_back(name, pattern);
}

void PxAnimationController::addPatterns(const PxClipPatterns& set) {
    if (set.empty()) return;
    const int32_t numFrames = _sprite ? _sprite->numFrames : 0;
    // With a highest index of 11, a sprite of 12 frames takes the set as it is, while one of 11
    // frames goes through the patterns one by one.
    if (set.highest_ >= numFrames) {
        // Some list loses an index here: each clip as addPattern makes it.
        for (const auto& [name, pattern] : set.set_->entries) addPattern(name, pattern);
        return;
    }
    _animations.setPatterns(set.set_);
}

void PxAnimationController::addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate,
                                        bool looped, bool flipX, bool flipY) {
    // Does nothing without a frames collection. The indices follow the order sortByPrefix gives
    // the matching frames.
    if (collection()) store(name, prefixIndices(prefix), frameRate, looped, flipX, flipY);
}

// The clip follows the order of indices, repeats included. Numbers without a matching frame are
// skipped, and if none matches no clip is stored.
void PxAnimationController::addByIndices(const std::string& name, const std::string& prefix, const List& indices,
                                         const std::string& postfix, int32_t frameRate, bool looped, bool flipX,
                                         bool flipY) {
    if (!collection()) return;
    std::vector<int32_t> found;
    byIndicesHelper(found, prefix, indices, postfix);
    store(name, found, frameRate, looped, flipX, flipY);
}

// Here each entry is the exact text between prefix and postfix, so leading zeros count, unlike in
// addByIndices, which compares numbers.
void PxAnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                               const List& indices, const std::string& postfix, int32_t frameRate,
                                               bool looped, bool flipX, bool flipY) {
    if (!collection()) return;
    std::vector<int32_t> found;
    byStringIndicesHelper(found, prefix, indices, postfix);
    store(name, found, frameRate, looped, flipX, flipY);
}

void PxAnimationController::addByNames(const std::string& name, const List& names, int32_t frameRate, bool looped,
                                       bool flipX, bool flipY) {
    if (!collection()) return;
    std::vector<int32_t> found;
    byNamesHelper(found, names);
    store(name, found, frameRate, looped, flipX, flipY);
}

// Adds to an existing clip, leaving out indices the sprite has no frame for. They are collected
// first, so passing the clip's own list does not make the loop run over a list that is growing.
void PxAnimationController::append(const std::string& name, const List& frames) {
    PxAnimation* anim = getByName(name);
    if (!anim || !frames) return;
    const int32_t numFrames = _sprite ? _sprite->numFrames : 0;
    std::vector<int32_t> kept;
    for (const rt::Dynamic& v : frames->items)
        if (v.asInt() < numFrames) kept.push_back(v.asInt());
    appendIndices(*anim, kept);
}

// The shared end of the appendBy calls. An unknown clip or a missing collection leaves everything
// as it was. The lookup may turn a pattern into a clip, which appending needs anyway.
void PxAnimationController::appendTo(const std::string& name, const std::vector<int32_t>& indices) {
    PxAnimation* anim = getByName(name);
    if (anim && collection()) appendIndices(*anim, indices);
}

void PxAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
    appendTo(name, prefixIndices(prefix));
}

void PxAnimationController::appendByIndices(const std::string& name, const std::string& prefix,
                                            const List& indices, const std::string& postfix) {
    std::vector<int32_t> found;
    byIndicesHelper(found, prefix, indices, postfix);
    appendTo(name, found);
}

void PxAnimationController::appendByStringIndices(const std::string& name, const std::string& prefix,
                                                  const List& indices, const std::string& postfix) {
    std::vector<int32_t> found;
    byStringIndicesHelper(found, prefix, indices, postfix);
    appendTo(name, found);
}

void PxAnimationController::appendByNames(const std::string& name, const List& names) {
    std::vector<int32_t> found;
    byNamesHelper(found, names);
    appendTo(name, found);
}

// Three steps: collect the frames whose name starts with the prefix, sort them, then turn each
// into its index. Returns an empty list when there is no collection or no match.
std::vector<int32_t> PxAnimationController::prefixIndices(const std::string& prefix) const {
    std::vector<rt::Ref<PxFrame>> found;
    findByPrefix(found, prefix);
    std::vector<int32_t> indices;
    byPrefixHelper(indices, found, prefix);
    return indices;
}

void PxAnimationController::findByPrefix(std::vector<rt::Ref<PxFrame>>& list, const std::string& prefix) const {
    PxFramesCollection* c = collection();
    if (!c || !c->frames) return;
    for (const rt::Ref<PxFrame>& frame : c->frames->items)
        if (frame && frame->name && rt::startsWith(*frame->name, prefix)) list.push_back(frame);
}

// Sorts list itself, so the caller's vector comes back reordered. Results are added after whatever
// target already holds.
void PxAnimationController::byPrefixHelper(std::vector<int32_t>& target, std::vector<rt::Ref<PxFrame>>& list,
                                           const std::string& prefix) const {
    if (list.empty() || !list[0]) return;
    PxFrame::sortByPrefix(list, prefix);
    for (const rt::Ref<PxFrame>& frame : list) target.push_back(getFrameIndex(frame.get()));
}

// Finds the first frame named prefix, number, postfix whose number equals index, or -1. For prefix
// run and postfix .png, the name run0003.png has 11 characters, so 11 - 4 - 3 = 4 are parsed:
// 0003, which matches index 3. Each call scans the frames from the start.
int32_t PxAnimationController::findSpriteFrame(const std::string& prefix, int32_t index,
                                               const std::string& postfix) const {
    PxFramesCollection* c = collection();
    if (!c || !c->frames) return -1;
    // The sprite's count and the collection's length are separate values; the smaller one keeps
    // both the read and the returned index in range.
    const int32_t count = std::min(_sprite->numFrames, c->frames->length());
    for (int32_t i = 0; i < count; ++i) {
        const PxFrame* frame = c->frames->at(i);
        if (!frame || !frame->name) continue;
        std::string_view n = *frame->name;
        // The length test must come first. The name aba starts with ab and ends with ba, but 3 - 2
        // - 2 would wrap around in the unsigned subtraction below.
        if (n.size() < prefix.size() + postfix.size() || !rt::startsWith(n, prefix) || !rt::endsWith(n, postfix)) continue;
        int32_t number;
        if (rt::parseInt(n.substr(prefix.size(), n.size() - postfix.size() - prefix.size()), number) &&
            number == index)
            return i;
    }
    return -1;
}

// Each index is looked up on its own, so target may grow by fewer entries than indices has, and a
// missing number leaves no gap.
void PxAnimationController::byIndicesHelper(std::vector<int32_t>& target, const std::string& prefix,
                                            const List& indices, const std::string& postfix) const {
    if (!indices) return;
    for (const rt::Dynamic& v : indices->items) {
        const int32_t i = findSpriteFrame(prefix, v.asInt(), postfix);
        if (i != -1) target.push_back(i);
    }
}

// Looks frames up by their full name instead of parsing numbers. Entries are converted to text
// first, so numbers in the list work too.
void PxAnimationController::byStringIndicesHelper(std::vector<int32_t>& target, const std::string& prefix,
                                                  const List& indices, const std::string& postfix) const {
    PxFramesCollection* c = collection();
    if (!c || !indices) return;
    for (const rt::Dynamic& v : indices->items) {
        const PxFrame* frame = c->getByName(prefix + rt::fromDynamic<std::string>(v) + postfix);
        if (frame) target.push_back(getFrameIndex(const_cast<PxFrame*>(frame)));
    }
}

void PxAnimationController::byNamesHelper(std::vector<int32_t>& target, const List& names) const {
    byStringIndicesHelper(target, std::string(), names, std::string());
}

// Returns -1 when there is no collection to ask.
int32_t PxAnimationController::getFrameIndex(PxFrame* frame) const {
    PxFramesCollection* c = collection();
    return c ? c->getFrameIndex(frame) : -1;
}

// --- playing ------------------------------------------------------------------------

void PxAnimationController::play(const std::optional<std::string>& name, bool force, bool reversed, int32_t frame) {
    // No name means no clip: the current one is stopped and dropped, and the frame on show is not
    // touched here.
    if (!name) {
        if (_curAnim) _curAnim->stop();
        _curAnim = nullptr;
        noteActivity();
        return;
    }
    PxAnimation* found = _animations.lookup(*name);
    // An unknown name changes nothing, and the current clip keeps playing.
    if (!found) return;
    bool oldFlipX = false, oldFlipY = false;
    // The old flips are taken only from a clip with another name. With no current clip, or the
    // same one again, the comparison at the end is against unflipped, so a flipped clip marks the
    // sprite dirty each time.
    if (_curAnim && _curAnim->name != *name) {
        oldFlipX = _curAnim->flipX;
        oldFlipY = _curAnim->flipY;
        _curAnim->stop();
    }
    // Held here: a callback run by play may replace or remove the clip.
    AnimRef anim(found);
    // Set before the clip plays, because a clip pushes its frames to the sprite only while it is
    // the current one.
    _curAnim = anim;
    noteActivity();
    anim->play(force, reversed, frame);
    // Redraw only for a change of flips: going from a clip with flipX to one without marks the
    // sprite dirty, going between two clips with equal flips does not.
    if (_sprite && (oldFlipX != anim->flipX || oldFlipY != anim->flipY)) _sprite->dirty = true;
}

// Giving the current clip again neither stops nor restarts it, and null just ends the current one.
// The clip need not be in the table.
PxAnimationController::AnimRef PxAnimationController::set_curAnim(const AnimRef& anim) {
    if (anim != _curAnim) {
        if (_curAnim) _curAnim->stop();
        if (anim) anim->play();
    }
    _curAnim = anim;
    noteActivity();
    return anim;
}

void PxAnimationController::pause() {
    if (_curAnim) _curAnim->pause();
}
void PxAnimationController::resume() {
    if (_curAnim) _curAnim->resume();
}
void PxAnimationController::stop() {
    if (_curAnim) _curAnim->stop();
}
void PxAnimationController::finish() {
    // The local reference keeps the clip alive: the finish callback may clear or replace _curAnim,
    // which could otherwise free the clip while its own method is running. reset, reverse and
    // update hold it for the same reason.
    if (AnimRef anim = _curAnim) anim->finish();
}
void PxAnimationController::reset() {
    if (AnimRef anim = _curAnim) anim->reset();
}
void PxAnimationController::reverse() {
    if (AnimRef anim = _curAnim) anim->reverse();
}

// The clip is dropped first, as its next step would overwrite the chosen frame. Without any frames
// the range is 0 to -1, and set_frameIndex then changes nothing.
void PxAnimationController::randomFrame() {
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
    noteActivity();
    set_frameIndex(PxG::random->int_(0, get_frames() - 1));
}

// A current clip comes first; the prerotated animation follows the sprite's angle only when there
// is none.
void PxAnimationController::update(double elapsed) {
    if (AnimRef anim = _curAnim) anim->update(elapsed);
    else if (rt::Ref<PxPrerotatedAnimation> prerotated = _prerotated)
        if (_sprite) prerotated->set_angle(_sprite->angle);
}

// --- frames ---------------------------------------------------------------------------

int32_t PxAnimationController::set_frameIndex(int32_t index) {
    PxFramesCollection* c = collection();
    // Also guards the remainder below against dividing by zero.
    if (!c || _sprite->numFrames <= 0) return frameIndex;
    // The remainder keeps its sign. With 8 frames, 10 becomes 2 and shows frame 2, while -1 stays
    // -1 and gives the sprite no frame.
    index %= _sprite->numFrames;
    _sprite->set_frame(index >= 0 ? rt::Ref<PxFrame>(c->getByIndex(index)) : nullptr);
    frameIndex = index;
    // Comes after frameIndex is stored, since the callback is passed that field. It fires even
    // when the index did not change.
    fireCallback();
    return frameIndex;
}

std::optional<std::string> PxAnimationController::get_frameName() const {
    if (!_sprite || !_sprite->frame) return std::nullopt;
    return _sprite->frame->name;
}

// The frame is looked up before anything is stopped, so an unknown name leaves the current clip
// playing. The given name is returned in either case.
std::optional<std::string> PxAnimationController::set_frameName(const std::optional<std::string>& name) {
    PxFramesCollection* c = collection();
    if (!c || !name) return name;
    PxFrame* frame = c->getByName(*name);
    if (!frame) return name;
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
    noteActivity();
    set_frameIndex(getFrameIndex(frame));
    return name;
}

std::optional<std::string> PxAnimationController::get_name() const {
    if (!_curAnim) return std::nullopt;
    return _curAnim->name;
}

// Goes through play, so null ends the current clip and an unknown name leaves it; the return value
// does not tell whether the clip was found.
std::optional<std::string> PxAnimationController::set_name(const std::optional<std::string>& name) {
    play(name);
    return name;
}

bool PxAnimationController::set_paused(bool value) {
    if (_curAnim) {
        if (value) _curAnim->pause();
        else _curAnim->resume();
    }
    return value;
}

// Only true has an effect; false does not restart a finished clip.
bool PxAnimationController::set_finished(bool value) {
    if (value) finish();
    return value;
}

int32_t PxAnimationController::get_frames() const { return _sprite ? _sprite->numFrames : 0; }

// --- lookup and housekeeping ----------------------------------------------------------

PxAnimation* PxAnimationController::getByName(const std::string& name) const {
    // lookup may make the clip and store it, so the table changes although the answer is the same
    // as if the clip had been there all along.
    return const_cast<PxClipTable&>(_animations).lookup(name);
}

std::vector<std::string> PxAnimationController::getNameList() const {
    std::vector<std::string> names;
    _animations.forEachName([&](const std::string& name) { names.push_back(name); });
    return names;
}

std::vector<PxAnimationController::AnimRef> PxAnimationController::getAnimationList() const {
    std::vector<AnimRef> list;
    for (const auto& [name, anim] : _animations) list.push_back(anim);
    return list;
}

// The clip is held, taken out of the table and dropped as current before it is destroyed, so its
// teardown no longer finds it in use here. It is destroyed even if a script still holds it.
void PxAnimationController::remove(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    AnimRef anim = it->second;
    _animations.erase(it);
    if (anim == _curAnim) {
        _curAnim = nullptr;
        noteActivity();
    }
    if (anim) anim->destroy();
}

void PxAnimationController::rename(const std::string& oldName, const std::string& newName) {
    auto it = _animations.find(oldName);
    if (it == _animations.end()) return;
    AnimRef anim = it->second;
    _animations[newName] = anim;
    if (anim) anim->name = newName;
    // Erased by name, not through it: adding newName may have moved the entries and left the
    // iterator invalid.
    _animations.erase(oldName);
}

// Replaces this controller's clips with copies of other's; its callbacks are not copied. Copying
// from itself returns at once, because the teardown would empty the source.
PxAnimationController* PxAnimationController::copyFrom(PxAnimationController* other) {
    if (!other || other == this) return this;
    destroyAnimations();
    // ownFrames makes other's clip take its own list first, so a list held read-only is not handed
    // on. The two clips then share that list unless add has to drop an index this sprite lacks.
    for (const auto& [name, anim] : other->_animations)
        if (anim) add(anim->name, anim->ownFrames(), anim->frameRate, anim->looped, anim->flipX, anim->flipY);
    // Without dropping the clips just copied.
    if (other->_prerotated) makePrerotated(this);
    // The clip is started anew by name, not at other's position. set_frameIndex must follow, since
    // play chooses a frame of its own.
    if (other->_curAnim && !other->_curAnim->name.empty()) play(other->_curAnim->name);
    set_frameIndex(other->frameIndex);
    return this;
}

// Passes the clip's name, the position in its list and the sprite's frame index. A clip run with
// frames 4, 5, 6 at position 1 reports run, 1, 5. Without a clip there is no name, and the frame
// index stands in for the position.
void PxAnimationController::fireCallback() {
    if (!callback) return;
    if (_curAnim) callback(_curAnim->name, _curAnim->curFrame, frameIndex);
    else callback(std::nullopt, frameIndex, frameIndex);
}

void PxAnimationController::fireFinishCallback(const std::string& name) {
    if (finishCallback) finishCallback(name);
}

// --- script views -----------------------------------------------------------------------

rt::Ref<rt::Map> PxAnimationController::get__animations() const {
    auto map = rt::make<rt::Map>();
    for (const auto& [name, anim] : _animations) map->set(rt::Dynamic(name), rt::Dynamic(anim));
    return map;
}

rt::Ref<rt::Array> PxAnimationController::namesForScript() const {
    auto list = rt::make<rt::Array>();
    _animations.forEachName([&](const std::string& name) { list->push(rt::Dynamic(name)); });
    return list;
}

rt::Ref<rt::Array> PxAnimationController::animationsForScript() const {
    auto list = rt::make<rt::Array>();
    for (const auto& [name, anim] : _animations) list->push(rt::Dynamic(anim));
    return list;
}

void PxAnimationController::findByPrefixForScript(const List& list, const std::string& prefix) const {
    if (!list) return;
    std::vector<rt::Ref<PxFrame>> found;
    findByPrefix(found, prefix);
    for (const auto& frame : found) list->push(rt::Dynamic(frame));
}

// Entries that are not frames are left out. The sort works on a local vector, so the script's own
// list keeps its order.
void PxAnimationController::byPrefixHelperForScript(const List& target, const List& list,
                                                    const std::string& prefix) const {
    if (!list) return;
    std::vector<rt::Ref<PxFrame>> frames;
    for (const rt::Dynamic& v : list->items)
        if (auto* frame = dynamic_cast<PxFrame*>(v.asObject())) frames.emplace_back(frame);
    std::vector<int32_t> indices;
    byPrefixHelper(indices, frames, prefix);
    pushAll(target, indices);
}

void PxAnimationController::byIndicesHelperForScript(const List& target, const std::string& prefix,
                                                     const List& indices, const std::string& postfix) const {
    std::vector<int32_t> found;
    byIndicesHelper(found, prefix, indices, postfix);
    pushAll(target, found);
}

void PxAnimationController::byStringIndicesHelperForScript(const List& target, const std::string& prefix,
                                                           const List& indices, const std::string& postfix) const {
    std::vector<int32_t> found;
    byStringIndicesHelper(found, prefix, indices, postfix);
    pushAll(target, found);
}

void PxAnimationController::byNamesHelperForScript(const List& target, const List& names) const {
    std::vector<int32_t> found;
    byNamesHelper(found, names);
    pushAll(target, found);
}

// Names that scripts use are bound here. Where the C++ form works on vectors, the ForScript form
// is registered under the plain name.
PX_REGISTER(PxAnimationController, "pixie.animation.PxAnimationController") {
    using C = PxAnimationController;
    rt::Dynamic none, f(false), t(true), zero(0), thirty(30);
    r.property("curAnim", &C::get_curAnim, &C::set_curAnim);
    // Reads take the field directly, while writes go through set_frameIndex, so a script's write
    // also updates the sprite and fires the callback.
    r.property("frameIndex", &C::frameIndex, nullptr, &C::set_frameIndex);
    r.property("frameName", &C::get_frameName, &C::set_frameName);
    r.property("name", &C::get_name, &C::set_name);
    r.property("paused", &C::get_paused, &C::set_paused);
    r.property("finished", &C::get_finished, &C::set_finished);
    r.property("frames", &C::get_frames);
    r.field("callback", &C::callback);
    r.field("finishCallback", &C::finishCallback);
    // The underscored names go through write functions instead of the bare fields, since the
    // sprite keeps state that depends on them.
    r.storedProperty("_sprite", &C::read_sprite, &C::write_sprite);
    r.storedProperty("_curAnim", &C::read_curAnim, &C::write_curAnim);
    r.property("_animations", &C::get__animations);
    r.storedProperty("_prerotated", &C::read_prerotated, &C::write_prerotated);
    r.method("destroy", &C::destroy);
    r.method("clearAnimations", &C::clearAnimations);
    r.method("clearPrerotated", &C::clearPrerotated);
    r.method("destroyAnimations", &C::destroyAnimations);
    // The defaults fill the last parameters: frame rate 30, looped, no flips.
    r.method("add", &C::add, {thirty, t, f, f});
    r.method("addByPrefix", &C::addByPrefix, {thirty, t, f, f});
    r.method("addByIndices", &C::addByIndices, {thirty, t, f, f});
    r.method("addByStringIndices", &C::addByStringIndices, {thirty, t, f, f});
    r.method("addByNames", &C::addByNames, {thirty, t, f, f});
    r.method("append", &C::append);
    r.method("appendByPrefix", &C::appendByPrefix);
    r.method("appendByIndices", &C::appendByIndices);
    r.method("appendByStringIndices", &C::appendByStringIndices);
    r.method("appendByNames", &C::appendByNames);
    r.method("findByPrefix", &C::findByPrefixForScript);
    r.method("byPrefixHelper", &C::byPrefixHelperForScript);
    r.method("findSpriteFrame", &C::findSpriteFrame);
    r.method("byIndicesHelper", &C::byIndicesHelperForScript);
    r.method("byStringIndicesHelper", &C::byStringIndicesHelperForScript);
    r.method("byNamesHelper", &C::byNamesHelperForScript);
    r.method("getFrameIndex", &C::getFrameIndex);
    r.method("play", &C::play, {f, f, zero});
    r.method("pause", &C::pause);
    r.method("resume", &C::resume);
    r.method("stop", &C::stop);
    r.method("finish", &C::finish);
    r.method("reset", &C::reset);
    r.method("reverse", &C::reverse);
    r.method("randomFrame", &C::randomFrame);
    r.method("update", &C::update);
    r.method("exists", &C::exists);
    r.method("getByName", &C::getByName);
    r.method("getNameList", &C::namesForScript);
    r.method("getAnimationList", &C::animationsForScript);
    r.method("remove", &C::remove);
    r.method("rename", &C::rename);
    r.method("copyFrom", &C::copyFrom);
    r.method("createPrerotated", &C::createPrerotated, {none});
    r.method("fireCallback", &C::fireCallback);
    r.method("fireFinishCallback", &C::fireFinishCallback);
    r.constructor<PxSprite*>({none});
}
