#include "runtime/Num.h"

#include "runtime/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rt {

int32_t toInt(double value) noexcept {
    if (std::isnan(value)) return INT32_MIN;
    // Outside the 64-bit range the truncation has no meaningful low bits.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return INT32_MIN;
    int64_t wide = static_cast<int64_t>(value); // truncates toward zero
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

int32_t imod(int32_t a, int32_t b) {
    if (b == 0) throw ModByZeroError();
    if (b == -1) return 0; // INT32_MIN % -1 overflows in C++
    return a % b;
}

double fmod(double a, double b) noexcept { return std::fmod(a, b); }

double roundHalfUp(double x) noexcept { return std::floor(x + 0.5); }

double unitClamp(double x) noexcept { return std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0); }

std::string numberToString(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0"; // also -0
    // to_chars prints as "%.15g" would, without depending on the locale.
    char buf[40];
    std::to_chars_result r;
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    else
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

std::string intToString(int32_t value) { return std::to_string(value); }

namespace {
bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }
} // namespace

bool parseInt(std::string_view text, int32_t& out) noexcept {
    size_t i = 0, n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    uint32_t value = 0; // wraps like a 32-bit integer would
    size_t digits = 0;
    for (; i < n; ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
        ++digits;
    }
    if (digits == 0) return false;
    if (negative) value = 0u - value;
    out = static_cast<int32_t>(value);
    return true;
}

double parseFloat(std::string_view text) noexcept {
    size_t i = 0, n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    // Accept only a decimal literal prefix: sign, digits, point, digits, exponent.
    size_t start = i;
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    size_t mantStart = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    size_t intDigits = i - mantStart;
    size_t fracDigits = 0;
    if (i < n && text[i] == '.') {
        size_t j = i + 1;
        while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
        fracDigits = j - i - 1;
        if (intDigits + fracDigits > 0) i = j;
    }
    if (intDigits + fracDigits == 0) return std::nan("");
    const size_t mantEnd = i;
    int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExp = false;
        if (j < n && (text[j] == '-' || text[j] == '+')) negativeExp = text[j++] == '-';
        size_t expStart = j;
        for (; j < n && text[j] >= '0' && text[j] <= '9'; ++j)
            if (exponent < 1000000) exponent = exponent * 10 + (text[j] - '0'); // far beyond any double already
        if (j > expStart) {
            i = j;
            if (negativeExp) exponent = -exponent;
        } else {
            exponent = 0;
        }
    }
    const bool negative = text[start] == '-';
    // from_chars is locale-independent but takes no leading '+'.
    if (text[start] == '+') ++start;
    double out = 0;
    if (std::from_chars(text.data() + start, text.data() + i, out, std::chars_format::general).ec == std::errc{})
        return out;
    // Out of range, and the literal is not zero (zero always fits). Its
    // decimal order tells the two cases apart: at or above 1 it overflowed
    // to infinity, below 1 it underflowed to zero, each keeping the sign.
    int64_t order = 0;
    size_t k = mantStart;
    while (k < mantEnd && (text[k] == '0' || text[k] == '.')) ++k;
    if (k < mantStart + intDigits) order = static_cast<int64_t>(mantStart + intDigits - k) - 1;
    else order = -static_cast<int64_t>(k - (mantStart + intDigits)); // k - point position: 1 for ".1"
    order += exponent;
    if (order >= 0) return negative ? -HUGE_VAL : HUGE_VAL;
    return negative ? -0.0 : 0.0;
}

} // namespace rt
