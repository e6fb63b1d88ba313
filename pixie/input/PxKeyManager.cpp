/*
 * Turns the stage's key events into PxInput states and answers queries over them. An event is
 * resolved to a code and then to a PxInput, whose press() or release() normally runs at once;
 * update() ages the keys and has to run once per game step for a just state to last one step. The
 * keys sit in an array, which sets the order of scans, and in a map for lookup by code; addKey()
 * fills both. A tap's release may instead wait in tapsWaiting_, move to tapsShown_ at one update
 * and take effect at the next.
 */
#include "pixie/input/PxKeyManager.h"

#include "pixie/PxG.h"
#include "pixie/input/keyboard/PxKey.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "runtime/Callback.h"

using S = PxInputStatus;

// The factory may be empty or return null for a status; a plain list then takes its place, so all
// four lists exist once construction ends. It runs before a subclass's constructor body, when no
// key has been added yet.
PxKeyManager::PxKeyManager(const KeyListFactory& createKeyList) {
    preventDefaultKeys = rt::make<rt::Array>();
    listenTo(PxG::get_stage());
    auto make = [&](int32_t status) {
        rt::Ref<PxBaseKeyList> list = createKeyList ? createKeyList(status, this) : nullptr;
        return list ? list : rt::make<PxBaseKeyList>(status, this);
    };
    pressed = make(S::PRESSED);
    released = make(S::RELEASED);
    justPressed = make(S::JUST_PRESSED);
    justReleased = make(S::JUST_RELEASED);
}

// The stage's listeners capture a bare `this`, so they must be gone before the manager is.
PxKeyManager::~PxKeyManager() { stopListening(); }

void PxKeyManager::listenTo(platform::Stage* stage) {
    // A second pair of listeners would handle each event twice: one key-down would go from
    // RELEASED to JUST_PRESSED and straight on to PRESSED, and no step would see the just state.
    if (!stage || stage_.get()) return;
    stage_ = stage;
    // Events dispatched by scripts or tests may be plain events: only key
    // events are handled.
    downListener_ = stage->addEventListener(
        platform::KeyboardEvent::KEY_DOWN,
        [this](platform::Event& e) {
            if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) onKeyDown(*k);
        },
        kListenerPriority);
    upListener_ = stage->addEventListener(
        platform::KeyboardEvent::KEY_UP,
        [this](platform::Event& e) {
            if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) onKeyUp(*k);
        },
        kListenerPriority);
}

// Can be called repeatedly, as when destroy() is followed by the destructor: the first call clears
// stage_, and later ones find nothing to remove.
void PxKeyManager::stopListening() {
    if (platform::EventDispatcher* s = stage_.get()) {
        s->removeEventListener(downListener_);
        s->removeEventListener(upListener_);
    }
    stage_ = nullptr;
    downListener_ = upListener_ = 0;
}

void PxKeyManager::onKeyDown(platform::KeyboardEvent& event) {
    int32_t code = resolveKeyCode(event);
    // Runs before the `enabled` test, so a disabled manager still stops the events of the listed
    // keys.
    handlePreventDefaultKeys(code, event);
    if (!enabled) return;
    PxInput* key = getKey(code);
    if (!key) return;
    // A waiting key was never released, so it still reads JUST_PRESSED; forgetting the owed
    // release is all that is needed.
    if (holds(tapsWaiting_, key)) {
        // Down, up and down again before a step: the press stands unseen,
        // as the table would leave it.
        drop(tapsWaiting_, key);
    } else if (holds(tapsShown_, key)) {
        // A new press while the last tap's release is still owed: the
        // release happens now, so this press is seen by the next step.
        drop(tapsShown_, key);
        // The shown key stands at 2 with `last` 2, where press() alone would give 1. release()
        // takes it to -1, then press() to 2 with `last` -1, so the next update() keeps
        // JUST_PRESSED for a full step.
        key->release();
        key->press();
    } else {
        key->press();
    }
}

void PxKeyManager::onKeyUp(platform::KeyboardEvent& event) {
    int32_t code = resolveKeyCode(event);
    handlePreventDefaultKeys(code, event);
    if (!enabled) return;
    PxInput* key = getKey(code);
    // While a release is already owed, another key-up changes nothing. This also keeps a key from
    // entering the tap lists twice.
    if (!key || holds(tapsWaiting_, key) || holds(tapsShown_, key)) return;
    // `last` is JUST_PRESSED once an update has seen the press.
    const bool unseen = key->current == S::JUST_PRESSED && key->last != S::JUST_PRESSED;
    if (unseen && keepTaps && keepTaps()) tapsWaiting_.push_back(rt::Ref<PxInput>(key));
    else key->release();
}

bool PxKeyManager::holds(const std::vector<rt::Ref<PxInput>>& keys, const PxInput* key) {
    for (const auto& k : keys)
        if (k.get() == key) return true;
    return false;
}

// Removes the first match only, which is enough because onKeyUp() never queues a key that is
// already queued. It returns right after erase(), which has invalidated the iterator.
void PxKeyManager::drop(std::vector<rt::Ref<PxInput>>& keys, const PxInput* key) {
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it->get() == key) {
            keys.erase(it);
            return;
        }
    }
}

int32_t PxKeyManager::resolveKeyCode(const platform::KeyboardEvent& event) { return event.keyCode; }

// Only a code with a PxInput of its own can be stopped; an event for any other code passes on even
// if the array lists it. Entries that are not numbers are skipped.
void PxKeyManager::handlePreventDefaultKeys(int32_t keyCode, platform::KeyboardEvent& event) {
    PxInput* key = getKey(keyCode);
    if (!key || !preventDefaultKeys || preventDefaultKeys->items.empty()) return;
    for (const rt::Dynamic& listed : preventDefaultKeys->items) {
        if (listed.isNumber() && listed.asInt() == key->ID) {
            event.stopImmediatePropagation();
            event.stopPropagation();
            return;
        }
    }
}

// The pointer is borrowed from the map, so it must not be kept across destroy().
PxInput* PxKeyManager::getKey(int32_t keyCode) const {
    auto it = _keyListMap.find(keyCode);
    return it == _keyListMap.end() ? nullptr : it->second.get();
}

PxBaseKeyList* PxKeyManager::listFor(int32_t status) const {
    switch (status) {
    case S::JUST_RELEASED: return justReleased.get();
    case S::RELEASED: return released.get();
    case S::PRESSED: return pressed.get();
    case S::JUST_PRESSED: return justPressed.get();
    default: return nullptr;
    }
}

// ANY and NONE stand for the whole keyboard and are answered by the list for the status: ANY with
// PRESSED asks pressed->get_ANY(). A status outside -1..2 has no list and falls through to the
// plain check, where matches() makes it false.
bool PxKeyManager::checkStatus(int32_t keyCode, int32_t status) const {
    if (keyCode == PxKey::ANY || keyCode == PxKey::NONE) {
        if (PxBaseKeyList* list = listFor(status)) return keyCode == PxKey::ANY ? list->get_ANY() : list->get_NONE();
    }
    return checkStatusUnsafe(keyCode, status);
}

bool PxKeyManager::checkStatusUnsafe(int32_t keyCode, int32_t status) const {
    PxInput* key = getKey(keyCode);
    return key && key->hasState(status);
}

// Goes through checkStatus(), so ANY and NONE also work as entries. One hit is enough; a null or
// empty array gives false.
bool PxKeyManager::checkKeyArrayState(const rt::Ref<rt::Array>& keys, int32_t state) const {
    if (!keys) return false;
    for (const rt::Dynamic& entry : keys->items)
        if (entry.isNumber() && checkStatus(entry.asInt(), state)) return true;
    return false;
}

bool PxKeyManager::anyPressed(const rt::Ref<rt::Array>& keys) const { return checkKeyArrayState(keys, S::PRESSED); }
bool PxKeyManager::anyJustPressed(const rt::Ref<rt::Array>& keys) const {
    return checkKeyArrayState(keys, S::JUST_PRESSED);
}
bool PxKeyManager::anyJustReleased(const rt::Ref<rt::Array>& keys) const {
    return checkKeyArrayState(keys, S::JUST_RELEASED);
}

bool PxKeyManager::anyKeyHas(int32_t status) const {
    for (const auto& key : _keyListArray)
        if (key && key->hasState(status)) return true;
    return false;
}

// The first match in the order the keys were added, not the order they were pressed; -1 when there
// is none. A search for PRESSED also finds a key that is JUST_PRESSED, because hasState() uses the
// wider predicate.
int32_t PxKeyManager::firstWith(int32_t status) const {
    for (const auto& key : _keyListArray)
        if (key && key->hasState(status)) return key->ID;
    return -1;
}

int32_t PxKeyManager::firstPressed() const { return firstWith(S::PRESSED); }
int32_t PxKeyManager::firstJustPressed() const { return firstWith(S::JUST_PRESSED); }
int32_t PxKeyManager::firstJustReleased() const { return firstWith(S::JUST_RELEASED); }

rt::Ref<rt::Array> PxKeyManager::getIsDown() const {
    auto down = rt::make<rt::Array>();
    for (const auto& key : _keyListArray)
        if (key && key->get_pressed()) down->push(rt::Dynamic(key));
    return down;
}

// Compares codes only: neither the key's state nor whether the code has a PxInput matters. An ANY
// entry matches every event.
bool PxKeyManager::inKeyArray(const rt::Ref<rt::Array>& keys, const platform::KeyboardEvent& event) {
    if (!keys) return false;
    int32_t code = resolveKeyCode(event);
    for (const rt::Dynamic& entry : keys->items) {
        if (!entry.isNumber()) continue;
        int32_t listed = entry.asInt();
        if (listed == code || listed == PxKey::ANY) return true;
    }
    return false;
}

// Ignores `enabled`, so states can be driven from code while the keyboard listeners are switched
// off.
void PxKeyManager::updateKeyStates(int32_t keyCode, bool down) {
    PxInput* key = getKey(keyCode);
    if (!key) return;
    if (down) key->press();
    else key->release();
}

// For a tap kept between two steps, the first update() leaves the key at 2 and moves it to
// tapsShown_. The second releases it to -1, which the ageing below keeps because `last` is 2. The
// third brings it to 0.
void PxKeyManager::update() {
    // A tap shown as just pressed in the last step is just released in this
    // one, whatever screen now asks; a waiting tap is shown in this one.
    for (const auto& key : tapsShown_) key->release();
    tapsShown_.clear();
    // Ageing has to follow the owed releases. The other way round, a shown tap would age from 2 to
    // 1 and then be released with `last` 1, and JUST_RELEASED would last two steps.
    for (const auto& key : _keyListArray)
        if (key) key->update();
    // tapsShown_ was emptied above, so the swap also leaves tapsWaiting_ empty for the coming
    // events.
    tapsShown_.swap(tapsWaiting_);
}

void PxKeyManager::reset() {
    // A release, not PxInput.reset: a held key reads just released once.
    tapsWaiting_.clear();
    // A shown tap left here would be released again by update(), going from -1 to 0 before the
    // next step could read JUST_RELEASED.
    tapsShown_.clear();
    for (const auto& key : _keyListArray)
        if (key) key->release();
}

void PxKeyManager::destroy() {
    tapsWaiting_.clear();
    tapsShown_.clear();
    _keyListArray.clear();
    _keyListMap.clear();
    stopListening();
}

// The key must not be null, since its ID is read here. If two keys share an ID, the map keeps the
// later one while the array holds both, so scans and update() still reach the earlier key but
// getKey() does not.
void PxKeyManager::addKey(const rt::Ref<PxInput>& key) {
    _keyListArray.push_back(key);
    _keyListMap[key->ID] = key;
}

rt::Ref<rt::Array> PxKeyManager::get__keyListArray() const {
    auto a = rt::make<rt::Array>();
    for (const auto& key : _keyListArray) a->push(rt::Dynamic(key));
    return a;
}

// Changes a script makes to this map do not reach the manager, but the keys in it are the
// manager's own objects.
rt::Ref<rt::Map> PxKeyManager::get__keyListMap() const {
    auto m = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    for (const auto& key : _keyListArray)
        if (key) m->set(rt::Dynamic(key->ID), rt::Dynamic(key));
    return m;
}

// The key events themselves are platform values: the handlers that take
// one stay with the C++ listeners.
PX_REGISTER(PxKeyManager, "pixie.input.PxKeyManager") {
    r.field("enabled", &PxKeyManager::enabled);
    r.field("preventDefaultKeys", &PxKeyManager::preventDefaultKeys);
    r.field("pressed", &PxKeyManager::pressed);
    r.field("justPressed", &PxKeyManager::justPressed);
    r.field("released", &PxKeyManager::released);
    r.field("justReleased", &PxKeyManager::justReleased);
    r.property("_keyListArray", &PxKeyManager::get__keyListArray);
    r.property("_keyListMap", &PxKeyManager::get__keyListMap);
    r.method("getKey", &PxKeyManager::getKey);
    r.method("checkStatus", &PxKeyManager::checkStatus);
    r.method("checkStatusUnsafe", &PxKeyManager::checkStatusUnsafe);
    r.method("checkKeyArrayState", &PxKeyManager::checkKeyArrayState);
    r.method("anyPressed", &PxKeyManager::anyPressed);
    r.method("anyJustPressed", &PxKeyManager::anyJustPressed);
    r.method("anyJustReleased", &PxKeyManager::anyJustReleased);
    r.method("firstPressed", &PxKeyManager::firstPressed);
    r.method("firstJustPressed", &PxKeyManager::firstJustPressed);
    r.method("firstJustReleased", &PxKeyManager::firstJustReleased);
    r.method("getIsDown", &PxKeyManager::getIsDown);
    r.method("updateKeyStates", &PxKeyManager::updateKeyStates);
    r.method("update", &PxKeyManager::update);
    r.method("reset", &PxKeyManager::reset);
    r.method("onFocus", &PxKeyManager::onFocus);
    r.method("onFocusLost", &PxKeyManager::onFocusLost);
    r.method("destroy", &PxKeyManager::destroy);
}
