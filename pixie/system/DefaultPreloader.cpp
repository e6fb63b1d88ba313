/*
 * Turns stage and loader events into the calls onInit, onUpdate and onLoaded. Being added to the
 * stage starts the sequence and installs the progress and complete listeners; completion removes
 * them and calls onLoaded, whose base version dispatches the unload event.
 */
#include "pixie/system/DefaultPreloader.h"

#include "platform/app/Preloader.h"

using platform::Event;
using platform::ProgressEvent;

DefaultPreloader::DefaultPreloader() {
    addedListener_ = addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { onAddedToStage(); });
}

DefaultPreloader::~DefaultPreloader() = default;

void DefaultPreloader::onAddedToStage() {
    // Removed first, so that being added to the stage again does not run onInit a second time.
    removeEventListener(addedListener_);
    addedListener_ = 0;
    onInit();
    // Nothing reports byte counts before the first progress event.
    onUpdate(0, 0);
    progressListener_ = addEventListener(ProgressEvent::PROGRESS, [this](Event& e) {
        auto* progress = dynamic_cast<ProgressEvent*>(&e);
        if (progress) onUpdate(int(progress->bytesLoaded), int(progress->bytesTotal));
    });
    completeListener_ = addEventListener(ProgressEvent::COMPLETE, [this](Event& e) { onComplete(e); });
}

// onLoaded is virtual: a subclass may hold the unload event back and call the base version later,
// as PxBasePreloader does.
void DefaultPreloader::onComplete(Event& event) {
    event.preventDefault();
    removeEventListener(progressListener_);
    removeEventListener(completeListener_);
    progressListener_ = completeListener_ = 0;
    onLoaded();
}

void DefaultPreloader::onLoaded() {
    Event unload(ProgressEvent::UNLOAD);
    dispatchEvent(unload);
}

PX_REGISTER(DefaultPreloader, "pixie.system._PxBasePreloader.DefaultPreloader") {
    r.method("onInit", &DefaultPreloader::onInit);
    r.method("onUpdate", &DefaultPreloader::onUpdate);
    r.method("onLoaded", &DefaultPreloader::onLoaded);
}
