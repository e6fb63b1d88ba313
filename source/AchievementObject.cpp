#include "source/AchievementObject.h"

#include "pixie/PxCamera.h"

AchievementObject::AchievementObject(const std::string& name, PxCamera* camera) : name(name) {
    if (!camera) return;
    auto only = rt::make<PxCameraList>();
    only->push(rt::Ref<PxCamera>(camera));
    set_cameras(only);
}

PX_REGISTER(AchievementObject, "AchievementObject") {
    r.field("onFinish", &AchievementObject::onFinish);
}
