/*
 * Keeps the list of connected gamepads in step with the platform's devices and answers questions
 * asked of all pads at once. Device events and the constructor's first scan both lead through
 * addGamepad, which picks a slot, guesses the model from the device name and has createByID make
 * or reuse the pad. A pad's ID is its index in _gamepads, so removal leaves a null hole instead of
 * shifting the others, and loops over the list skip nulls. Queries walk that list in ID order.
 * After destroy() no pad can be added.
 */
#include "pixie/input/gamepad/PxGamepadManager.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/app/GameInput.h"
#include "runtime/Callback.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cmath>

using S = PxInputStatus;

// One platform input object serves every manager; it is made on the first call.
const rt::Ref<platform::GameInput>& PxGamepadManager::get__gameInput() {
    // Never destroyed: managers held by other statics stop listening to it
    // while the process ends.
    static const auto* gameInput = new rt::Ref<platform::GameInput>(rt::make<platform::GameInput>());
    return *gameInput;
}

// Listens first, then adds the devices already present. A device that arrives both ways is not
// doubled, because slotFor finds the pad that already holds it.
PxGamepadManager::PxGamepadManager() {
    const rt::Ref<platform::GameInput>& input = get__gameInput();
    // The callbacks hold the manager weakly: they do not keep it alive, and an event that comes
    // after it is gone does nothing.
    rt::Weak<PxGamepadManager> self(this);
    addedListener_ = input->addEventListener(platform::GameInputEvent::DEVICE_ADDED, [self](platform::Event& e) {
        if (PxGamepadManager* m = self.get()) m->onDeviceAdded(static_cast<platform::GameInputEvent&>(e));
    });
    removedListener_ = input->addEventListener(platform::GameInputEvent::DEVICE_REMOVED, [self](platform::Event& e) {
        if (PxGamepadManager* m = self.get()) m->onDeviceRemoved(static_cast<platform::GameInputEvent&>(e));
    });
    // Pads connected before the engine started.
    for (int32_t i = 0; i < platform::GameInput::numDevices(); ++i) addGamepad(platform::GameInput::getDeviceAt(i));
}

PxGamepadManager::~PxGamepadManager() { stopListening(); }

// Runs from both destroy() and the destructor. Zeroing the listener numbers makes the second run
// skip the removals.
void PxGamepadManager::stopListening() {
    const rt::Ref<platform::GameInput>& input = get__gameInput();
    if (addedListener_) input->removeEventListener(addedListener_);
    if (removedListener_) input->removeEventListener(removedListener_);
    addedListener_ = removedListener_ = 0;
}

void PxGamepadManager::onDeviceAdded(platform::GameInputEvent& event) { addGamepad(event.device.get()); }
void PxGamepadManager::onDeviceRemoved(platform::GameInputEvent& event) { removeGamepad(event.device.get()); }

// Gives the position in the platform's device list, not in _gamepads; the two drift apart once a
// device is unplugged. The result is -1 for a device no longer listed.
int32_t PxGamepadManager::findGamepadIndex(platform::GameInputDevice* device) const {
    for (int32_t i = 0; i < platform::GameInput::numDevices(); ++i)
        if (platform::GameInput::getDeviceAt(i) == device) return i;
    return -1;
}

// Chooses the _gamepads index for a device, preferring its platform position. Say pads A and B sit
// at 0 and 1 and A is unplugged: the platform moves B to position 0, but its pad stays at 1. A new
// device C then gets position 1, finds B's pad there still connected, and goes to the hole at 0.
int32_t PxGamepadManager::slotFor(platform::GameInputDevice* device, int32_t position) const {
    // A device that already has a pad keeps its slot, whatever its position is now.
    for (size_t i = 0; i < _gamepads.size(); ++i)
        if (_gamepads[i] && _gamepads[i]->_device.get() == device) return static_cast<int32_t>(i);
    const auto at = static_cast<size_t>(position);
    const PxGamepad* holder = at < _gamepads.size() ? _gamepads[at].get() : nullptr;
    // The position can be used when its slot is empty, its pad has no device, or that device is no
    // longer listed. In the last two cases createByID returns the old pad and addGamepad gives it
    // the new device.
    if (!holder || !holder->_device || findGamepadIndex(holder->_device.get()) < 0) return position;
    // With no hole, find returns end(), and the difference is the list's size, so the pad is
    // appended.
    auto hole = std::find(_gamepads.begin(), _gamepads.end(), nullptr);
    return static_cast<int32_t>(hole - _gamepads.begin());
}

void PxGamepadManager::addGamepad(platform::GameInputDevice* device) {
    if (!device || destroyed_) return;
    device->enabled = true;
    const int32_t position = findGamepadIndex(device);
    if (position < 0) return;
    // The guessed model matters just for a new pad; a reused one keeps the model it has.
    rt::Ref<PxGamepad> gamepad = createByID(slotFor(device, position), getModelFromDeviceName(device->name));
    if (!gamepad) return;
    // Set before the dispatch so that listeners receive a pad with its device in place.
    gamepad->_device = device;
    deviceConnected->dispatch1(rt::Dynamic(gamepad));
}

// Returns the pad at an ID, making it if the slot is empty. The result is null once the manager is
// destroyed or when the ID is outside 0 to MAX_GAMEPAD_ID. The manager keeps ownership; the caller
// gets a plain pointer.
PxGamepad* PxGamepadManager::createByID(int32_t gamepadID, std::optional<PxGamepadModel> model) {
    if (destroyed_ || gamepadID < 0 || gamepadID > MAX_GAMEPAD_ID) return nullptr;
    const auto at = static_cast<size_t>(gamepadID);
    // Slots skipped over stay null: asking for ID 3 on an empty list leaves 0 to 2 as holes.
    if (at >= _gamepads.size()) _gamepads.resize(at + 1);
    rt::Ref<PxGamepad> gamepad = _gamepads[at];
    if (!gamepad) {
        gamepad = rt::make<PxGamepad>(gamepadID, this, model);
        _gamepads[at] = gamepad;
        // The active list reuses its own first hole, so a pad's place there need not equal its ID.
        auto hole = std::find(_activeGamepads.begin(), _activeGamepads.end(), nullptr);
        if (hole != _activeGamepads.end()) *hole = gamepad;
        else _activeGamepads.push_back(gamepad);
    }
    // Updated on every successful call, also for a pad that existed already, while firstActive
    // changes only when it is empty.
    lastActive = gamepad;
    if (!firstActive) firstActive = gamepad;
    return gamepad.get();
}

// Removing a pad runs deviceDisconnected listeners, which may change the list. The count taken
// beforehand keeps appended pads out of the loop, and the live size check stops it if the list
// shrinks.
void PxGamepadManager::removeGamepad(platform::GameInputDevice* device) {
    if (!device) return;
    const size_t n = _gamepads.size();
    for (size_t i = 0; i < n && i < _gamepads.size(); ++i)
        if (_gamepads[i] && _gamepads[i]->_device.get() == device) removeByID(static_cast<int32_t>(i));
}

void PxGamepadManager::removeByID(int32_t gamepadID) {
    // A negative ID turns into a huge index here and so matches no pad.
    const auto at = static_cast<size_t>(gamepadID);
    // This reference keeps the pad alive after both lists let go of it, until the dispatch and the
    // destruction are done.
    rt::Ref<PxGamepad> gamepad = at < _gamepads.size() ? _gamepads[at] : nullptr;
    if (gamepad) {
        // Emptied before the dispatch, so a listener that asks for this ID gets a new pad and not
        // the one leaving.
        _gamepads[at] = nullptr;
        auto active = std::find(_activeGamepads.begin(), _activeGamepads.end(), gamepad);
        if (active != _activeGamepads.end()) {
            *active = nullptr;
            deviceDisconnected->dispatch1(rt::Dynamic(gamepad));
        }
        // Comes after the dispatch because a destroyed pad has no buttons left for listeners to
        // read.
        PxDestroyUtil::destroy(gamepad);
    }
    // Compared rather than simply cleared: a pad created by a listener during the dispatch is
    // lastActive by now and must stay so.
    if (lastActive == gamepad) lastActive = nullptr;
    if (firstActive == gamepad) firstActive = nullptr;
}

// Matches fragments of the name from top to bottom, and the first hit decides, so moving a test
// can change the model of a name that fits several. A missing name and one that fits nothing both
// give UNKNOWN.
PxGamepadModel PxGamepadManager::getModelFromDeviceName(const std::optional<std::string>& name) {
    if (!name) return PxGamepadModel::UNKNOWN;
    // Case, hyphens and underscores are dropped but spaces stay, so "X-Input" is tested as
    // "xinput". Fragments below must be written in that reduced form or they can never match.
    std::string n = rt::toLower(*name);
    std::erase(n, '-');
    std::erase(n, '_');
    auto has = [&](const char* text) { return n.find(text) != std::string::npos; };
    if (has("ouya")) return PxGamepadModel::OUYA;
    if (has("wireless controller")) return PxGamepadModel::PS4;
    if (has("ps4")) return PxGamepadModel::PS4;
    if (has("logitech")) return PxGamepadModel::LOGITECH;
    if ((has("xbox") && has("360")) || has("xinput")) return PxGamepadModel::XINPUT;
    if (has("nintendo rvlcnt01tr")) return PxGamepadModel::WII_REMOTE;
    if (has("nintendo rvlcnt01")) return PxGamepadModel::WII_REMOTE;
    if (has("mayflash wiimote pc adapter")) return PxGamepadModel::MAYFLASH_WII_REMOTE;
    if (has("pro controller") || has("joycon l+r")) return PxGamepadModel::SWITCH_PRO;
    if (has("joycon (l)")) return PxGamepadModel::SWITCH_JOYCON_LEFT;
    if (has("joycon (r)")) return PxGamepadModel::SWITCH_JOYCON_RIGHT;
    if (has("mfi")) return PxGamepadModel::MFI;
    return PxGamepadModel::UNKNOWN;
}

PxGamepad* PxGamepadManager::getByID(int32_t gamepadID) const {
    const auto at = static_cast<size_t>(gamepadID);
    return at < _activeGamepads.size() ? _activeGamepads[at].get() : nullptr;
}

// Active means giving input at this moment; with several such pads the lowest ID wins. This is
// separate from the firstActive field, which follows creation.
PxGamepad* PxGamepadManager::getFirstActiveGamepad() const {
    for (const rt::Ref<PxGamepad>& g : _gamepads)
        if (g && g->anyInput()) return g.get();
    return nullptr;
}

int32_t PxGamepadManager::getFirstActiveGamepadID() const {
    const PxGamepad* g = getFirstActiveGamepad();
    return g ? g->id : -1;
}

// Appends to the caller's array without clearing it, so a reused array keeps its earlier entries;
// a null argument gets a new array.
rt::Ref<rt::Array> PxGamepadManager::getActiveGamepads(const rt::Ref<rt::Array>& gamepadArray) const {
    rt::Ref<rt::Array> out = gamepadArray ? gamepadArray : rt::make<rt::Array>();
    for (const rt::Ref<PxGamepad>& g : _gamepads)
        if (g && g->anyInput()) out->push(rt::Dynamic(g));
    return out;
}

rt::Ref<rt::Array> PxGamepadManager::getActiveGamepadIDs(const rt::Ref<rt::Array>& idsArray) const {
    rt::Ref<rt::Array> out = idsArray ? idsArray : rt::make<rt::Array>();
    for (const rt::Ref<PxGamepad>& g : _gamepads)
        if (g && g->anyInput()) out->push(rt::Dynamic(g->id));
    return out;
}

// Counts existing pads, whether or not they give input: a list of null, pad, pad gives 2.
int32_t PxGamepadManager::get_numActiveGamepads() const {
    return static_cast<int32_t>(std::count_if(_gamepads.begin(), _gamepads.end(), [](const auto& g) { return g; }));
}

bool PxGamepadManager::anyButton(int32_t status) const {
    return std::any_of(_gamepads.begin(), _gamepads.end(), [&](const auto& g) { return g && g->anyButton(status); });
}

bool PxGamepadManager::anyInput() const {
    return std::any_of(_gamepads.begin(), _gamepads.end(), [](const auto& g) { return g && g->anyInput(); });
}

bool PxGamepadManager::anyHasState(int32_t buttonID, int32_t status) const {
    // Per pad as its own checkStatus: ANY, NONE, or the model's raw button.
    return std::any_of(_gamepads.begin(), _gamepads.end(),
                       [&](const auto& g) { return g && g->checkStatus(buttonID, status); });
}

bool PxGamepadManager::anyPressed(int32_t buttonID) const { return anyHasState(buttonID, S::PRESSED); }
bool PxGamepadManager::anyJustPressed(int32_t buttonID) const { return anyHasState(buttonID, S::JUST_PRESSED); }
bool PxGamepadManager::anyJustReleased(int32_t buttonID) const { return anyHasState(buttonID, S::JUST_RELEASED); }

// Returns the first nonzero value in ID order, not the largest: readings of 0, -0.2 and 0.9 give
// -0.2. The same stick, with its raw axis numbers, is applied to every pad whatever its model. NaN
// counts as movement and is passed on.
double PxGamepadManager::anyMovedXAxis(const PxGamepadAnalogStick* stick) const {
    for (const rt::Ref<PxGamepad>& g : _gamepads) {
        if (!g) continue;
        const double v = g->getAnalogXAxisValue(stick);
        if (v != 0 || std::isnan(v)) return v;
    }
    return 0;
}

// Searches independently of the X query, so the two values can come from different pads.
double PxGamepadManager::anyMovedYAxis(const PxGamepadAnalogStick* stick) const {
    for (const rt::Ref<PxGamepad>& g : _gamepads) {
        if (!g) continue;
        const double v = g->getAnalogYAxisValue(stick);
        if (v != 0 || std::isnan(v)) return v;
    }
    return 0;
}

void PxGamepadManager::update() {
    // Looping by index with a live size stays valid even if the list grows during a pad's update.
    for (size_t i = 0; i < _gamepads.size(); ++i)
        if (PxGamepad* g = _gamepads[i].get()) g->update();
}

void PxGamepadManager::reset() {
    for (const rt::Ref<PxGamepad>& g : _gamepads)
        if (g) g->reset();
}

void PxGamepadManager::destroy() {
    PxDestroyUtil::destroyArray(_gamepads);
    firstActive = nullptr;
    lastActive = nullptr;
    // From here on addGamepad and createByID refuse new pads, and get__gamepads gives null instead
    // of a list.
    destroyed_ = true;
    stopListening();
}

namespace {
// Copies the list, so editing the result does not alter the manager's own. Holes are copied as
// nulls, which keeps each pad at its index.
rt::Ref<rt::Array> toArray(const std::vector<rt::Ref<PxGamepad>>& pads) {
    auto list = rt::make<rt::Array>();
    list->items.reserve(pads.size());
    for (const rt::Ref<PxGamepad>& g : pads) list->push(rt::Dynamic(g));
    return list;
}
} // namespace

rt::Ref<rt::Array> PxGamepadManager::get__gamepads() const { return destroyed_ ? nullptr : toArray(_gamepads); }
rt::Ref<rt::Array> PxGamepadManager::get__activeGamepads() const { return toArray(_activeGamepads); }

PX_REGISTER(PxGamepadManager, "pixie.input.gamepad.PxGamepadManager") {
    using M = PxGamepadManager;
    r.implements<IPxDestroyable>();
    r.staticProperty("_gameInput", &M::get__gameInput);
    r.field("firstActive", &M::firstActive);
    r.field("lastActive", &M::lastActive);
    r.field("globalDeadZone", &M::globalDeadZone);
    r.field("deviceConnected", &M::deviceConnected);
    r.field("deviceDisconnected", &M::deviceDisconnected);
    r.property("_gamepads", &M::get__gamepads);
    r.property("_activeGamepads", &M::get__activeGamepads);
    r.property("numActiveGamepads", &M::get_numActiveGamepads);
    r.method("addGamepad", &M::addGamepad);
    r.method("removeGamepad", &M::removeGamepad);
    r.method("findGamepadIndex", &M::findGamepadIndex);
    // The model may be left out and is then passed as null.
    r.method("createByID", &M::createByID, {rt::Dynamic()});
    r.method("removeByID", &M::removeByID);
    r.staticMethod("getModelFromDeviceName", &M::getModelFromDeviceName);
    r.method("getByID", &M::getByID);
    r.method("getFirstActiveGamepad", &M::getFirstActiveGamepad);
    r.method("getFirstActiveGamepadID", &M::getFirstActiveGamepadID);
    r.method("getActiveGamepads", &M::getActiveGamepads, {rt::Dynamic()});
    r.method("getActiveGamepadIDs", &M::getActiveGamepadIDs, {rt::Dynamic()});
    // Without an argument the question is whether a button is held, not whether it was just
    // pressed.
    r.method("anyButton", &M::anyButton, {rt::Dynamic(S::PRESSED)});
    r.method("anyInput", &M::anyInput);
    r.method("anyHasState", &M::anyHasState);
    r.method("anyPressed", &M::anyPressed);
    r.method("anyJustPressed", &M::anyJustPressed);
    r.method("anyJustReleased", &M::anyJustReleased);
    r.method("anyMovedXAxis", &M::anyMovedXAxis);
    r.method("anyMovedYAxis", &M::anyMovedYAxis);
    r.method("update", &M::update);
    r.method("reset", &M::reset);
    r.method("onFocus", &M::onFocus);
    r.method("onFocusLost", &M::onFocusLost);
    r.method("destroy", &M::destroy);
}
