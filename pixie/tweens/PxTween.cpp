#include "pixie/tweens/PxTween.h"


rt::Ref<PxTweenManager> PxTween::globalManager;

PX_REGISTER(PxTween, "pixie.tweens.PxTween") {
    r.staticField("globalManager", &PxTween::globalManager);
}
