#pragma once
// Start-up loading: the application's loader of asset libraries, and the
// host that shows a loading display on the stage until the display says it
// has finished.
//
// The host sends the display "progress" events while libraries load and one
// cancelable "complete" when they are all in. A display that cancels
// "complete" keeps the screen until it dispatches "unload" itself; then (or
// at once when "complete" was not cancelled) the host takes the display off
// the stage and runs onComplete, once.
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AssetLibrary;

class ProgressEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* UNLOAD = "unload";
    ProgressEvent(std::string type, double bytesLoaded, double bytesTotal)
        : Event(std::move(type)), bytesLoaded(bytesLoaded), bytesTotal(bytesTotal) {}
    double bytesLoaded = 0;
    double bytesTotal = 0;
};

class LibraryPreloader {
public:
    std::function<void(int loaded, int total)> onProgress;
    std::function<void()> onComplete;

    void addLibrary(std::shared_ptr<AssetLibrary> library);
    // A library known by its manifest path in assets::libraryPaths().
    void addLibraryName(std::string name);
    // Loads and registers every named library in the order added, reporting
    // progress after each, then completes. A missing or malformed manifest
    // throws rt::Error: the game cannot start without its assets.
    void load();
    bool complete() const { return complete_; }

private:
    std::vector<std::shared_ptr<AssetLibrary>> libraries_;
    std::vector<std::string> names_;
    bool complete_ = false;
};

class PreloaderHost {
public:
    // Puts the display on the stage (none: nothing is shown and start()
    // completes at once).
    PreloaderHost(DisplayObjectContainer& root, rt::Ref<DisplayObject> display);
    ~PreloaderHost();

    std::function<void()> onComplete;

    void update(int loaded, int total);
    void start();
    bool finished() const { return finished_; }

private:
    void finish();

    rt::Ref<DisplayObject> display_;
    ListenerId unloadListener_ = 0;
    bool finished_ = false;
};

} // namespace platform
