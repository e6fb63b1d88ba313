#pragma once
// Static text helpers: time, money, byte-count and tick formats; the debug
// text every engine object prints ("(label: value | label: value)"); class,
// enumeration and package names; a small rich-text wrapper; URL host and
// domain; CSV export of number grids and bitmaps; number lists from text;
// case conversions. Scripts call them by name, so the names are part of the
// scripting interface.
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
}

class PxStringUtil : public rt::Object {
    PX_CLASS(PxStringUtil, rt::Object)
public:
    using OptText = std::optional<std::string>;

    // abs(end - start) / 1000 followed by "s" ("1.5s").
    static std::string formatTicks(int32_t startTicks, int32_t endTicks);
    // "m:ss", with hundredths "m:ss.hh"; whole parts truncate toward zero.
    static std::string formatTime(double seconds, bool showMS = false);
    // The elements' texts joined by ", "; "" for an empty list or a non-list.
    static std::string formatArray(const rt::Dynamic& array);
    // The keys joined by ", " (the values are not printed).
    static std::string formatStringMap(const rt::Dynamic& map);
    // Groups of three with "," and "." for cents (English style), or the
    // other way round; cents are floored.
    static std::string formatMoney(double amount, bool showDecimals = true, bool englishStyle = true);
    // "1.5kB": rounded to precision decimals, units up to PB.
    static std::string formatBytes(double bytes, int32_t precision = 2);

    static std::string insert(const std::string& text, int32_t position, const std::string& insertion);
    static std::string remove(const std::string& text, const std::string& part);
    static bool contains(const std::string& text, const std::string& part);
    static std::string filterDigits(const std::string& input);
    static std::string htmlFormat(const std::string& text, int32_t size = 12, const OptText& color = "FFFFFF",
                                  bool bold = false, bool italic = false, bool underlined = false);

    // The registered dotted name of an object's class or of a class value
    // ("pixie.PxSprite"; simple: "PxSprite"); null for anything else.
    static OptText getClassName(const rt::Dynamic& objectOrClass, bool simple = false);
    // Both names equal, or both null; simple by default, unlike the others.
    static bool sameClassName(const rt::Dynamic& first, const rt::Dynamic& second, bool simple = true);
    // The enumeration's dotted name of an enum value; null otherwise.
    static OptText getEnumName(const rt::Dynamic& enumValue, bool simple = false);
    // "::" becomes "."; simple keeps the part after the last ".".
    static OptText formatPackage(const OptText& name, bool simple = false);

    // The host of a URL, decoded and lower-cased; "" when there is none.
    static std::string getHost(const std::string& url);
    // The last two labels of the host; "" for localhost and plain addresses.
    static std::string getDomain(const std::string& url);

    // "(" + "label: value" pairs joined by " | " + ")", numbers rounded to
    // PxG.debugger.precision decimals. Takes an array of LabelValuePair and
    // gives every pair back to its pool: callers build them with weak and
    // must not use them afterwards.
    static std::string getDebugString(const rt::Ref<rt::Array>& labelValuePairs);

    // Rows joined by "\n", cells by ", ". Invert swaps 0 and 1 cells.
    static std::string arrayToCSV(const rt::Ref<rt::Array>& data, int32_t width, bool invert = false);
    // One cell per pixel (scale × scale cells per pixel): the pixel's index
    // in the colour map (-1 when absent; the map's entries lose their alpha
    // byte in place), or without a map 1 for black and 0 for other colours
    // (swapped with invert). Throws when the scaled grid would exceed
    // 16384 pixels a side.
    static std::string bitmapToCSV(platform::BitmapData* bitmap, bool invert = false, int32_t scale = 1,
                                   const rt::Ref<rt::Array>& colorMap = nullptr);
    // An asset id, or a class whose new instance has a bitmapData field;
    // "" when no bitmap is found.
    static std::string imageToCSV(const rt::Dynamic& image, bool invert = false, int32_t scale = 1,
                                  const rt::Ref<rt::Array>& colorMap = nullptr);

    // Split at ","; each piece read as an integer ("12ab" is 12, hex after
    // 0x), 0 for a piece without a number. Null for null or "".
    static rt::Ref<rt::Array> toIntArray(const OptText& data);
    // Likewise as floats, NaN for a piece without a number.
    static rt::Ref<rt::Array> toFloatArray(const OptText& data);
    static bool isNullOrEmpty(const OptText& text) { return !text || text->empty(); }
    // Sorts in place ignoring ASCII case and returns the same array.
    static rt::Ref<rt::Array> sortAlphabetically(const rt::Ref<rt::Array>& list);
    // Every word capitalised but the small words after the first; Roman
    // numerals upper-cased whole.
    static std::string toTitleCase(const std::string& text);
    static std::string toUnderscoreCase(const std::string& text);

private:
    PxStringUtil() = default;
};
