/*
 * Turns an atlas folder into frames in two stages. construct reads and parses the files, builds a
 * library and one movie clip from them, and hands that clip to getFramesArray once per label;
 * getFramesArray moves the clip along its timeline and draws what it shows. The helpers report
 * trouble by throwing rt::Error, and construct's single catch turns that into a trace and null, so
 * a caller has to check the result.
 */
#include "source/animateatlas/AtlasFrameMaker.h"

#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"
#include "source/animateatlas/displayobject/SpriteMovieClip.h"
#include "source/animateatlas/displayobject/SpriteSymbol.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"

namespace {

// The text of one of the folder's files; a missing file refuses the folder.
std::string folderText(const std::string& file) {
    Paths::Text text = Paths::getTextFromFile(file);
    if (!text) throw rt::Error("Could not read " + file);
    return *text;
}

// Removes the mark wherever it occurs, not just at the start. The search resumes at the same
// position because erasing moves the following text there, so two marks in a row both go.
std::string withoutByteOrderMarks(std::string text) {
    static const std::string bom = "\xEF\xBB\xBF";
    for (size_t at = text.find(bom); at != std::string::npos; at = text.find(bom, at)) text.erase(at, bom.size());
    return text;
}

// Rethrows with the file's name in front, so the trace tells which of the two JSON files is
// broken.
rt::Dynamic parseFile(const std::string& file, const std::string& text) {
    try {
        return rt::Json::parse(text);
    } catch (const rt::Error& e) {
        throw rt::Error(file + ": " + e.what());
    }
}

std::string listText(const rt::Array& labels) {
    std::string out = "[";
    for (size_t i = 0; i < labels.items.size(); ++i) out += (i ? "," : "") + labels.items[i].toString();
    return out + "]";
}

} // namespace

rt::Ref<PxFramesCollection> AtlasFrameMaker::construct(const std::string& key, const rt::Ref<rt::Array>& labels,
                                                       bool noAntialiasing) {
    const std::string folder = "images/" + key;
    if (Paths::fileExists(folder + "/spritemap1.json", std::string("TEXT"))) {
        // The debug text belongs to gameplay; elsewhere the trace is enough.
        if (PlayState::instance) PlayState::instance->addTextToDebug(kUnsupportedMessage);
        PX_TRACE(kUnsupportedMessage);
        return nullptr;
    }
    try {
        const rt::Dynamic animation = parseFile(folder + "/Animation.json", folderText(folder + "/Animation.json"));
        const rt::Dynamic spritemap =
            parseFile(folder + "/spritemap.json", withoutByteOrderMarks(folderText(folder + "/spritemap.json")));
        // Paths::image gets the key without "images/" and without an extension, unlike the text
        // files above.
        rt::Ref<PxGraphic> graphic = Paths::image(key + "/spritemap");
        if (!graphic || !graphic->bitmap) throw rt::Error("No sprite-map image " + folder + "/spritemap.png");

        auto library = rt::make<SpriteAnimationLibrary>(animation, spritemap, graphic->bitmap);
        rt::Ref<SpriteMovieClip> clip = library->createAnimation(noAntialiasing);
        rt::Ref<rt::Array> names = labels;
        // Only null asks for the clip's own labels; an empty array stays empty and gives a
        // collection with no frames.
        if (!names) {
            names = rt::make<rt::Array>();
            for (const std::string& label : clip->getFrameLabels()) names->push(rt::Dynamic(label));
        }
        PX_TRACE("Creating: " + listText(*names));

        // The collection is made on the sprite-map graphic, yet each frame pushed into it has a
        // graphic of its own.
        auto collection = rt::make<PxFramesCollection>(graphic.get(), PxFrameCollectionType::IMAGE());
        std::vector<std::vector<rt::Ref<PxFrame>>> baked;
        for (const rt::Dynamic& label : names->items) baked.push_back(getFramesArray(clip.get(), label.toString()));
        for (const auto& frames : baked)
            for (const auto& frame : frames) collection->pushFrame(frame);
        return collection;
    } catch (const rt::Error& e) {
        PX_TRACE("Animation atlas \"" + key + "\" refused: " + e.what());
        return nullptr;
    }
}

// Leaves the clip on the last frame it visited, so callers cannot count on its earlier position.
std::vector<rt::Ref<PxFrame>> AtlasFrameMaker::getFramesArray(SpriteMovieClip* clip, const std::string& label) {
    std::vector<rt::Ref<platform::BitmapData>> bitmaps;
    if (!clip) return {};
    SpriteAnimationLibrary* library = clip->symbol ? clip->symbol->_library.get() : nullptr;
    clip->set_currentLabel(label);
    double sourceW = 0, sourceH = 0;
    for (int32_t i = clip->getFrame(label); i < clip->get_numFrames(); ++i) {
        clip->set_currentFrame(i);
        // The label's run ends where another label takes over or the timeline ends: with "idle" at
        // 0 and "run" at 4 of 10 frames, "idle" covers 0 to 3 and "run" 4 to 9.
        if (clip->get_currentLabel() != label) break;
        // The bitmap starts at the clip's origin, not at the left edge of its bounds, which keeps
        // the frames aligned: x = 10 with width 50 gives w = 60, and x = -10 gives w = 40 with the
        // part left of the origin cut off.
        const platform::Rectangle b = clip->getBounds(clip);
        int32_t w = rt::toInt(b.x + b.width), h = rt::toInt(b.y + b.height);
        // An empty frame, or one wholly left of or above the origin, keeps
        // its place in the numbering as one transparent pixel.
        if (w <= 0 || h <= 0) w = h = 1;
        // Counted before the bitmap is allocated. Widening w first keeps the product from
        // overflowing 32 bits, as 70000 × 70000 would.
        if (library) library->reservePixels(int64_t{w} * h);
        auto bitmap = rt::make<platform::BitmapData>(w, h, true, 0);
        // Each picture's own smoothing decides, so a clip made without
        // antialiasing bakes hard edges.
        bitmap->drawOnCpu(*clip, nullptr, nullptr, platform::BlendMode::NORMAL, nullptr, false);
        // The first frame's size becomes the source size of the whole label, even where later
        // bitmaps are larger or smaller.
        if (bitmaps.empty()) {
            sourceW = w;
            sourceH = h;
        }
        bitmaps.push_back(bitmap);
    }
    std::vector<rt::Ref<PxFrame>> frames;
    for (size_t j = 0; j < bitmaps.size(); ++j) {
        rt::Ref<PxGraphic> graphic = PxGraphic::fromBitmapData(bitmaps[j]);
        auto frame = rt::make<PxFrame>(graphic.get());
        // Counts from 0 within the label, so a "run" that begins at timeline frame 4 still starts
        // with "run0".
        frame->name = label + std::to_string(j);
        frame->sourceSize->set(sourceW, sourceH);
        frame->set_frame(PxRect::get(0, 0, bitmaps[j]->width(), bitmaps[j]->height()));
        frames.push_back(frame);
    }
    return frames;
}

PX_REGISTER(AtlasFrameMaker, "animateatlas.AtlasFrameMaker") {
    r.staticOnly();
    // The two defaults belong to labels and noAntialiasing; key has to be given.
    r.staticMethod("construct", &AtlasFrameMaker::construct, {rt::Dynamic(), rt::Dynamic(false)});
    r.staticMethod("getFramesArray", &AtlasFrameMaker::getFramesArray);
}
