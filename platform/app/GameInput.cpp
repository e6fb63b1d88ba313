/*
 * Keeps one process-wide list of devices and one of listening GameInput objects, and turns SDL's
 * controller events into changes of the first and broadcasts to the second. Once
 * startControllers() has run, events find their device by SDL's joystick instance and write its
 * control values, which readers poll through getControlAt(). Opening a controller ends in
 * addDevice() and unplugging one in removeDevice(), the same calls that serve devices without a
 * controller behind them, so both kinds are announced alike. The lists carry no lock, so all calls
 * belong on one thread.
 */
#include "platform/app/GameInput.h"

#include "runtime/Trace.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Kept for the whole run (never destroyed, so nothing closes controllers
// while the process ends).
std::vector<rt::Ref<GameInputDevice>>& deviceList() {
    static auto* list = new std::vector<rt::Ref<GameInputDevice>>();
    return *list;
}

// Raw pointers: the constructor enters an object and the destructor takes it out again, so each
// entry points to a living object.
std::vector<GameInput*>& listeners() {
    static auto* list = new std::vector<GameInput*>();
    return *list;
}

bool g_controllersStarted = false;

void broadcast(const char* type, const rt::Ref<GameInputDevice>& device) {
    // A listener may make or drop GameInput objects while the event goes
    // round: those made now hear the next event, those gone hear nothing.
    std::vector<GameInput*> targets = listeners();
    for (GameInput* target : targets) {
        const auto& now = listeners();
        // Only the address is compared, so a target deleted by an earlier handler is not touched.
        if (std::find(now.begin(), now.end(), target) == now.end()) continue;
        GameInputEvent event(type, device);
        target->dispatchEvent(event);
    }
}

// SDL's -32768..32767 as -1..1 (triggers only reach 0..1).
double axisValue(Sint16 raw) { return std::max(-1.0, raw / 32767.0); }

// SDL reports changes only, so the positions at opening are read here; a trigger already held
// would otherwise read 0 until it moved. The counters are cast straight to SDL's enums: the order
// of the controls is SDL's order of axes and buttons.
void readState(GameInputDevice& device, SDL_GameController* controller) {
    for (int a = 0; a < GameInputDevice::NUM_AXES; ++a)
        device.setAxis(a, axisValue(SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a))));
    for (int b = 0; b < GameInputDevice::NUM_BUTTONS; ++b)
        device.setButton(b, SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0);
}

} // namespace

GameInputDevice::GameInputDevice(std::string id, std::string name) : id(std::move(id)), name(std::move(name)) {}

GameInputDevice::~GameInputDevice() { close(); }

// Runs from removeDevice() and again from the destructor; the cleared pointer makes the second
// call do nothing.
void GameInputDevice::close() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    controller_ = nullptr;
}

GameInputControl* GameInputDevice::getControlAt(int index) {
    if (index < 0 || index >= NUM_CONTROLS) return nullptr;
    return &controls_[static_cast<size_t>(index)];
}

void GameInputDevice::setAxis(int axis, double value) {
    if (axis < 0 || axis >= NUM_AXES) return;
    // Axes 4 and 5 are the triggers: -0.2 is stored as 0 on axis 4 but stays -0.2 on axis 0.
    const bool trigger = axis >= 4;
    controls_[static_cast<size_t>(axis)].value = std::clamp(value, trigger ? 0.0 : -1.0, 1.0);
}

void GameInputDevice::setButton(int button, bool down) {
    if (button < 0 || button >= NUM_BUTTONS) return;
    // Buttons follow the six axes: button 0 is control 6, button 14 is control 20.
    controls_[static_cast<size_t>(NUM_AXES + button)].value = down ? 1.0 : 0.0;
}

GameInputDevice* GameInput::findByInstance(int32_t instance) {
    for (const rt::Ref<GameInputDevice>& d : deviceList())
        if (d->instanceId_ == instance) return d.get();
    return nullptr;
}

// Opens the controller at SDL's device index and lists it, unless it is
// listed already or cannot be opened.
void GameInput::openController(int index) {
    // SDL's device index shifts as controllers come and go, so it is turned into the lasting
    // instance number before the list is searched.
    if (findByInstance(SDL_JoystickGetDeviceInstanceID(index))) return;
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    if (!controller) {
        PX_TRACE(std::string("Could not open game controller: ") + SDL_GetError());
        return;
    }
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    // Room for 32 hex digits and the closing zero.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
    const char* name = SDL_GameControllerName(controller);
    auto device = rt::make<GameInputDevice>(guid, name ? name : "");
    device->controller_ = controller;
    device->instanceId_ = SDL_JoystickInstanceID(joystick);
    // Before the device is listed, so "deviceAdded" handlers already find its true values.
    readState(*device, controller);
    GameInput::addDevice(device);
}

GameInput::GameInput() { listeners().push_back(this); }

GameInput::~GameInput() {
    auto& l = listeners();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

int GameInput::numDevices() { return static_cast<int>(deviceList().size()); }

GameInputDevice* GameInput::getDeviceAt(int index) {
    if (index < 0 || index >= numDevices()) return nullptr;
    return deviceList()[static_cast<size_t>(index)].get();
}

void GameInput::addDevice(const rt::Ref<GameInputDevice>& device) {
    if (!device) return;
    auto& list = deviceList();
    if (std::find(list.begin(), list.end(), device) != list.end()) return;
    list.push_back(device);
    broadcast(GameInputEvent::DEVICE_ADDED, device);
}

bool GameInput::removeDevice(GameInputDevice* device) {
    auto& list = deviceList();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& d) { return d.get() == device; });
    if (it == list.end()) return false;
    // The list may hold the last reference, and both close() and the event still need the device
    // after the erase.
    rt::Ref<GameInputDevice> keep = *it;
    list.erase(it);
    keep->close();
    broadcast(GameInputEvent::DEVICE_REMOVED, keep);
    return true;
}

bool GameInput::startControllers() {
    if (g_controllersStarted) return true;
    // Face buttons by position: SDL would otherwise swap them on pads that
    // print A and B the other way round.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        PX_TRACE(std::string("Game controllers are not available: ") + SDL_GetError());
        return false;
    }
    // Set only after SDL started, so a failed start can be tried again.
    g_controllersStarted = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) openController(i);
    return true;
}

void GameInput::stopControllers() {
    if (!g_controllersStarted) return;
    // A copy, because removeDevice() changes the list being walked. Devices with instance -1 did
    // not come from SDL and stay listed.
    std::vector<rt::Ref<GameInputDevice>> sdlDevices;
    for (const auto& d : deviceList())
        if (d->instanceId_ >= 0) sdlDevices.push_back(d);
    for (const auto& d : sdlDevices) removeDevice(d.get());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_controllersStarted = false;
}

bool GameInput::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index; in the other controller events it is the
        // instance number. An event that finds no device still counts as handled.
        if (g_controllersStarted) openController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (GameInputDevice* d = findByInstance(e.cdevice.which)) removeDevice(d);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (GameInputDevice* d = findByInstance(e.caxis.which)) d->setAxis(e.caxis.axis, axisValue(e.caxis.value));
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (GameInputDevice* d = findByInstance(e.cbutton.which))
            d->setButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    default: return false;
    }
}

} // namespace platform
