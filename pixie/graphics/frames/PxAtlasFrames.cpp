/*
 * Turns sprite sheet descriptions in XML, JSON and plain text into collections of frames cut from
 * one graphic. Each public reader goes through readAtlas, which resolves the source to a graphic,
 * returns a borderless atlas it already has, and parses only when there is none. The text formats
 * pass their numbers through FrameSink and JSON through texturePackerHelper, and both end in
 * addAtlasFrame. Depending on the format and the field, missing data either throws rt::Error or
 * reads as 0. Bordered variants are made from a finished atlas and are looked up on the graphic
 * first, so one is built per total border.
 */
#include "pixie/graphics/frames/PxAtlasFrames.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/AssetLibrary.h"
#include "runtime/Callback.h"
#include "runtime/Convert.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Xml.h"

#include <algorithm>
#include <limits>

namespace {
using AtlasRef = PxAtlasFrames::AtlasRef;
using Name = std::optional<std::string>;

// --- number reading shared by the text formats --------------------------------

// Leading white space, a sign, "0x" for hexadecimal (also after the sign),
// digits up to the first other character; saturates at the 32-bit limits
// instead of wrapping, so a huge value in a file stays huge and is clamped
// into the image like any other. Empty when no digit starts the text.
std::optional<int32_t> readInt(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && rt::isSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= n || text[i] < '0' || text[i] > '9') return std::nullopt;
    int base = 10;
    // A bare "0x" still counts as a number and gives 0, because the digit check above has already
    // passed on the zero.
    if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    int64_t value = 0;
    // One more than the largest positive value, so that the magnitude of the most negative 32-bit
    // number can be reached. The positive return takes the extra one off again: "9999999999" gives
    // 2147483647 and "-9999999999" gives -2147483648.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        // Clamping after every digit, not once at the end, keeps the product within 64 bits
        // however many digits follow.
        value = std::min(value * base + digit, kLimit);
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min<int64_t>(value, kLimit - 1));
}

int32_t intOr0(std::string_view text) { return readInt(text).value_or(0); }

// The result has at least one part, even for empty text, so callers may read parts[0] unchecked.
// Neighbouring separators give empty parts. The parts are views into the text, which must outlive
// them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// --- the common start of every reader -----------------------------------------

BitmapFrontEnd& cache() { return BitmapFrontEnd::current(); }

// An asset id stands for the asset's text; anything else is the text itself.
std::string descriptionText(const std::string& description) {
    if (platform::assets::exists(description)) {
        // An asset that exists but yields no text falls through, and its id is then parsed as if
        // it were the description.
        if (auto text = platform::assets::getText(description)) return *text;
    }
    return description;
}

// The graphic's atlas when it has one; otherwise, with a description, a new
// collection filed with the graphic and then filled by parse.
template <class Parse>
AtlasRef readAtlas(const rt::Dynamic& source, bool hasDescription, Parse&& parse) {
    rt::Ref<PxGraphic> graphic = cache().add(source, false);
    if (!graphic) return nullptr;
    // No border is passed, so only an atlas with border 0, 0 matches. When one is found, the
    // description is neither loaded nor parsed, even if it differs from the one that filled the
    // atlas.
    if (AtlasRef existing = PxAtlasFrames::findFrame(graphic.get())) return existing;
    if (!hasDescription) return nullptr;
    auto atlas = rt::make<PxAtlasFrames>(graphic.get());
    parse(*atlas);
    return atlas;
}

// Adds the frames of one reading. Offsets come from negated file numbers:
// adding 0.0 turns the -0 of an untrimmed frame into +0, which would print
// as "-0" wherever it becomes text.
class FrameSink {
public:
    // Keeps a plain reference, so the sink must not outlive the atlas; the parsers use it as a
    // local.
    explicit FrameSink(PxAtlasFrames& atlas) : atlas_(atlas) {}

    void add(double x, double y, double width, double height, double sourceWidth, double sourceHeight,
             double offsetX, double offsetY, const Name& name, int32_t angle, bool flipX = false,
             bool flipY = false) {
        atlas_.addAtlasFrame(PxRect::get(x, y, width, height), PxPoint::get(sourceWidth, sourceHeight),
                             PxPoint::get(offsetX + 0.0, offsetY + 0.0), name, angle, flipX, flipY);
    }

private:
    PxAtlasFrames& atlas_;
};

// --- the formats ---------------------------------------------------------------

void parseSparrow(PxAtlasFrames& atlas, const std::string& text) {
    const rt::Xml doc = rt::Xml::parse(text);
    FrameSink sink(atlas);
    for (rt::XmlElement e = doc.root().firstChild("SubTexture"); e; e = e.nextSibling("SubTexture")) {
        // Throws with the element and attribute names, which ends the whole reading at the first
        // incomplete element.
        auto required = [&e](std::string_view attribute) {
            if (!e.has(attribute))
                throw rt::Error(std::string(e.name()) + " is missing attribute " + std::string(attribute));
            return e.attr(attribute);
        };
        // Read in this order: it decides which missing attribute is reported.
        const std::string name(required("name"));
        // frameX alone decides whether the image was trimmed. Once it is there, frameY, frameWidth
        // and frameHeight become mandatory; without it they are ignored.
        const bool trimmed = e.has("frameX");
        const int32_t frameX = trimmed ? intOr0(e.attr("frameX")) : 0;
        const bool rotated = e.attr("rotated") == "true";
        const bool flipX = e.attr("flipX") == "true";
        const bool flipY = e.attr("flipY") == "true";
        const double x = rt::parseFloat(required("x"));
        const double y = rt::parseFloat(required("y"));
        const double width = rt::parseFloat(required("width"));
        const double height = rt::parseFloat(required("height"));
        int32_t frameY = 0;
        // An untrimmed rotated region lies on its side in the sheet, so the source size swaps the
        // sides: a region stored 30 wide and 50 tall comes from an image 50 wide and 30 tall. A
        // trimmed element states its source size itself, and that is taken as written.
        double sourceWidth = rotated ? height : width, sourceHeight = rotated ? width : height;
        if (trimmed) {
            frameY = intOr0(required("frameY"));
            sourceWidth = intOr0(required("frameWidth"));
            sourceHeight = intOr0(required("frameHeight"));
        }
        // The file gives the frame's corner relative to the trimmed region, so the sign is turned:
        // frameX="-4" places the region 4 pixels into the source image.
        sink.add(x, y, width, height, sourceWidth, sourceHeight, -double(frameX), -double(frameY), name,
                 rotated ? -90 : 0, flipX, flipY);
    }
}

void parsePacker(PxAtlasFrames& atlas, const std::string& text) {
    FrameSink sink(atlas);
    // Trimming the whole text first keeps a final line break from producing an extra, nameless
    // frame.
    for (std::string_view line : split(rt::trimView(text), '\n')) {
        // "hero = 10 20 32 48" gives the frame "hero" at 10, 20 with size 32 by 48. A line without
        // "=" still adds a frame, with all its numbers 0.
        const std::vector<std::string_view> parts = split(line, '=');
        const std::string name(rt::trimView(parts[0]));
        const std::string_view region = parts.size() > 1 ? rt::trimView(parts[1]) : std::string_view();
        // Single spaces only: a doubled space is an empty field (0) that
        // shifts the numbers after it, as the packer's own reader does.
        const std::vector<std::string_view> fields = split(region, ' ');
        // Fields past the end read as 0, like unreadable ones. With a doubled space, "10  20 32
        // 48" has five fields and gives x 10, y 0, width 20 and height 32.
        auto field = [&fields](size_t i) { return i < fields.size() ? intOr0(fields[i]) : 0; };
        const double width = field(2), height = field(3);
        // This format carries no trimming or rotation here, so the source size equals the region
        // and the offset is 0.
        sink.add(field(0), field(1), width, height, width, height, 0, 0, name, 0);
    }
}

void parseTexturePackerXml(PxAtlasFrames& atlas, const std::string& text) {
    const rt::Xml doc = rt::Xml::parse(text);
    FrameSink sink(atlas);
    // Children are taken whatever their tag is, unlike in the Sparrow reader, which picks
    // SubTexture elements.
    for (rt::XmlElement e = doc.root().firstChild(); e; e = e.nextSibling()) {
        // An element without "n" still becomes a frame, but one with no name rather than an empty
        // one.
        const Name name = e.has("n") ? Name(std::string(e.attr("n"))) : std::nullopt;
        const double w = intOr0(e.attr("w")), h = intOr0(e.attr("h"));
        // Either offset attribute marks the image as trimmed, and the source size then comes from
        // oW and oH. Otherwise the region's own size is used.
        const bool trimmed = e.has("oX") || e.has("oY");
        // The region stays as stored, also when rotated.
        sink.add(intOr0(e.attr("x")), intOr0(e.attr("y")), w, h, trimmed ? intOr0(e.attr("oW")) : w,
                 trimmed ? intOr0(e.attr("oH")) : h, intOr0(e.attr("oX")), intOr0(e.attr("oY")), name,
                 e.attr("r") == "y" ? -90 : 0);
    }
}

struct Pair {
    int32_t x = 0, y = 0;
};

// "key: a, b": a between the first ":" and the first ",", b after that ",".
Pair dimensions(std::string_view line) {
    // Without a colon the first number starts at the beginning of the line, so "10, 20" and "xy:
    // 10, 20" both give 10 and 20.
    const size_t colon = line.find(':');
    const size_t start = colon == std::string_view::npos ? 0 : colon + 1;
    const size_t comma = line.find(',');
    // A single number fills x and leaves y at 0: "size: 64" gives 64, 0.
    if (comma == std::string_view::npos) return {intOr0(line.substr(start)), 0};
    // A comma ahead of the colon would make the length negative, which wraps to a huge unsigned
    // count; such a line gets an empty first number, read as 0.
    const std::string_view first = comma > start ? line.substr(start, comma - start) : std::string_view();
    return {intOr0(first), intOr0(line.substr(comma + 1))};
}

void parseLibGdx(PxAtlasFrames& atlas, const std::string& text) {
    const std::vector<std::string_view> lines = split(rt::trimView(text), '\n');
    // The header test below reads the fourth line, so shorter texts must be turned away first.
    if (lines.size() < 4) throw rt::Error("LibGDX atlas is too short: the header needs at least four lines");
    // Without the size line the "repeat:" line is the fourth.
    const size_t header = lines[3].find("repeat:") != std::string_view::npos ? 4 : 5;
    // Each record takes seven lines, and the division drops an incomplete one at the end: 5 header
    // lines and 16 more give two records, with two lines left unread. The size check guards the
    // unsigned subtraction.
    const size_t records = lines.size() > header ? (lines.size() - header) / 7 : 0;
    FrameSink sink(atlas);
    for (size_t r = 0; r < records; ++r) {
        // The record is read by position, not by label: name, rotation, position, size, original
        // size, offset and index. A line missing or added in the middle would shift all the
        // records after it.
        const std::string_view* record = &lines[header + r * 7];
        std::string name(record[0]);
        const bool rotated = record[1].find("true") != std::string_view::npos;
        const Pair xy = dimensions(record[2]), size = dimensions(record[3]);
        // The vertical offset is converted below as original height minus offset minus region
        // height: 64, 10 and 40 give 14 pixels from the top. The sum is done in double because
        // saturated 32-bit values could overflow an int.
        const Pair orig = dimensions(record[4]), offset = dimensions(record[5]);
        const size_t colon = record[6].find(':');
        const std::optional<int32_t> index =
            readInt(colon == std::string_view::npos ? record[6] : record[6].substr(colon + 1));
        // The index becomes part of the name, which keeps images sharing a name apart: "walk" with
        // index 3 is filed as "walk_3". An index of -1 leaves the name alone, and an unreadable
        // one gives "walk_null".
        if (!index) name += "_null";
        else if (*index != -1) name += "_" + std::to_string(*index);
        // The file counts the offset from the bottom edge; frames from the top.
        sink.add(xy.x, xy.y, size.x, size.y, orig.x, orig.y, offset.x,
                 double(orig.y) - double(offset.y) - double(size.y), name, rotated ? 90 : 0);
    }
}

double jsonNumber(const rt::Dynamic& object, std::string_view key) { return object.field(key).asNumber(0); }

} // namespace

PxAtlasFrames::PxAtlasFrames(PxGraphic* parent, const rt::Ref<PxPoint>& border)
    : PxFramesCollection(parent, PxFrameCollectionTypeRef(PxFrameCollectionType::ATLAS()), border) {}

// Returns the first atlas on the graphic whose border matches; a null border means 0, 0. The
// coordinates are copied before putWeak because the point may be given up there, and this happens
// even when there is no graphic.
PxAtlasFrames::AtlasRef PxAtlasFrames::findFrame(PxGraphic* graphic, PointArg border) {
    const double bx = border ? border->x() : 0, by = border ? border->y() : 0;
    if (border) border->putWeak();
    if (!graphic) return nullptr;
    auto list = graphic->getFramesCollections(PxFrameCollectionTypeRef(PxFrameCollectionType::ATLAS()));
    for (size_t i = 0; i < list->items.size(); ++i) {
        // Entries of another class are passed over instead of being assumed to be atlases.
        auto* atlas = dynamic_cast<PxAtlasFrames*>(list->items[i].get());
        if (atlas && atlas->hasBorder(bx, by)) return AtlasRef(atlas);
    }
    return nullptr;
}

// The description is dereferenced only inside the callback, which readAtlas runs only when told
// that one is present. The three text readers below rely on the same order.
PxAtlasFrames::AtlasRef PxAtlasFrames::fromSparrow(const rt::Dynamic& source, const Description& description) {
    return readAtlas(source, description.has_value(),
                     [&](PxAtlasFrames& atlas) { parseSparrow(atlas, descriptionText(*description)); });
}

PxAtlasFrames::AtlasRef PxAtlasFrames::fromSpriteSheetPacker(const rt::Dynamic& source,
                                                             const Description& description) {
    return readAtlas(source, description.has_value(),
                     [&](PxAtlasFrames& atlas) { parsePacker(atlas, descriptionText(*description)); });
}

PxAtlasFrames::AtlasRef PxAtlasFrames::fromTexturePackerXml(const rt::Dynamic& source,
                                                            const Description& description) {
    return readAtlas(source, description.has_value(),
                     [&](PxAtlasFrames& atlas) { parseTexturePackerXml(atlas, descriptionText(*description)); });
}

PxAtlasFrames::AtlasRef PxAtlasFrames::fromLibGdx(const rt::Dynamic& source, const Description& description) {
    return readAtlas(source, description.has_value(),
                     [&](PxAtlasFrames& atlas) { parseLibGdx(atlas, descriptionText(*description)); });
}

PxAtlasFrames::AtlasRef PxAtlasFrames::fromTexturePackerJson(const rt::Dynamic& source,
                                                             const rt::Dynamic& description) {
    return readAtlas(source, !description.isNull(), [&](PxAtlasFrames& atlas) {
        // Only a string is loaded and parsed; any other value is taken as the already parsed
        // object.
        const rt::Dynamic data =
            description.isString() ? rt::Json::parse(descriptionText(description.asString())) : description;
        const rt::Dynamic frames = data.field("frames");
        // Both layouts are accepted: an array whose entries carry their own "filename", or an
        // object whose keys are the frame names. A missing "frames" leaves the atlas empty without
        // an error, while any other kind of value throws.
        if (const rt::Array* list = frames.asArray()) {
            for (size_t i = 0; i < list->items.size(); ++i) {
                const rt::Dynamic& frame = list->items[i];
                // A frame without "filename" has no name; any other value is its text.
                const rt::Dynamic name = frame.field("filename");
                texturePackerHelper(name.isNull() ? Name() : Name(rt::fromDynamic<std::string>(name)), frame,
                                    &atlas);
            }
        } else if (const rt::Anon* byName = frames.asAnon()) {
            for (const auto& [name, frame] : byName->fields()) texturePackerHelper(name, frame, &atlas);
        } else if (!frames.isNull()) {
            throw rt::Error("TexturePacker JSON: \"frames\" is neither an array nor an object");
        }
    });
}

// Adds one frame from its JSON entry. The three nested objects must be present or an error naming
// the frame is thrown, but a number absent inside them counts as 0.
void PxAtlasFrames::texturePackerHelper(const Name& frameName, const rt::Dynamic& frameData,
                                        PxAtlasFrames* frames) {
    // The quotes tell a frame actually named null from one without a name in error messages.
    const std::string shownName = frameName ? "\"" + *frameName + "\"" : "null";
    if (!frames) throw rt::Error("TexturePacker JSON: no frame collection to add " + shownName + " to");
    auto part = [&](std::string_view key) {
        rt::Dynamic value = frameData.field(key);
        if (value.isNull())
            throw rt::Error("TexturePacker JSON: frame " + shownName + " is missing \"" + std::string(key) + "\"");
        return value;
    };
    const rt::Dynamic rotatedValue = frameData.field("rotated");
    // A number other than 0 also counts as rotated. A string does not, not even "true".
    const bool rotated = rotatedValue.isBool() ? rotatedValue.asBool()
                                               : rotatedValue.isNumber() && rotatedValue.asFloat() != 0;
    // The order of these reads decides which missing part is reported: sourceSize, then
    // spriteSourceSize, then frame.
    const rt::Dynamic sourceSize = part("sourceSize"), spriteSourceSize = part("spriteSourceSize");
    const rt::Dynamic region = part("frame");
    // The file gives the upright size: w 30 and h 50 with rotation cut a region 50 wide and 30
    // tall from the sheet. The source size and offset are passed on unswapped.
    const double w = jsonNumber(region, "w"), h = jsonNumber(region, "h");
    // A rotated region is stored h wide and w tall.
    frames->addAtlasFrame(PxRect::get(jsonNumber(region, "x"), jsonNumber(region, "y"), rotated ? h : w,
                                      rotated ? w : h),
                          PxPoint::get(jsonNumber(sourceSize, "w"), jsonNumber(sourceSize, "h")),
                          PxPoint::get(jsonNumber(spriteSourceSize, "x"), jsonNumber(spriteSourceSize, "y")),
                          frameName, rotated ? -90 : 0);
}

// Wraps the LibGDX line reader's result in an object with x and y, so malformed numbers come back
// as 0 here too.
rt::Dynamic PxAtlasFrames::getDimensions(const std::string& line) {
    const Pair pair = dimensions(line);
    return rt::newAnon({{"x", rt::Dynamic(pair.x)}, {"y", rt::Dynamic(pair.y)}});
}

// Borders add up: an atlas with border 1, 1 given an extra 2, 2 yields one with 3, 3. An atlas
// with that total already on the same graphic is returned instead of a second copy, and a null
// extra gives null.
rt::Ref<PxFramesCollection> PxAtlasFrames::addBorder(PointArg extra) {
    if (!extra) return nullptr;
    // Read before putWeak, after which the caller's point must not be used.
    const double ex = extra->x(), ey = extra->y();
    extra->putWeak();
    const double bx = border ? border->x() : 0, by = border ? border->y() : 0;
    rt::Ref<PxPoint> total = PxPoint::get(bx + ex, by + ey);
    if (AtlasRef found = findFrame(get_parent(), total)) {
        total->put();
        return found;
    }
    auto atlas = rt::make<PxAtlasFrames>(get_parent(), total);
    // This collection's frames already carry its own border: each copy
    // shrinks by the extra border only.
    pushBorderedFrames(*atlas, ex, ey);
    return atlas;
}

namespace {
using A = PxAtlasFrames;
}

PX_REGISTER(PxAtlasFrames, "pixie.graphics.frames.PxAtlasFrames") {
    const rt::Dynamic dNull;
    // A call that leaves out the border passes null, which findFrame treats as 0, 0.
    r.staticMethod("findFrame", &A::findFrame, {dNull});
    r.staticMethod("fromSparrow", &A::fromSparrow);
    r.staticMethod("fromSpriteSheetPacker", &A::fromSpriteSheetPacker);
    r.staticMethod("fromTexturePackerJson", &A::fromTexturePackerJson);
    r.staticMethod("fromTexturePackerXml", &A::fromTexturePackerXml);
    r.staticMethod("fromLibGdx", &A::fromLibGdx);
    r.staticMethod("texturePackerHelper", &A::texturePackerHelper);
    r.staticMethod("getDimensions", &A::getDimensions);
    r.method("addBorder", &A::addBorder);
    // Both arguments may be left out and are then null.
    r.constructor<PxGraphic*, rt::Ref<PxPoint>>({dNull, dNull});
}
