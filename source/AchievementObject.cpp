#include "source/AchievementObject.h"

#include "pixie/PxCamera.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxTimer.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

namespace {
// Fade in, stay and fade out of the real toast, end to end.
constexpr double kShownSeconds = 3.5;
} // namespace

AchievementObject::AchievementObject(const std::string& name, PxCamera* camera) : name(name) {
    // The unlock is in memory only until the settings are written.
    ClientPrefs::saveSettings();

    auto label = rt::make<PxText>(190, 76, 280, name, 16);
    label->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFFFFFF, std::string("left"));
    label->scrollFactor->set(0, 0);
    add(label.get());

    rt::Ref<PxCameraList> cameras = PxCamera::get_defaultCameras();
    if (camera) {
        cameras = rt::make<PxCameraList>();
        cameras->push(rt::Ref<PxCamera>(camera));
    }
    set_cameras(cameras);

    shown_ = rt::make<PxTimer>();
    shown_->start(kShownSeconds, [self = rt::Weak<AchievementObject>(this)](PxTimer*) {
        rt::Ref<AchievementObject> toast = self.lock();
        if (!toast) return;
        toast->shown_ = nullptr;
        if (toast->onFinish) toast->onFinish();
    });
}

AchievementObject::~AchievementObject() {
    if (shown_) shown_->cancel();
}

void AchievementObject::destroy() {
    if (shown_) {
        shown_->cancel();
        shown_ = nullptr;
    }
    PxSpriteGroup::destroy();
}

PX_REGISTER(AchievementObject, "AchievementObject") {
    r.field("onFinish", &AchievementObject::onFinish);
}
