/*
 * Adds itself to the container it is given, then sends itself the added-to-stage event; without a
 * container it does neither.
 */
#include "source/DocumentClass.h"

DocumentClass::DocumentClass(const rt::Ref<platform::DisplayObjectContainer>& container) {
    if (!container) return;
    container->addChild(rt::Ref<DisplayObject>(this));
    platform::Event added(platform::Event::ADDED_TO_STAGE);
    dispatchEvent(added);
}

PX_REGISTER(DocumentClass, "DocumentClass") {
    r.constructor<rt::Ref<platform::DisplayObjectContainer>>({rt::Dynamic()});
}
