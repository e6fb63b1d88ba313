#include "platform/bitmap/PreparedImages.h"

#include "platform/assets/PreparedFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace platform::images {
namespace {

// A solid bitmap's name in the store: no file path starts with a NUL.
std::string solidKey(int width, int height, uint32_t argb) {
    return std::string(1, '\0') + std::to_string(width) + "x" + std::to_string(height) + ":" + std::to_string(argb);
}

struct Image {
    // A bitmap of one colour, filled rather than decoded.
    bool solid = false;
    BitmapData::Decoded decoded;
    // Made from `decoded` on the main thread once the decode finished.
    rt::Ref<BitmapData> bitmap;
};

class Store {
public:
    ~Store() {
        store_.stop();
        // At exit GL objects go with their context: forgetting them keeps
        // the bitmaps' destructors off the renderer's lists, which may be
        // gone by now.
        store_.visit([](Image& image) {
            if (image.bitmap) image.bitmap->texture = BitmapData::Texture();
        });
    }

    void prepare(const std::vector<std::string>& files) {
        for (const std::string& file : files) store_.add(file, true, decodeFile);
    }

    void prepareSolid(int width, int height, uint32_t argb) {
        const int64_t pixels = int64_t{width} * height;
        // Beyond what a bitmap may hold: the maker throws as it always does.
        if (width <= 0 || height <= 0 || width > BitmapData::maxSide() || height > BitmapData::maxSide() ||
            pixels > BitmapData::kMaxPixels)
            return;
        store_.add(solidKey(width, height, argb), false, [width, height, argb](const std::string&, Image& out) {
            // Filled here, so the new memory's first touch is not the main
            // thread's.
            out.solid = true;
            out.decoded.width = width;
            out.decoded.height = height;
            out.decoded.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            std::fill(out.decoded.pixels.begin(), out.decoded.pixels.end(), argb);
            return true;
        });
    }

    rt::Ref<BitmapData> take(const std::string& key) {
        std::optional<Image> image = store_.take(key);
        if (!image) return nullptr;
        if (image->bitmap) return image->bitmap;
        return BitmapData::fromDecoded(std::move(image->decoded), true);
    }

    std::vector<rt::Ref<BitmapData>> adopt() {
        std::vector<rt::Ref<BitmapData>> made;
        store_.forEachFinished([&](const std::string&, Image& image) {
            // A solid is often never drawn (a backdrop kept hidden): its
            // texture waits for a draw that needs it.
            if (image.bitmap || image.solid) return;
            image.bitmap = BitmapData::fromDecoded(std::move(image.decoded), true);
            made.push_back(image.bitmap);
        });
        return made;
    }

    assets::PreparedStore<Image>& store() { return store_; }

private:
    static bool decodeFile(const std::string& file, Image& out) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return (in.good() || in.eof()) && BitmapData::decode(bytes.data(), bytes.size(), true, out.decoded);
    }

    assets::PreparedStore<Image> store_;
};

Store& store() {
    static Store s;
    return s;
}

} // namespace

void prepare(const std::vector<std::string>& files) { store().prepare(files); }
rt::Ref<BitmapData> takePrepared(const std::string& file) { return store().take(file); }
void prepareSolid(int width, int height, uint32_t argb) { store().prepareSolid(width, height, argb); }
rt::Ref<BitmapData> takeSolid(int width, int height, uint32_t argb) {
    return store().take(solidKey(width, height, argb));
}
std::vector<rt::Ref<BitmapData>> adoptFinished() { return store().adopt(); }
void dropPrepared() { store().store().drop(); }
void finishPrepared() { store().store().finish(); }
size_t preparedCount() { return store().store().count(); }

} // namespace platform::images
