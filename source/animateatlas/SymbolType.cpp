/*
 * Keeps the symbol type names as strings open to scripts, with a check of a value against them.
 */
#include "source/animateatlas/SymbolType.h"

std::string SymbolType::GRAPHIC = "graphic";
std::string SymbolType::MOVIE_CLIP = "movieclip";
std::string SymbolType::BUTTON = "button";

// Compares whole strings, case included, so "movieclip" passes and "MovieClip" does not.
bool SymbolType::isValid(const std::string& value) {
    return value == GRAPHIC || value == MOVIE_CLIP || value == BUTTON;
}

PX_REGISTER(SymbolType, "animateatlas.SymbolType") {
    r.staticOnly();
    r.staticField("GRAPHIC", &SymbolType::GRAPHIC);
    r.staticField("MOVIE_CLIP", &SymbolType::MOVIE_CLIP);
    r.staticField("BUTTON", &SymbolType::BUTTON);
    r.staticMethod("isValid", &SymbolType::isValid);
}
