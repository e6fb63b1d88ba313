#pragma once
// A top-level symbol with a frame rate and a time-driven update; the frame
// maker moves it frame by frame and draws it. Holds the library that made
// its symbol, which its instances only point back at.
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

#include <optional>
#include <string>
#include <vector>

class SpriteAnimationLibrary;
class SpriteSymbol;

class SpriteMovieClip : public platform::Sprite {
    PX_CLASS(SpriteMovieClip, platform::Sprite)
public:
    explicit SpriteMovieClip(const rt::Ref<SpriteSymbol>& symbol);
    ~SpriteMovieClip() override;

    rt::Ref<SpriteSymbol> symbol;
    std::optional<double> _framerate;
    double frameElapsed = 0;

    int32_t get_currentFrame() const;
    int32_t set_currentFrame(int32_t value);
    std::optional<std::string> get_currentLabel() const;
    std::string set_currentLabel(const std::string& label);
    std::string get_type() const;
    std::string set_type(const std::string& value);
    std::string get_loopMode() const;
    std::string set_loopMode(const std::string& value);
    std::string get_symbolName() const;
    int32_t get_numLayers() const;
    int32_t get_numFrames() const;
    double get_framerate() const;
    double set_framerate(double value);

    int32_t getFrame(const std::string& label) const;
    std::vector<std::string> getFrameLabels() const;
    // time: milliseconds.
    void update(int32_t time);

private:
    rt::Ref<SpriteAnimationLibrary> library_;
};
