/*
 * Loads the named asset libraries one after another while reporting counts, and separately shows a
 * loading display until that is ready to go. PreloaderHost's update() takes the same pair of
 * counts that LibraryPreloader reports, and start() belongs after the last of them; every way out
 * of the host leads through finish().
 */
#include "platform/app/Preloader.h"

#include "platform/assets/AssetLibrary.h"

namespace platform {

void LibraryPreloader::addLibrary(std::shared_ptr<AssetLibrary> library) { libraries_.push_back(std::move(library)); }

void LibraryPreloader::addLibraryName(std::string name) { names_.push_back(std::move(name)); }

void LibraryPreloader::load() {
    // Libraries handed over whole are loaded already; they count as done.
    const int total = int(libraries_.size() + names_.size());
    // With two libraries handed over and three named, the reports run from 2 of 5 to 5 of 5. If a
    // load throws, complete_ stays false and onComplete does not run.
    int loaded = int(libraries_.size());
    if (onProgress) onProgress(loaded, total);
    for (const std::string& name : names_) {
        assets::loadLibraryFromPath(name);
        ++loaded;
        if (onProgress) onProgress(loaded, total);
    }
    complete_ = true;
    if (onComplete) onComplete();
}

PreloaderHost::PreloaderHost(DisplayObjectContainer& root, rt::Ref<DisplayObject> display)
    : display_(std::move(display)) {
    if (display_) root.addChild(display_);
}

PreloaderHost::~PreloaderHost() {
    // The listener captures this host, and the display may outlive it.
    if (display_ && unloadListener_) display_->removeEventListener(unloadListener_);
}

void PreloaderHost::update(int loaded, int total) {
    if (!display_ || finished_) return;
    ProgressEvent event(ProgressEvent::PROGRESS, loaded, total);
    display_->dispatchEvent(event);
}

void PreloaderHost::start() {
    if (finished_) return;
    if (!display_) {
        finish();
        return;
    }
    ProgressEvent event(ProgressEvent::COMPLETE, 0, 0);
    event.cancelable = true;
    // Listen before "complete": a display may unload from inside its handler.
    unloadListener_ = display_->addEventListener(ProgressEvent::UNLOAD, [this](Event&) { finish(); });
    display_->dispatchEvent(event);
    if (!event.isDefaultPrevented()) finish();
}

void PreloaderHost::finish() {
    if (finished_) return;
    // Set before anything else, so a nested or second call returns at once and onComplete cannot
    // run twice.
    finished_ = true;
    if (display_) {
        if (unloadListener_) display_->removeEventListener(unloadListener_);
        unloadListener_ = 0;
        if (DisplayObjectContainer* parent = display_->parent()) parent->removeChild(display_.get());
    }
    if (onComplete) onComplete();
}

} // namespace platform
