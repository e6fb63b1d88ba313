#include "source/DocumentClass.h"

DocumentClass::DocumentClass(platform::DisplayObjectContainer* container) {
    if (!container) return;
    container->addChild(rt::Ref<DisplayObject>(this));
    platform::Event added(platform::Event::ADDED_TO_STAGE);
    dispatchEvent(added);
}

PX_REGISTER(DocumentClass, "DocumentClass") {}
