#pragma once
// Number rules shared by the whole program, so that every module converts,
// divides and prints numbers the same way (saved files and scripts rely on it).
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Float to Int: truncates toward zero; beyond the 32-bit range the low 32
// bits of the 64-bit truncation remain; NaN (and anything beyond 64 bits)
// gives -2147483648.
int32_t toInt(double value) noexcept;

// Integer remainder keeping the dividend's sign; throws ModByZeroError.
int32_t imod(int32_t a, int32_t b);
// Float remainder (fmod).
double fmod(double a, double b) noexcept;

// "Halves up": floor(x + 0.5).
double roundHalfUp(double x) noexcept;

// A factor from 0 to 1 (alphas, volumes); NaN reads 0 so a bad value from a
// script silences or hides rather than spreading.
double unitClamp(double x) noexcept;

// A number's text form: integral values without a point, otherwise at most
// 15 significant digits as "%.15g" prints; also "NaN", "Infinity", "-Infinity".
std::string numberToString(double value);
std::string intToString(int32_t value);

// Integer parsing: leading white space, a sign, decimal or "0x" hexadecimal,
// stops at the first non-digit. Returns false when there are no digits.
bool parseInt(std::string_view text, int32_t& out) noexcept;
// The longest valid float prefix (after white space); NaN when there is none.
// Beyond the double range it gives an infinity or a zero with its sign.
double parseFloat(std::string_view text) noexcept;

} // namespace rt
