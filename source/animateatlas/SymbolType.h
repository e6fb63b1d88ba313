#pragma once
// The kinds of symbol instance an animation-tool timeline names: a graphic
// follows its parent's timeline, a movie clip or button keeps its own frame.
#include "runtime/Reflect.h"

#include <string>

class SymbolType : public rt::Object {
    PX_CLASS(SymbolType, rt::Object)
public:
    static std::string GRAPHIC;
    static std::string MOVIE_CLIP;
    static std::string BUTTON;

    static bool isValid(const std::string& value);

private:
    SymbolType() = default;
};
