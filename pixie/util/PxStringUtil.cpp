/*
 * Turns numbers, lists, maps, names, URLs and bitmaps into text, and comma-separated text back
 * into number lists. The functions are static and share no data; the regular expressions are built
 * on first call, kept in function-local static slots and reused. Some build on others: getDomain
 * works on the result of getHost, the class and enumeration names end in formatPackage, and
 * imageToCSV finds a bitmap and passes it to bitmapToCSV. Three change what they are given:
 * getDebugString returns its pairs to their pool, bitmapToCSV masks the colour map, and
 * sortAlphabetically reorders its list. The block at the end binds the functions to their script
 * names and defaults.
 */
#include "pixie/util/PxStringUtil.h"

#include "pixie/PxG.h"
#include "pixie/math/PxMath.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxUnicodeUtil.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Callback.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Patterns compiled once, on first use (main thread only).
rt::Regex& pattern(rt::Regex*& slot, const char* source) {
    // The slot is the caller's static raw pointer. detach gives up ownership, so the compiled
    // pattern outlives this call and later calls find it again.
    if (!slot) slot = rt::make<rt::Regex>(source, "i").detach();
    return *slot;
}

// formatBytes stops dividing at index 5, so its loop bound has to change together with this table.
constexpr const char* kByteUnits[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
// Kept in lower case, because toTitleCase looks up words it has already lower-cased.
constexpr const char* kSmallWords[] = {"a",  "an", "the", "at", "by", "for", "in",  "of",
                                       "on", "to", "up",  "and", "as", "but", "or", "nor"};
constexpr int32_t kMaxCsvBitmapSide = 16384;

// Decodes "+" to a blank and "%41" to "A". A "%" without two hex digits after it is copied
// unchanged, so malformed input loses nothing.
std::string urlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            // Steps over the two digits; the loop's own increment then leaves the escape.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// A class value answers for itself and an instance answers with its class; other kinds give null,
// which the callers turn into a missing name.
const rt::ClassInfo* registeredClassOf(const rt::Dynamic& value) {
    if (const rt::ClassInfo* cls = value.asClass()) return cls;
    // Only instances of registered classes have a name to give.
    if (value.kind() == rt::Kind::Instance) return &value.asObject()->getClass();
    return nullptr;
}

} // namespace

std::string PxStringUtil::formatTicks(int32_t startTicks, int32_t endTicks) {
    // Widened before subtracting, since the difference of two int32_t values can overflow. Ticks 0
    // and 1500 give "1.5s", in either order.
    const double ticks = std::abs(static_cast<double>(endTicks) - static_cast<double>(startTicks));
    return rt::numberToString(ticks / 1000) + "s";
}

std::string PxStringUtil::formatTime(double seconds, bool showMS) {
    std::string text = rt::intToString(rt::toInt(seconds / 60)) + ":";
    const int32_t s = rt::imod(rt::toInt(seconds), 60);
    if (s < 10) text += "0";
    text += rt::intToString(s);
    if (showMS) {
        text += ".";
        const int32_t h = rt::toInt((seconds - rt::toInt(seconds)) * 100);
        if (h < 10) text += "0";
        text += rt::intToString(h);
    }
    return text;
}

std::string PxStringUtil::formatArray(const rt::Dynamic& array) {
    rt::Array* a = array.asArray();
    if (!a || a->items.empty()) return "";
    std::string text;
    for (size_t i = 0; i < a->items.size(); ++i) {
        if (i) text += ", ";
        text += a->items[i].toString();
    }
    return text;
}

std::string PxStringUtil::formatStringMap(const rt::Dynamic& map) {
    rt::Map* m = map.asMap();
    if (!m) return "";
    std::string text;
    m->forEach([&](const rt::Dynamic& key, const rt::Dynamic&) {
        text += key.toString() + ", ";
        return true;
    });
    // Each key was followed by a two-character separator, so the last one is cut here; an empty
    // map leaves nothing to cut.
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
}

// Builds the whole part from right to left, three digits at a time. 1234567.5 in English style
// yields 567, then 234, then 1, each put in front of the text so far, and ends as "1,234,567.50".
std::string PxStringUtil::formatMoney(double amount, bool showDecimals, bool englishStyle) {
    const bool negative = amount < 0;
    const double a = std::abs(amount);
    std::string text;
    if (std::isinf(a)) {
        // Dividing infinity by 1000 never reaches 0: the grouping loop
        // would never end.
        text = rt::numberToString(a);
    } else {
        double whole = std::floor(a);
        while (whole > 0) {
            // None after the first, rightmost group.
            const char* separator = text.empty() ? "" : englishStyle ? "," : ".";
            const double group = whole - std::floor(whole / 1000) * 1000;
            whole = std::floor(whole / 1000);
            std::string padding;
            // Higher groups are still to come, so this one needs all three digits: 1005 splits
            // into 5 and 1, and the 5 must become "005" to give "1,005". The leading group is not
            // padded.
            if (whole > 0) {
                if (group < 100) padding += "0";
                if (group < 10) padding += "0";
            }
            text = padding + rt::numberToString(group) + separator + text;
        }
    }
    // Amounts below 1 have a whole part of 0 and never enter the loop.
    if (text.empty()) text = "0";
    if (showDecimals) {
        // The whole part is scaled by 100 and subtracted, leaving the cents: for 2.5 that is 250 -
        // 200 = 50.
        const double cents = std::floor(a * 100) - std::floor(a) * 100;
        text += englishStyle ? "." : ",";
        if (cents < 10) text += "0";
        text += rt::numberToString(cents);
    }
    return negative ? "-" + text : text;
}

// Divides by 1024 until the value is below it: 1536 becomes 1.5 after one step and prints as
// "1.5kB". The limit of 5 keeps the index inside kByteUnits, so larger amounts stay in PB.
// Negative values skip the loop and are printed in Bytes.
std::string PxStringUtil::formatBytes(double bytes, int32_t precision) {
    int u = 0;
    while (bytes >= 1024 && u < 5) {
        bytes /= 1024;
        ++u;
    }
    return rt::numberToString(PxMath::roundDecimal(bytes, precision)) + kByteUnits[u];
}

std::string PxStringUtil::insert(const std::string& text, int32_t position, const std::string& insertion) {
    // Counted in characters, so a multi-byte character is never cut.
    position = std::max(position, 0);
    // uSub would count a negative start from the end, hence the clamp above. Position 0 makes the
    // first part empty and a position at or past the end makes the second part empty, so these
    // prepend and append.
    return PxUnicodeUtil::uSub(text, 0, position) + insertion + PxUnicodeUtil::uSub(text, position);
}

std::string PxStringUtil::remove(const std::string& text, const std::string& part) {
    // Drops every occurrence, so "banana" without "an" is "ba". An empty part returns the text as
    // it is, without a search for nothing.
    return part.empty() ? text : rt::replaceAll(text, part, "");
}

bool PxStringUtil::contains(const std::string& text, const std::string& part) { return rt::contains(text, part); }

// Signs, points and multi-byte characters fall outside the range test and are dropped: "-1.5"
// gives "15".
std::string PxStringUtil::filterDigits(const std::string& input) {
    std::string out;
    for (char c : input)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// Each option wraps what is already there, so the font tag is innermost, followed outwards by
// bold, italic and underline; prefix and suffix must grow in the same order to stay properly
// nested. The colour is given without "#", and a null one becomes white.
std::string PxStringUtil::htmlFormat(const std::string& text, int32_t size, const OptText& color, bool bold,
                                     bool italic, bool underlined) {
    std::string prefix = "<font size='" + rt::intToString(size) + "' color='#" + color.value_or("FFFFFF") + "'>";
    std::string suffix = "</font>";
    if (bold) {
        prefix = "<b>" + prefix;
        suffix += "</b>";
    }
    if (italic) {
        prefix = "<i>" + prefix;
        suffix += "</i>";
    }
    if (underlined) {
        prefix = "<u>" + prefix;
        suffix += "</u>";
    }
    return prefix + text + suffix;
}

PxStringUtil::OptText PxStringUtil::getClassName(const rt::Dynamic& objectOrClass, bool simple) {
    const rt::ClassInfo* cls = registeredClassOf(objectOrClass);
    if (!cls) return std::nullopt;
    return formatPackage(cls->name(), simple);
}

bool PxStringUtil::sameClassName(const rt::Dynamic& first, const rt::Dynamic& second, bool simple) {
    // Compares optionals, so two values without a class count as the same. With simple set,
    // classes of different packages that share their last name part are equal too.
    return getClassName(first, simple) == getClassName(second, simple);
}

PxStringUtil::OptText PxStringUtil::getEnumName(const rt::Dynamic& enumValue, bool simple) {
    rt::EnumValue* e = enumValue.asEnum();
    if (!e) return std::nullopt;
    return formatPackage(e->type->name(), simple);
}

// "pixie::util::PxTimer" becomes "pixie.util.PxTimer", or "PxTimer" when simple. The replacement
// must come first, as the search for the last part looks for a dot. A name without one is returned
// whole.
PxStringUtil::OptText PxStringUtil::formatPackage(const OptText& name, bool simple) {
    if (!name) return std::nullopt;
    std::string result = rt::replaceAll(*name, "::", ".");
    if (simple) {
        const size_t dot = result.rfind('.');
        if (dot != std::string::npos) result = result.substr(dot + 1);
    }
    return result;
}

std::string PxStringUtil::getHost(const std::string& url) {
    static rt::Regex* hostPattern = nullptr;
    // Skips an optional scheme and an optional user part ending in "@", then captures the host:
    // three or more characters, or an address in square brackets. A port may follow and stays
    // outside the group.
    rt::Regex& re = pattern(hostPattern, "^(?:[a-z][a-z0-9+\\-.]*://)?(?:[a-z0-9\\-._~%!$&'()*+,;=]+@)?"
                                         "([a-z0-9\\-._~%]{3,}|\\[[a-f0-9:.]+\\])?(?::[0-9]+)?");
    // All parts of the pattern are optional, so a match alone does not prove there is a host; the
    // group has to be tested as well. Lower-casing comes after decoding, so letters written as
    // escapes are lowered too.
    if (re.match(url) && re.groupMatched(1)) return rt::toLower(urlDecode(re.matched(1)));
    return "";
}

std::string PxStringUtil::getDomain(const std::string& url) {
    static rt::Regex* plainPattern = nullptr;
    static rt::Regex* domainPattern = nullptr;
    const std::string host = getHost(url);
    rt::Regex& plain = pattern(plainPattern, "^(localhost|[0-9.]+|\\[[a-f0-9:.]+\\])$");
    // Needs at least one dot, so a single-label host, like an empty one, gives "". A host a.b.c
    // gives "b.c".
    rt::Regex& domain = pattern(domainPattern, "^(?:[a-z0-9\\-]+\\.)*([a-z0-9\\-]+\\.[a-z0-9\\-]+)$");
    if (!plain.match(host) && domain.match(host)) return rt::toLower(domain.matched(1));
    return "";
}

std::string PxStringUtil::getDebugString(const rt::Ref<rt::Array>& labelValuePairs) {
    // Three decimals are used while no debugger exists.
    const int32_t precision = PxG::debugger ? PxG::debugger->precision : 3;
    std::string text = "(";
    if (labelValuePairs) {
        for (const rt::Dynamic& item : labelValuePairs->items) {
            // Items of another type are skipped. The reference keeps the pair alive while it is
            // being read.
            rt::Ref<LabelValuePair> pair(item.as<LabelValuePair>());
            if (!pair) continue;
            text += pair->label.toString() + ": ";
            const rt::Dynamic& value = pair->value;
            if (value.isNumber()) text += rt::numberToString(PxMath::roundDecimal(value.asFloat(), precision));
            else text += value.toString();
            text += " | ";
            // Must stay last: value refers into the pair, which may be reused once it is back in
            // the pool.
            pair->put();
        }
    }
    // Cutting the last separator and trimming also drops blanks a value's
    // text ends with.
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    // For one pair the cut leaves "(x: 1 " with the blank that stood before the bar; trim removes
    // it before the bracket closes.
    return rt::trim(text) + ")";
}

std::string PxStringUtil::arrayToCSV(const rt::Ref<rt::Array>& data, int32_t width, bool invert) {
    if (!data || width <= 0) return "";
    // Integer division drops an incomplete last row: 7 cells at width 3 print as two rows, without
    // the seventh.
    const int32_t height = data->length() / width;
    std::string csv;
    for (int32_t row = 0; row < height; ++row) {
        if (row) csv += "\n";
        for (int32_t column = 0; column < width; ++column) {
            if (column) csv += ", ";
            // The index is computed as size_t, so it cannot overflow int32_t. The cell is a local
            // value, so inverting it leaves the caller's array as it was.
            rt::Dynamic cell = data->items[static_cast<size_t>(row) * width + column];
            if (invert && cell.isNumber()) {
                // The else matters: a 0 just turned into 1 must not be turned back. Numbers other
                // than 0 and 1 pass unchanged.
                if (cell.asFloat() == 0) cell = rt::Dynamic(1);
                else if (cell.asFloat() == 1) cell = rt::Dynamic(0);
            }
            csv += cell.toString();
        }
    }
    return csv;
}

std::string PxStringUtil::bitmapToCSV(platform::BitmapData* bitmap, bool invert, int32_t scale,
                                      const rt::Ref<rt::Array>& colorMap) {
    if (!bitmap) return "";
    // Also keeps the divisions by scale below from dividing by zero.
    scale = std::max(scale, 1);
    // Script input decides the grid size: refuse what no bitmap could hold
    // instead of building a text of billions of cells.
    if (static_cast<int64_t>(bitmap->width()) * scale > kMaxCsvBitmapSide ||
        static_cast<int64_t>(bitmap->height()) * scale > kMaxCsvBitmapSide)
        throw rt::Error("bitmapToCSV: the scaled bitmap is larger than " + rt::intToString(kMaxCsvBitmapSide) +
                        " pixels a side");
    // Pixels are compared as 24-bit colours, so 0xFFFF0000 must become 0xFF0000 to match. This
    // runs after the size check, so a refused call leaves the caller's map untouched.
    if (colorMap)
        for (rt::Dynamic& entry : colorMap->items) entry = rt::Dynamic(static_cast<int32_t>(entry.asInt() & 0xFFFFFF));

    // The check above bounds both products by kMaxCsvBitmapSide, so they fit int32_t.
    const int32_t width = bitmap->width() * scale;
    const int32_t height = bitmap->height() * scale;
    std::string csv;
    for (int32_t y = 0; y < height; ++y) {
        if (y) csv += "\n";
        for (int32_t x = 0; x < width; ++x) {
            if (x) csv += ", ";
            // Every source pixel fills a scale × scale square.
            const int32_t rgb = static_cast<int32_t>(bitmap->getPixel(x / scale, y / scale));
            int32_t cell;
            if (colorMap) {
                // The first matching entry wins, so a colour listed twice gives its lower index.
                // The invert flag has no effect when a map is given.
                cell = -1;
                for (size_t i = 0; i < colorMap->items.size(); ++i)
                    if (colorMap->items[i].asInt() == rgb) {
                        cell = static_cast<int32_t>(i);
                        break;
                    }
            } else {
                const bool black = rgb == 0;
                cell = invert ? (black ? 0 : 1) : (black ? 1 : 0);
            }
            csv += rt::intToString(cell);
        }
    }
    return csv;
}

std::string PxStringUtil::imageToCSV(const rt::Dynamic& image, bool invert, int32_t scale,
                                     const rt::Ref<rt::Array>& colorMap) {
    // Holds its own reference, because the instance created below is released at the end of its if
    // statement while the bitmap is still needed.
    rt::Ref<rt::Object> found;
    if (image.isString()) {
        found = platform::assets::getBitmap(image.asString());
    } else if (const rt::ClassInfo* cls = image.asClass()) {
        if (rt::Ref<rt::Object> instance = cls->create())
            found = rt::Ref<rt::Object>(rt::getField(instance.get(), "bitmapData").asObject());
    }
    // The cast gives null both when nothing was found and when the object is not a bitmap, so both
    // cases return "".
    auto* bitmap = dynamic_cast<platform::BitmapData*>(found.get());
    return bitmap ? bitmapToCSV(bitmap, invert, scale, colorMap) : "";
}

rt::Ref<rt::Array> PxStringUtil::toIntArray(const OptText& data) {
    if (isNullOrEmpty(data)) return nullptr;
    auto result = rt::make<rt::Array>();
    for (const std::string& piece : rt::split(*data, ",")) {
        int32_t value = 0;
        // An unreadable piece still takes its place in the list, keeping later positions right:
        // "3,x,7" gives 3, 0, 7.
        if (!rt::parseInt(piece, value)) value = 0;
        result->push(rt::Dynamic(value));
    }
    return result;
}

rt::Ref<rt::Array> PxStringUtil::toFloatArray(const OptText& data) {
    if (isNullOrEmpty(data)) return nullptr;
    auto result = rt::make<rt::Array>();
    for (const std::string& piece : rt::split(*data, ",")) result->push(rt::Dynamic(rt::parseFloat(piece)));
    return result;
}

rt::Ref<rt::Array> PxStringUtil::sortAlphabetically(const rt::Ref<rt::Array>& list) {
    if (!list) return list;
    // Being stable, the sort keeps entries that differ just in case in their given order: "b",
    // "A", "a" becomes "A", "a", "b". The order is by bytes, not by the rules of a language.
    rt::stableSort(list->items, [](const rt::Dynamic& a, const rt::Dynamic& b) {
        const std::string la = rt::toLower(a.toString()), lb = rt::toLower(b.toString());
        return la < lb ? -1 : la > lb ? 1 : 0;
    });
    return list;
}

// Lower-cases everything first, then raises words one by one: "the fall of rome iv" becomes "The
// Fall of Rome IV". Numerals are tested before small words.
std::string PxStringUtil::toTitleCase(const std::string& text) {
    static rt::Regex* romanPattern = nullptr;
    // The lookahead demands at least one numeral letter; without it an empty word would match,
    // since each later part may be empty. The helper's "i" flag lets the lower-cased words match.
    rt::Regex& roman = pattern(romanPattern, "^(?=[MDCLXVI])M*(C[MD]|D?C*)(X[CL]|L?X*)(I[XV]|V?I*)$");
    std::vector<std::string> words = rt::split(rt::toLower(text), " ");
    for (size_t i = 0; i < words.size(); ++i) {
        std::string& word = words[i];
        if (roman.match(word)) {
            word = rt::toUpper(word);
        } else if (!word.empty() &&
                   (i == 0 || std::find(std::begin(kSmallWords), std::end(kSmallWords), word) == std::end(kSmallWords))) {
            // The cast to unsigned char is required: toupper is undefined for negative values,
            // which bytes of multi-byte characters can be.
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        }
    }
    return rt::join(words, " ");
}

std::string PxStringUtil::toUnderscoreCase(const std::string& text) {
    static rt::Regex* separators = nullptr;
    // Compiled here because pattern() passes "i", whereas this one needs "g" to replace every run.
    if (!separators) separators = rt::make<rt::Regex>("[^a-z0-9]+", "g").detach();
    // Lower-casing must come first, as the pattern treats capitals as separators. A run of
    // separators becomes one underscore: "Hello, World 2" gives "hello_world_2", while "fooBar" is
    // not split and gives "foobar".
    return separators->replace(rt::toLower(text), "_");
}

// The lists hold defaults for the trailing parameters and repeat those in the class declaration;
// change both together, or scripts and C++ callers will get different results.
PX_REGISTER(PxStringUtil, "pixie.util.PxStringUtil") {
    using S = PxStringUtil;
    rt::Dynamic none;
    rt::Dynamic no(false);
    r.staticMethod("formatTicks", &S::formatTicks);
    r.staticMethod("formatTime", &S::formatTime, {no});
    r.staticMethod("formatArray", &S::formatArray);
    r.staticMethod("formatStringMap", &S::formatStringMap);
    r.staticMethod("formatMoney", &S::formatMoney, {rt::Dynamic(true), rt::Dynamic(true)});
    r.staticMethod("formatBytes", &S::formatBytes, {rt::Dynamic(2)});
    r.staticMethod("insert", &S::insert);
    r.staticMethod("remove", &S::remove);
    r.staticMethod("contains", &S::contains);
    r.staticMethod("filterDigits", &S::filterDigits);
    r.staticMethod("htmlFormat", &S::htmlFormat, {rt::Dynamic(12), rt::Dynamic("FFFFFF"), no, no, no});
    r.staticMethod("getClassName", &S::getClassName, {no});
    r.staticMethod("sameClassName", &S::sameClassName, {rt::Dynamic(true)});
    r.staticMethod("getEnumName", &S::getEnumName, {no});
    r.staticMethod("formatPackage", &S::formatPackage, {no});
    r.staticMethod("getHost", &S::getHost);
    r.staticMethod("getDomain", &S::getDomain);
    r.staticMethod("getDebugString", &S::getDebugString);
    r.staticMethod("arrayToCSV", &S::arrayToCSV, {no});
    r.staticMethod("bitmapToCSV", &S::bitmapToCSV, {no, rt::Dynamic(1), none});
    r.staticMethod("imageToCSV", &S::imageToCSV, {no, rt::Dynamic(1), none});
    r.staticMethod("toIntArray", &S::toIntArray);
    r.staticMethod("toFloatArray", &S::toFloatArray);
    r.staticMethod("isNullOrEmpty", &S::isNullOrEmpty);
    r.staticMethod("sortAlphabetically", &S::sortAlphabetically);
    r.staticMethod("toTitleCase", &S::toTitleCase);
    r.staticMethod("toUnderscoreCase", &S::toUnderscoreCase);
}
