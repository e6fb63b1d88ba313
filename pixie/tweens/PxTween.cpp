#include "pixie/tweens/PxTween.h"

#include "pixie/PxCamera.h"

rt::Ref<PxTweenManager> PxTween::globalManager;

PX_REGISTER(PxTween, "pixie.tweens.PxTween") {
    r.staticField("globalManager", &PxTween::globalManager);
}
