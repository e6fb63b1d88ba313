/*
 * Plays one symbol against the clock. Elapsed milliseconds gather in frameElapsed, and update
 * turns each full frame length into one step of the symbol, forwards or backwards. The rest passes
 * straight through to the symbol, which holds the frame, label, type and loop mode, so the clip
 * keeps no copy that could drift from it.
 */
#include "source/animateatlas/displayobject/SpriteMovieClip.h"

#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"
#include "source/animateatlas/displayobject/SpriteSymbol.h"

#include <cmath>

// The symbol only points weakly at its library, so the lock here takes the strong reference that
// keeps definitions and pools alive. Without it updateLayer would find no library and compose
// nothing.
SpriteMovieClip::SpriteMovieClip(const rt::Ref<SpriteSymbol>& symbol) : symbol(symbol) {
    frameElapsed = 0;
    _framerate.reset();
    if (symbol) {
        library_ = symbol->_library.lock();
        addChild(symbol);
    }
}

SpriteMovieClip::~SpriteMovieClip() = default;

// This method and the forwarding ones below use symbol without a test, so it must be set before
// they are called.
int32_t SpriteMovieClip::get_currentFrame() const { return symbol->get_currentFrame(); }
int32_t SpriteMovieClip::set_currentFrame(int32_t value) { return symbol->set_currentFrame(value); }
std::optional<std::string> SpriteMovieClip::get_currentLabel() const { return symbol->get_currentLabel(); }
std::string SpriteMovieClip::set_currentLabel(const std::string& label) {
    symbol->set_currentFrame(symbol->getFrame(label));
    return label;
}
std::string SpriteMovieClip::get_type() const { return symbol->get_type(); }
std::string SpriteMovieClip::set_type(const std::string& value) { return symbol->set_type(value); }
std::string SpriteMovieClip::get_loopMode() const { return symbol->get_loopMode(); }
std::string SpriteMovieClip::set_loopMode(const std::string& value) { return symbol->set_loopMode(value); }
std::string SpriteMovieClip::get_symbolName() const { return symbol->get_symbolName(); }
int32_t SpriteMovieClip::get_numLayers() const { return symbol->get_numLayers(); }
int32_t SpriteMovieClip::get_numFrames() const { return symbol->get_numFrames(); }

// A rate set on this clip wins, then the library's rate, then 24 when there is no library.
double SpriteMovieClip::get_framerate() const {
    if (_framerate) return *_framerate;
    return library_ ? library_->frameRate : 24;
}
double SpriteMovieClip::set_framerate(double value) {
    _framerate = value;
    return value;
}

int32_t SpriteMovieClip::getFrame(const std::string& label) const { return symbol->getFrame(label); }
std::vector<std::string> SpriteMovieClip::getFrameLabels() const { return symbol->getFrameLabels(); }

// Time left over stays for the next call. At 25 frames a second a frame lasts 40 ms, so
// update(100) steps twice and keeps 20. An elapsed time of exactly 40 does not step yet.
void SpriteMovieClip::update(int32_t time) {
    const double d = 1000 / get_framerate();
    // A frame rate of 0 or below (or not a number) has no frame length:
    // stepping by it would never end.
    if (!(d > 0) || !std::isfinite(d)) return;
    frameElapsed += time;
    while (frameElapsed > d) {
        frameElapsed -= d;
        symbol->nextFrame();
    }
    // Negative time plays backwards by the same rule: -100 ms at 25 frames a second steps back
    // twice and leaves -20.
    while (frameElapsed < -d) {
        frameElapsed += d;
        symbol->prevFrame();
    }
}

// Properties given one accessor are read-only to the runtime. library_ is not published, so the
// reference that keeps the library alive cannot be replaced from there.
PX_REGISTER(SpriteMovieClip, "animateatlas.displayobject.SpriteMovieClip") {
    using C = SpriteMovieClip;
    r.field("symbol", &C::symbol);
    r.field("_framerate", &C::_framerate);
    r.field("frameElapsed", &C::frameElapsed);
    r.property("currentFrame", &C::get_currentFrame, &C::set_currentFrame);
    r.property("currentLabel", &C::get_currentLabel, &C::set_currentLabel);
    r.property("type", &C::get_type, &C::set_type);
    r.property("loopMode", &C::get_loopMode, &C::set_loopMode);
    r.property("symbolName", &C::get_symbolName);
    r.property("numLayers", &C::get_numLayers);
    r.property("numFrames", &C::get_numFrames);
    r.property("framerate", &C::get_framerate, &C::set_framerate);
    r.method("getFrame", &C::getFrame);
    r.method("getFrameLabels", &C::getFrameLabels);
    r.method("update", &C::update);
}
