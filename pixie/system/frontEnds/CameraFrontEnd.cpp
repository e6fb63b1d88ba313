/*
 * Keeps the camera list, the default draw targets and the display tree in step, and drives the
 * cameras' work in a frame. add() and remove() change all three and then send a signal; reset() is
 * built on both. The effect and frame passes go through eachCamera in list order. In a draw,
 * lock() has to come first, because it wipes what the last frame left on the canvases.
 */
#include "pixie/system/frontEnds/CameraFrontEnd.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"

#include <algorithm>

CameraFrontEnd::CameraFrontEnd()
    : list(rt::make<PxArray<PxCamera>>()), defaults(rt::make<PxArray<PxCamera>>()),
      cameraAdded(rt::make<PxSignal1>()), cameraRemoved(rt::make<PxSignal1>()),
      cameraResized(rt::make<PxSignal1>()) {
    // Both names now share one array, so defaults must be edited in place: assigning a new array
    // to it would leave PxCamera on the old one.
    PxCamera::_defaultCameras = defaults;
}

CameraFrontEnd::~CameraFrontEnd() = default;

uint32_t CameraFrontEnd::get_bgColor() const { return PxG::camera ? PxG::camera->bgColor : 0xFF000000; }

// Writes to all cameras in the list, while the getter reads just PxG.camera.
uint32_t CameraFrontEnd::set_bgColor(uint32_t color) {
    for (size_t i = 0; i < list->items.size(); ++i)
        if (PxCamera* c = list->items[i].get()) c->bgColor = color;
    return color;
}

rt::Ref<PxCamera> CameraFrontEnd::add(const rt::Ref<PxCamera>& camera, bool defaultDrawTarget) {
    if (!camera) return camera;
    // Just below the input container: above every camera added before.
    if (PxGame* game = PxG::game.get(); game && camera->flashSprite) {
        // The sprite takes the container's index and pushes it up: with the container at 3, the
        // sprite lands at 3 and the container moves to 4. A negative index means the container is
        // not a child, and the sprite goes on top.
        int at = game->getChildIndex(game->_inputContainer.get());
        if (at < 0) at = game->numChildren();
        game->addChildAt(camera->flashSprite, at);
    }
    list->items.push_back(camera);
    if (defaultDrawTarget) defaults->items.push_back(camera);
    // Taken after the push, so a third camera gets ID 2.
    camera->ID = static_cast<int32_t>(list->items.size()) - 1;
    cameraAdded->dispatchWith<PxCamera*>(camera.get());
    return camera;
}

void CameraFrontEnd::remove(const rt::Ref<PxCamera>& cameraArg, bool destroy) {
    // A copy: the argument may be an element of the list being spliced.
    const rt::Ref<PxCamera> camera = cameraArg;
    if (!camera) return;
    auto& items = list->items;
    auto it = std::find(items.begin(), items.end(), camera);
    // A camera outside the list is left alone: no destroy and no signal.
    if (it == items.end()) return;
    if (PxGame* game = PxG::game.get(); game && camera->flashSprite) game->removeChild(camera->flashSprite.get());
    items.erase(it);
    auto& d = defaults->items;
    d.erase(std::remove(d.begin(), d.end(), camera), d.end());
    // Cameras behind the gap move down: taking index 1 out of four turns IDs 2 and 3 into 1 and 2.
    if (!PxG::renderBlit)
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]) items[i]->ID = static_cast<int32_t>(i);
    // Listeners of cameraRemoved run after this, so with destroy set they get a destroyed camera;
    // the local reference keeps the object in memory until the dispatch is over.
    if (destroy) camera->destroy();
    cameraRemoved->dispatchWith<PxCamera*>(camera.get());
}

void CameraFrontEnd::reset(const rt::Ref<PxCamera>& newCamera) {
    // remove() ignores an empty slot (a script may leave one): drop it here,
    // or the loop would never end.
    while (!list->items.empty()) {
        // Uses remove()'s default, destroy on. A newCamera passed in must therefore not be in the
        // list already, or it would be destroyed here and then added again.
        if (list->items[0]) remove(rt::Ref<PxCamera>(list->items[0]));
        else list->items.erase(list->items.begin());
    }
    rt::Ref<PxCamera> camera = newCamera ? newCamera : rt::make<PxCamera>(0, 0, PxG::width, PxG::height);
    // cameraAdded goes out inside add(), before PxG.camera changes, so its listeners still see the
    // old value there.
    PxG::camera = add(camera);
    camera->ID = 0;
    PxCamera::_defaultCameras = defaults;
}

// Does nothing for a camera outside the list, and a repeated true adds no second entry.
void CameraFrontEnd::setDefaultDrawTarget(const rt::Ref<PxCamera>& camera, bool value) {
    if (!camera) return;
    auto& items = list->items;
    if (std::find(items.begin(), items.end(), camera) == items.end()) return;
    auto& d = defaults->items;
    auto at = std::find(d.begin(), d.end(), camera);
    if (value && at == d.end()) d.push_back(camera);
    else if (!value && at != d.end()) d.erase(at);
}

// The passes re-read the list's length each step: an effect callback may
// add or remove cameras.
namespace {
template <class F>
void eachCamera(const PxArray<PxCamera>& list, F f) {
    for (size_t i = 0; i < list.items.size(); ++i) {
        // Holds the camera through its own call, even if that call removes it from the list.
        rt::Ref<PxCamera> c = list.items[i];
        if (c) f(*c);
    }
}
} // namespace

void CameraFrontEnd::flash(uint32_t color, double duration, const rt::Callback<void()>& onComplete, bool force) {
    eachCamera(*list, [&](PxCamera& c) { c.flash(color, duration, onComplete, force); });
}

void CameraFrontEnd::fade(uint32_t color, double duration, bool fadeIn, const rt::Callback<void()>& onComplete,
                          bool force) {
    eachCamera(*list, [&](PxCamera& c) { c.fade(color, duration, fadeIn, onComplete, force); });
}

void CameraFrontEnd::shake(double intensity, double duration, const rt::Callback<void()>& onComplete, bool force,
                           int axes) {
    eachCamera(*list, [&](PxCamera& c) { c.shake(intensity, duration, onComplete, force, axes); });
}

void CameraFrontEnd::update(double elapsed) {
    eachCamera(*list, [&](PxCamera& c) {
        if (c.exists && c.active) c.update(elapsed);
    });
}

void CameraFrontEnd::lock() {
    eachCamera(*list, [](PxCamera& c) {
        if (!c.exists || !c.visible || !c.canvas) return;
        c.clearDrawStack();
        c.canvas->graphics().clear();
        // Splits the ARGB value: 0x80FF0000 gives colour 0xFF0000 and alpha 128 / 255, about 0.5.
        c.fill(c.bgColor & 0xFFFFFF, c.useBgAlphaBlending, ((c.bgColor >> 24) & 0xFF) / 255.0);
    });
}

void CameraFrontEnd::render() {
    eachCamera(*list, [](PxCamera& c) {
        if (c.exists && c.visible) c.render();
    });
}

void CameraFrontEnd::unlock() {
    eachCamera(*list, [](PxCamera& c) {
        if (c.exists && c.visible) c.drawFX();
    });
}

void CameraFrontEnd::resize() {
    // Has no exists or visible test, so hidden cameras hear of the new size too.
    eachCamera(*list, [](PxCamera& c) { c.onResize(); });
}

PX_REGISTER(CameraFrontEnd, "pixie.system.frontEnds.CameraFrontEnd") {
    r.field("list", &CameraFrontEnd::list);
    r.field("defaults", &CameraFrontEnd::defaults);
    r.property("bgColor", &CameraFrontEnd::get_bgColor, &CameraFrontEnd::set_bgColor);
    r.field("cameraAdded", &CameraFrontEnd::cameraAdded);
    r.field("cameraRemoved", &CameraFrontEnd::cameraRemoved);
    r.field("cameraResized", &CameraFrontEnd::cameraResized);
    r.field("useBufferLocking", &CameraFrontEnd::useBufferLocking);
    // The defaults fill trailing parameters and repeat those in the header; change both together,
    // or script and C++ calls will differ.
    r.method("add", &CameraFrontEnd::add, {rt::Dynamic(true)});
    r.method("remove", &CameraFrontEnd::remove, {rt::Dynamic(true)});
    r.method("reset", &CameraFrontEnd::reset, {rt::Dynamic()});
    r.method("setDefaultDrawTarget", &CameraFrontEnd::setDefaultDrawTarget);
    r.method("flash", &CameraFrontEnd::flash,
             {rt::Dynamic(0xFFFFFFFFu), rt::Dynamic(1.0), rt::Dynamic(), rt::Dynamic(false)});
    r.method("fade", &CameraFrontEnd::fade,
             {rt::Dynamic(0xFF000000u), rt::Dynamic(1.0), rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(false)});
    r.method("shake", &CameraFrontEnd::shake,
             {rt::Dynamic(0.05), rt::Dynamic(0.5), rt::Dynamic(), rt::Dynamic(true), rt::Dynamic(0x11)});
    r.method("update", &CameraFrontEnd::update);
    r.method("lock", &CameraFrontEnd::lock);
    r.method("render", &CameraFrontEnd::render);
    r.method("unlock", &CameraFrontEnd::unlock);
    r.method("resize", &CameraFrontEnd::resize);
}
