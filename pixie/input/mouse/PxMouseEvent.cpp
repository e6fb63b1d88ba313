#include "pixie/input/mouse/PxMouseEvent.h"


rt::Ref<PxMouseEventManager> PxMouseEvent::globalManager;

PX_REGISTER(PxMouseEvent, "pixie.input.mouse.PxMouseEvent") {
    r.staticField("globalManager", &PxMouseEvent::globalManager);
}
