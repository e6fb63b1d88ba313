#pragma once
// One live instance of a library symbol. For its current frame it fills its
// layers with child instances (reused when the same position shows the same
// symbol, otherwise taken from and given back to the library's pools),
// gives each the element's transform, colour, loop mode and type, and shows
// an atlas sprite as a bitmap cut from the sprite map. Composition is lazy:
// layers change only when the frame set differs from the one composed.
//
// The symbol's definition (_data) is shared by every instance of the
// symbol; each layer object carries a "FrameMap" (timeline frame ->
// keyframe) built by the first instance.
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SpriteAnimationLibrary;

class SpriteSymbol : public platform::Sprite {
    PX_CLASS(SpriteSymbol, platform::Sprite)
public:
    using TextureRef = rt::Ref<platform::BitmapData>;
    struct FrameLabel {
        std::string name;
        int32_t frame = 0;
    };

    SpriteSymbol(const rt::Dynamic& data, SpriteAnimationLibrary* library, const TextureRef& texture);
    ~SpriteSymbol() override;

    rt::Dynamic _data;
    rt::Weak<SpriteAnimationLibrary> _library;
    std::string _symbolName;
    std::string _type = "graphic";
    std::string _loopMode = "loop";
    int32_t _currentFrame = 0;
    int32_t _composedFrame = -1;
    rt::Ref<platform::Bitmap> _bitmap;
    int32_t _numFrames = 1;
    int32_t _numLayers = 0;
    std::vector<FrameLabel> _frameLabels;
    // The containers are this symbol or its children (owned as children).
    std::vector<platform::DisplayObjectContainer*> _layers;
    TextureRef _texture;
    platform::Rectangle _tempRect;
    platform::Point _zeroPoint;
    bool smoothing = true;

    static platform::Matrix sMatrix;

    const std::string& get_symbolName() const { return _symbolName; }
    int32_t get_numLayers() const { return _numLayers; }
    int32_t get_numFrames() const { return _numFrames; }
    std::optional<std::string> get_currentLabel() const;
    int32_t get_currentFrame() const { return _currentFrame; }
    int32_t set_currentFrame(int32_t value);
    const std::string& get_type() const { return _type; }
    std::string set_type(const std::string& value);
    const std::string& get_loopMode() const { return _loopMode; }
    std::string set_loopMode(const std::string& value);

    int32_t getFrame(const std::string& label) const;
    std::vector<std::string> getFrameLabels() const;
    std::optional<std::string> getNextLabel(const std::optional<std::string>& label = std::nullopt) const;
    platform::DisplayObjectContainer* getLayer(int32_t index) const;
    rt::Dynamic getLayerData(int32_t index) const;
    rt::Dynamic getFrameData(int32_t layerIndex, int32_t frame) const;
    int32_t getNumFrames() const;
    const TextureRef& getTexture() const { return _texture; }

    void setType(const std::optional<std::string>& value);
    void setLoop(const std::optional<std::string>& value);
    void setTransformationMatrix(const rt::Dynamic& data);
    void setBitmap(const rt::Dynamic& data);
    void setColor(const rt::Dynamic& data);
    void setFilterData(const rt::Dynamic& data);

    void update();
    void updateLayer(int32_t index);
    void nextFrame();
    void prevFrame();
    void moveMovieclip_MovieClips(int32_t direction = 1);
    void reset();
    void createLayers();
    static int32_t sortLabels(const FrameLabel& a, const FrameLabel& b);

private:
    std::vector<FrameLabel> _getFrameLabels() const;
    void buildFrameMaps();
    rt::Array* layerList() const;
    bool layersCreated_ = false;
};
