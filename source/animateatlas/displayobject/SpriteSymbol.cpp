/*
 * Composes one symbol of the atlas as a tree of display objects. Setting a frame calls update,
 * which looks up each layer's keyframe in its frame map and matches the layer's children to the
 * keyframe's elements, borrowing instances from the library and returning those no longer needed.
 * Children get their frame set in turn, so composition recurses until symbols without layers,
 * which just show a bitmap, or until a limit is reached. The JSON and its frame maps are shared
 * between instances of a symbol, while frame, type, loop mode and bitmap belong to the instance.
 */
#include "source/animateatlas/displayobject/SpriteSymbol.h"

#include "source/animateatlas/LoopMode.h"
#include "source/animateatlas/SymbolType.h"
#include "source/animateatlas/displayobject/AtlasData.h"
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"

#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"

#include <algorithm>

using atlasdata::arrayAt;
using atlasdata::intOf;
using atlasdata::numberOf;
using atlasdata::textOf;

// Scratch value shared by all instances: setTransformationMatrix and reset overwrite it, so
// nothing may rely on it between calls, and two threads must not compose at once.
platform::Matrix SpriteSymbol::sMatrix;

namespace {

// Nesting of compositions in progress: a symbol may contain itself, and
// giving an instance back to its pool composes it again.
int32_t g_composeDepth = 0;

// Lowers the depth on every way out of update. setBitmap can throw when the pixel budget is spent,
// and a count left raised would cut later compositions short.
struct DepthGuard {
    DepthGuard() { ++g_composeDepth; }
    ~DepthGuard() { --g_composeDepth; }
};

} // namespace

// The order matters: the layer count must be known before createLayers, which uses it to choose
// its form. Nothing is composed here; _composedFrame is -1, a value no real frame has, so the
// first set_currentFrame will compose.
SpriteSymbol::SpriteSymbol(const rt::Dynamic& data, SpriteAnimationLibrary* library, const TextureRef& texture)
    : _data(data), _library(library), _texture(texture) {
    _composedFrame = -1;
    const rt::Array* layers = layerList();
    _numLayers = layers ? static_cast<int32_t>(layers->items.size()) : 0;
    _numFrames = getNumFrames();
    _frameLabels = _getFrameLabels();
    _symbolName = textOf(data.field("SYMBOL_name"));
    _type = SymbolType::GRAPHIC;
    _loopMode = LoopMode::LOOP;
    createLayers();
    buildFrameMaps();
}

SpriteSymbol::~SpriteSymbol() = default;

rt::Array* SpriteSymbol::layerList() const { return arrayAt(_data.field("TIMELINE"), "LAYERS"); }

void SpriteSymbol::createLayers() {
    if (layersCreated_) throw rt::Error("You must not call this twice");
    layersCreated_ = true;
    // With a single layer or none, the symbol serves as its own layer and its children hang
    // directly on it. More layers get one sprite each.
    if (_numLayers < 2) {
        _layers.push_back(this);
        return;
    }
    // layerList cannot be null here, since _numLayers is 2 or more only when the array exists.
    // Adding in list order puts later layers in front.
    for (const rt::Dynamic& layerData : layerList()->items) {
        auto layer = rt::make<platform::Sprite>();
        layer->name = textOf(layerData.field("Layer_name"));
        addChild(layer);
        _layers.push_back(layer.get());
    }
}

// Gives each layer a map from frame number to the keyframe showing there, so getFrameData needs no
// search. A keyframe with index 5 and duration 3 is entered under 5, 6 and 7; where keyframes
// overlap, the later one in the list wins.
void SpriteSymbol::buildFrameMaps() {
    const rt::Array* layers = layerList();
    if (!layers) return;
    for (const rt::Dynamic& layerData : layers->items) {
        rt::Anon* layer = layerData.asAnon();
        if (!layer) continue;
        // The map is kept in the shared JSON. The first instance of a symbol builds the maps of
        // all its layers in one pass, so finding one means the others are there too.
        if (layer->has("FrameMap")) break;
        auto map = rt::make<rt::Map>(rt::Map::KeyKind::Int);
        if (const rt::Array* frames = arrayAt(layerData, "Frames")) {
            for (const rt::Dynamic& k : frames->items) {
                const int64_t index = intOf(k.field("index"));
                // The library refuses longer timelines; the cap keeps a
                // symbol made from other data from filling memory.
                const int64_t duration =
                    std::min<int64_t>(intOf(k.field("duration")), SpriteAnimationLibrary::kMaxTimelineFrames);
                for (int64_t j = 0; j < duration; ++j) {
                    const int64_t frame = index + j;
                    // Map keys are 32-bit. The sum is made in 64 bits and stops here, before the
                    // cast could wrap.
                    if (frame > INT32_MAX) break;
                    map->set(rt::Dynamic(static_cast<int32_t>(frame)), k);
                }
            }
        }
        layer->set("FrameMap", rt::Dynamic(map.get()));
    }
}

// The longest layer decides. A layer whose first keyframe is at 0 and whose durations are 5 and 10
// counts 15 frames.
int32_t SpriteSymbol::getNumFrames() const {
    int64_t longest = 0;
    if (const rt::Array* layers = layerList()) {
        for (const rt::Dynamic& layer : layers->items) {
            const rt::Array* frames = arrayAt(layer, "Frames");
            if (!frames) continue;
            int64_t length = frames->items.empty() ? 0 : intOf(frames->items[0].field("index"));
            for (const rt::Dynamic& k : frames->items) length += intOf(k.field("duration"));
            longest = std::max(longest, length);
        }
    }
    // At least one frame is reported even for an empty timeline, because set_currentFrame and
    // updateLayer divide by this number.
    if (longest == 0) return 1;
    return static_cast<int32_t>(std::clamp<int64_t>(longest, 1, INT32_MAX));
}

// Collects the named keyframes of all layers, sorted by frame. getFrame, get_currentLabel and
// getNextLabel depend on that order.
std::vector<SpriteSymbol::FrameLabel> SpriteSymbol::_getFrameLabels() const {
    std::vector<FrameLabel> labels;
    if (const rt::Array* layers = layerList()) {
        for (const rt::Dynamic& layer : layers->items) {
            const rt::Array* frames = arrayAt(layer, "Frames");
            if (!frames) continue;
            for (const rt::Dynamic& k : frames->items) {
                const rt::Dynamic name = k.field("name");
                if (!name.isNull()) labels.push_back({textOf(name), intOf(k.field("index"))});
            }
        }
    }
    // Labels sharing a frame stay in file order (layers as drawn, then
    // keyframes).
    std::stable_sort(labels.begin(), labels.end(),
                     [](const FrameLabel& a, const FrameLabel& b) { return sortLabels(a, b) < 0; });
    return labels;
}

int32_t SpriteSymbol::sortLabels(const FrameLabel& a, const FrameLabel& b) {
    return a.frame < b.frame ? -1 : a.frame > b.frame ? 1 : 0;
}

// Of several labels with the same name, the one on the earliest frame is found. -1 means there is
// no such label.
int32_t SpriteSymbol::getFrame(const std::string& label) const {
    for (const FrameLabel& l : _frameLabels)
        if (l.name == label) return l.frame;
    return -1;
}

std::vector<std::string> SpriteSymbol::getFrameLabels() const {
    std::vector<std::string> names;
    for (const FrameLabel& l : _frameLabels) names.push_back(l.name);
    return names;
}

// Takes the last label at or before the current frame. With idle at 0, run at 10 and jump at 20,
// frame 15 gives run. Before the first label, the first one is given anyway.
std::optional<std::string> SpriteSymbol::get_currentLabel() const {
    if (_frameLabels.empty()) return std::nullopt;
    const FrameLabel* current = &_frameLabels.front();
    for (const FrameLabel& l : _frameLabels)
        if (l.frame <= _currentFrame) current = &l;
    return current->name;
}

// Gives the first label on a later frame than the given or current one, and wraps at the end: with
// idle at 0, run at 10 and jump at 20, run leads to jump and jump to idle. Labels sharing the
// starting frame are passed over.
std::optional<std::string> SpriteSymbol::getNextLabel(const std::optional<std::string>& label) const {
    if (_frameLabels.empty()) return std::nullopt;
    // With at least one label present, get_currentLabel gives a value, so reading from on the next
    // line is valid.
    const std::optional<std::string> from = label ? label : get_currentLabel();
    const int32_t frame = getFrame(*from);
    for (const FrameLabel& l : _frameLabels)
        if (l.frame > frame) return l.name;
    return _frameLabels.front().name;
}

platform::DisplayObjectContainer* SpriteSymbol::getLayer(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(_layers.size()) ? _layers[index] : nullptr;
}

rt::Dynamic SpriteSymbol::getLayerData(int32_t index) const {
    const rt::Array* layers = layerList();
    return layers ? layers->get(index) : rt::Dynamic();
}

// Depends on the maps made by buildFrameMaps. A layer without one yields null, which updateLayer
// treats as a keyframe without elements.
rt::Dynamic SpriteSymbol::getFrameData(int32_t layerIndex, int32_t frame) const {
    const rt::Map* map = getLayerData(layerIndex).field("FrameMap").asMap();
    return map ? map->get(rt::Dynamic(frame)) : rt::Dynamic();
}

// Brings the value into range, then composes only if that frame is not already shown. With 10
// frames, -1 becomes 9 in any mode; 12 becomes 9 when playing once and 2 otherwise. The value
// returned is the one passed in, not the frame reached.
int32_t SpriteSymbol::set_currentFrame(int32_t value) {
    int64_t v = value;
    while (v < 0) v += _numFrames;
    if (_loopMode == LoopMode::PLAY_ONCE) _currentFrame = static_cast<int32_t>(std::clamp<int64_t>(v, 0, _numFrames - 1));
    else _currentFrame = static_cast<int32_t>(v % _numFrames);
    if (_currentFrame != _composedFrame) update();
    return value;
}

// The checked way in, which throws on an unknown type. setType, used for atlas data, stores what
// it is given.
std::string SpriteSymbol::set_type(const std::string& value) {
    if (!SymbolType::isValid(value)) throw rt::Error("Invalid symbol type: " + value);
    _type = value;
    return value;
}

std::string SpriteSymbol::set_loopMode(const std::string& value) {
    if (!LoopMode::isValid(value)) throw rt::Error("Invalid loop mode: " + value);
    _loopMode = value;
    return value;
}

// An absent type keeps the present one. The text is not checked, so a type from the file that is
// no known kind raises no error; updateLayer then just does not drive the child's frame.
void SpriteSymbol::setType(const std::optional<std::string>& value) {
    if (value) _type = *value;
}

// Unlike setType, an absent value resets to LOOP, so a reused child does not keep the loop mode of
// an earlier element.
void SpriteSymbol::setLoop(const std::optional<std::string>& value) { _loopMode = value ? *value : LoopMode::LOOP; }

// Recomposes every layer, even if the frame has not changed. Nested symbols come back here through
// set_currentFrame, which is what the depth counter measures. When the limit stops it,
// _composedFrame stays as it was.
void SpriteSymbol::update() {
    if (g_composeDepth >= SpriteAnimationLibrary::kMaxNestingDepth) {
        if (SpriteAnimationLibrary* library = _library.get())
            library->traceOnce("Symbols nested deeper than " +
                               std::to_string(SpriteAnimationLibrary::kMaxNestingDepth) + " levels are not drawn");
        return;
    }
    DepthGuard guard;
    for (int32_t i = 0; i < _numLayers; ++i) updateLayer(i);
    // Written last, so a composition broken off by an exception is not taken for finished.
    _composedFrame = _currentFrame;
}

// Makes child i of the layer match element i of the keyframe. A child already there is reused if
// its symbol name fits; otherwise it is exchanged through the library's pools. Surplus children
// are removed at the end.
void SpriteSymbol::updateLayer(int32_t index) {
    platform::DisplayObjectContainer* layer = getLayer(index);
    SpriteAnimationLibrary* library = _library.get();
    if (!layer || !library) return;
    // Keeps this instance alive until the method ends, even if composing drops other references to
    // it.
    rt::Ref<SpriteSymbol> keepSelf(this);
    const rt::Dynamic keyframe = getFrameData(index, _currentFrame);
    const rt::Array* elementList = arrayAt(keyframe, "elements");
    // Copied: composing a child may not touch this list, but the keyframe
    // object is shared with every other instance of the symbol.
    const std::vector<rt::Dynamic> elements = elementList ? elementList->items : std::vector<rt::Dynamic>();
    const int32_t count = static_cast<int32_t>(elements.size());
    for (int32_t i = 0; i < count; ++i) {
        const rt::Dynamic e = elements[i].field("SYMBOL_Instance");
        if (e.isNull()) continue;
        SpriteSymbol* old = dynamic_cast<SpriteSymbol*>(layer->getChildAt(i));
        std::string name = textOf(e.field("SYMBOL_name"));
        // An unknown symbol becomes the pseudo-symbol, which shows the element's bitmap if it has
        // one and nothing otherwise.
        if (!library->hasSymbol(name)) name = SpriteAnimationLibrary::BITMAP_SYMBOL_NAME;
        rt::Ref<SpriteSymbol> s;
        if (old && old->_symbolName == name) {
            s = old;
        } else {
            // Asked before the old child is touched, because getSymbol itself would go past the
            // limit.
            if (!library->canGetSymbol(name)) {
                library->traceOnce("Atlas timelines need more than " +
                                   std::to_string(SpriteAnimationLibrary::kMaxInstances) +
                                   " symbol instances; the rest are not drawn");
                break;
            }
            if (old) {
                // removed holds the old child between leaving the layer and entering its pool.
                // Putting it back before the new one is fetched makes its own children available
                // for reuse as well.
                rt::Ref<platform::DisplayObject> removed = layer->removeChild(old);
                library->putSymbol(old);
            }
            s = library->getSymbol(name);
            layer->addChildAt(s, i);
        }
        // Applied to reused children too, since the same symbol may have another place, colour or
        // loop mode in the next keyframe. The loop mode and type must be set before the frame
        // below is worked out from them.
        s->setTransformationMatrix(e.field("Matrix3D"));
        s->setBitmap(e.field("bitmap"));
        s->setFilterData(e.field("filters"));
        s->setColor(e.field("color"));
        const rt::Dynamic loop = e.field("loop"), type = e.field("symbolType");
        s->setLoop(loop.isNull() ? std::nullopt : std::optional<std::string>(textOf(loop)));
        s->setType(type.isNull() ? std::nullopt : std::optional<std::string>(textOf(type)));
        // A graphic's frame follows from the parent's. With the keyframe at 10, the parent at 14
        // and firstFrame 3, the age is 4. A child of 5 frames shows 7 % 5 = 2 when looping and 3
        // as a single frame; played once, it is given 7 and set_currentFrame holds it at 4. Other
        // types keep their own frame, which moveMovieclip_MovieClips advances for movie clips.
        if (s->_type == SymbolType::GRAPHIC) {
            const int64_t first = intOf(e.field("firstFrame"));
            const int64_t age = static_cast<int64_t>(_currentFrame) - intOf(keyframe.field("index"));
            int64_t frame;
            if (s->_loopMode == LoopMode::SINGLE_FRAME) frame = first;
            else if (s->_loopMode == LoopMode::LOOP) frame = (first + age) % s->_numFrames;
            else frame = first + age;
            s->set_currentFrame(static_cast<int32_t>(std::clamp<int64_t>(frame, INT32_MIN, INT32_MAX)));
        }
    }
    // Removing at the same index works because later children move down: with 5 children and a
    // count of 3, index 3 is removed twice. Symbols return to their pool; other objects are just
    // dropped.
    while (layer->numChildren() > count) {
        rt::Ref<platform::DisplayObject> removed = layer->removeChildAt(count);
        if (auto* symbol = dynamic_cast<SpriteSymbol*>(removed.get())) library->putSymbol(symbol);
    }
}

// Takes the flat part of the 4×4 matrix: m00, m01, m10 and m11 scale and turn, m30 and m31 shift.
// A missing entry counts as 0. An equal matrix is not set again.
void SpriteSymbol::setTransformationMatrix(const rt::Dynamic& m) {
    sMatrix.setTo(numberOf(m.field("m00")), numberOf(m.field("m01")), numberOf(m.field("m10")),
                  numberOf(m.field("m11")), numberOf(m.field("m30")), numberOf(m.field("m31")));
    if (!matrix().equals(sMatrix)) setMatrix(sMatrix);
}

// Shows the named sprite, cut from the texture into a bitmap of this instance's own. Elements that
// are ordinary symbols usually carry no bitmap and take the early way out.
void SpriteSymbol::setBitmap(const rt::Dynamic& b) {
    SpriteAnimationLibrary* library = _library.get();
    const rt::Dynamic sprite = b.isNull() || !library ? rt::Dynamic() : library->getSpriteData(textOf(b.field("name")));
    // A sprite the sprite map does not list shows nothing, as no sprite does.
    if (sprite.isNull()) {
        // The bitmap is taken off the display but kept along with _tempRect, so showing the same
        // sprite again needs no new copy.
        if (_bitmap && _bitmap->parent()) _bitmap->parent()->removeChild(_bitmap.get());
        return;
    }
    if (!_bitmap) {
        _bitmap = rt::make<platform::Bitmap>(rt::make<platform::BitmapData>(1, 1), smoothing);
        addChild(_bitmap);
    }
    const platform::Rectangle rect(intOf(sprite.field("x")), intOf(sprite.field("y")), intOf(sprite.field("w")),
                                   intOf(sprite.field("h")));
    // Pixels are copied only when the rectangle changes; a new position for the same sprite just
    // moves the bitmap.
    if (!_tempRect.equals(rect)) {
        const platform::BitmapData* old = _bitmap->bitmapData().get();
        const int64_t oldPixels = old ? int64_t{old->width()} * old->height() : 0;
        const int64_t newPixels = int64_t{std::max(0, static_cast<int32_t>(rect.width))} *
                                  std::max(0, static_cast<int32_t>(rect.height));
        // Reserves the difference before allocating, so a refusal leaves the old bitmap and
        // _tempRect in step. A 10 by 10 sprite after a 64 by 32 one gives back 2048 - 100 = 1948
        // pixels.
        library->reservePixels(newPixels - oldPixels);
        auto data = rt::make<platform::BitmapData>(static_cast<int>(rect.width), static_cast<int>(rect.height));
        _tempRect = rect;
        if (_texture) data->copyPixels(*_texture, _tempRect, _zeroPoint);
        _bitmap->setBitmapData(data);
        _bitmap->smoothing = smoothing;
    }
    const rt::Dynamic position = b.field("Position");
    const double x = numberOf(position.field("x")), y = numberOf(position.field("y"));
    if (sprite.field("rotated") == rt::Dynamic(true)) {
        // The sprite lies turned in the atlas, and -90 degrees sets it upright about its top left
        // corner, which leaves it above that point. Adding the stored width brings it down again:
        // a 30 by 10 rectangle placed at (5, 7) gets y = 37 and covers 10 across and 30 down from
        // (5, 7).
        _bitmap->setRotation(-90);
        _bitmap->setX(x);
        _bitmap->setY(y + rect.width);
    } else {
        _bitmap->setRotation(0);
        _bitmap->setX(x);
        _bitmap->setY(y);
    }
    // Index 0 keeps the bitmap behind any other children of the symbol.
    if (_bitmap->parent() != this) addChildAt(_bitmap, 0);
    else setChildIndex(_bitmap.get(), 0);
}

// Starts from a fresh transform and sets it even without colour data, which clears the tint a
// reused child had before. Keys that are absent keep the transform's defaults.
void SpriteSymbol::setColor(const rt::Dynamic& c) {
    platform::ColorTransform ct;
    auto read = [&](const char* key, double& into) {
        const rt::Dynamic v = c.field(key);
        if (!v.isNull()) into = numberOf(v);
    };
    if (!c.isNull()) {
        read("redOffset", ct.redOffset);
        read("greenOffset", ct.greenOffset);
        read("blueOffset", ct.blueOffset);
        read("AlphaOffset", ct.alphaOffset);
        read("RedMultiplier", ct.redMultiplier);
        read("greenMultiplier", ct.greenMultiplier);
        read("blueMultiplier", ct.blueMultiplier);
        read("alphaMultiplier", ct.alphaMultiplier);
    }
    setColorTransform(ct);
}

void SpriteSymbol::setFilterData(const rt::Dynamic& f) {
    // Read as exported; the frames are drawn without filters.
    (void)f.field("BlurFilter");
    (void)f.field("GlowFilter");
}

// Moves this symbol first, so the walk that follows meets the children of the new frame. A symbol
// held on a single frame stays put, but movie clips nested in it still run.
void SpriteSymbol::nextFrame() {
    if (_loopMode != LoopMode::SINGLE_FRAME) set_currentFrame(_currentFrame + 1);
    moveMovieclip_MovieClips(1);
}

void SpriteSymbol::prevFrame() {
    if (_loopMode != LoopMode::SINGLE_FRAME) set_currentFrame(_currentFrame - 1);
    moveMovieclip_MovieClips(-1);
}

// Goes down through symbols of every type, so a movie clip inside a graphic is reached too. Only
// symbols of type MOVIE_CLIP are moved; direction is 1 or -1 from the callers here.
void SpriteSymbol::moveMovieclip_MovieClips(int32_t direction) {
    if (_type == SymbolType::MOVIE_CLIP) set_currentFrame(_currentFrame + direction);
    for (platform::DisplayObjectContainer* layer : _layers) {
        for (int32_t i = 0; i < layer->numChildren(); ++i)
            if (auto* child = dynamic_cast<SpriteSymbol*>(layer->getChildAt(i))) child->moveMovieclip_MovieClips(direction);
    }
}

// Prepares the instance for its pool. The frame is written directly, without composing; -1 then
// makes the set_currentFrame(0) in putSymbol compose, although the frame number is already 0.
void SpriteSymbol::reset() {
    sMatrix.identity();
    setMatrix(sMatrix);
    setAlpha(1);
    _currentFrame = 0;
    _composedFrame = -1;
}

// Names under which the runtime reaches the symbol. The type and loopMode properties go through
// the checking setters, while the setType and setLoop methods store text unchecked.
PX_REGISTER(SpriteSymbol, "animateatlas.displayobject.SpriteSymbol") {
    using S = SpriteSymbol;
    const rt::Dynamic null;
    r.field("_data", &S::_data);
    r.field("_currentFrame", &S::_currentFrame);
    r.field("_composedFrame", &S::_composedFrame);
    r.field("_numFrames", &S::_numFrames);
    r.field("_numLayers", &S::_numLayers);
    r.field("smoothing", &S::smoothing);
    r.property("symbolName", &S::get_symbolName);
    r.property("numLayers", &S::get_numLayers);
    r.property("numFrames", &S::get_numFrames);
    r.property("currentLabel", &S::get_currentLabel);
    r.property("currentFrame", &S::get_currentFrame, &S::set_currentFrame);
    r.property("type", &S::get_type, &S::set_type);
    r.property("loopMode", &S::get_loopMode, &S::set_loopMode);
    r.method("getFrame", &S::getFrame);
    r.method("getFrameLabels", &S::getFrameLabels);
    r.method("getNextLabel", &S::getNextLabel, {null});
    r.method("getLayerData", &S::getLayerData);
    r.method("getFrameData", &S::getFrameData);
    r.method("getNumFrames", &S::getNumFrames);
    r.method("getTexture", &S::getTexture);
    r.method("setType", &S::setType);
    r.method("setLoop", &S::setLoop);
    r.method("setTransformationMatrix", &S::setTransformationMatrix);
    r.method("setBitmap", &S::setBitmap);
    r.method("setColor", &S::setColor);
    r.method("setFilterData", &S::setFilterData);
    r.method("update", &S::update);
    r.method("updateLayer", &S::updateLayer);
    r.method("nextFrame", &S::nextFrame);
    r.method("prevFrame", &S::prevFrame);
    r.method("moveMovieclip_MovieClips", &S::moveMovieclip_MovieClips, {rt::Dynamic(1)});
    r.method("reset", &S::reset);
}
