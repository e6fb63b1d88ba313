#pragma once
// A running game whose state records the widget kit's reports, with the
// kit's pictures registered and the pointer, keys and text injected on the
// stage as a player's would arrive.
#include "../game/GameHarness.h"

#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/ui/PxUIState.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/EngineImages.h"
#include "platform/display/Event.h"

#include <string>
#include <vector>

namespace uikit {

// One report: the event, the sender and what it carried.
struct Report {
    std::string id;
    rt::Object* sender = nullptr;
    rt::Dynamic data;
};

class Recorder : public PxUIState {
    PX_CLASS(Recorder, PxUIState)
public:
    void getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic& data,
                  const rt::Ref<rt::Array>& params) override {
        reports.push_back({id, sender, data});
        if (onEvent) onEvent(id);
        EXPECT_TRUE(params) << "reports always carry a parameter list";
    }
    std::vector<Report> reports;
    std::function<void(const std::string&)> onEvent;
};

inline void registerKitImages() {
    namespace images = platform::engine_images;
    platform::Manifest m{"default", {}};
    for (const auto& [path, resource] : images::kUiImages) m.assets.push_back({path, "IMAGE", "", resource});
    m.assets.push_back({images::kButtonPath, "IMAGE", "", images::kButtonResource});
    platform::assets::registerLibrary("default", std::make_shared<platform::AssetLibrary>(m, "./"));
}

class UIKitTest : public gametest::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        registerKitImages();
        start<Recorder>();
        frame(17);
    }
    void TearDown() override {
        GameHarness::TearDown();
        platform::assets::unregisterLibrary("default");
    }

    Recorder& recorder() { return *state<Recorder>(); }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const Report& r : recorder().reports) out.push_back(r.id);
        return out;
    }
    template <class T>
    rt::Ref<T> add(rt::Ref<T> widget) {
        recorder().add(widget.get());
        return widget;
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) frame(17);
    }
    void mouseAt(double x, double y) { stage->setMousePosition(x, y); }
    void mouse(const char* type) {
        platform::MouseEvent e(type, stage->stageMouseX(), stage->stageMouseY(), 0);
        stage->dispatchEvent(e);
    }
    // Pointer to (x, y), a frame, down, a frame, up, a frame.
    void click(double x, double y) {
        mouseAt(x, y);
        step();
        mouse(platform::MouseEvent::MOUSE_DOWN);
        step();
        mouse(platform::MouseEvent::MOUSE_UP);
        step();
    }
    void wheel(int delta) {
        platform::MouseEvent e(platform::MouseEvent::MOUSE_WHEEL, stage->stageMouseX(), stage->stageMouseY(), delta);
        stage->dispatchEvent(e);
    }
    void type(const std::string& text) {
        platform::TextEvent e(platform::TextEvent::TEXT_INPUT, text);
        stage->dispatchEvent(e);
    }
    void key(int code, bool down, bool ctrl = false) {
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code,
                                  -1, platform::KeyboardEvent::STANDARD, ctrl);
        stage->dispatchEvent(e);
    }
    // Down, a frame, up: the key as the frame sees a tap.
    void tap(int code) {
        key(code, true);
        step();
        key(code, false);
    }
};

} // namespace uikit
