#pragma once
// How a symbol instance's frame moves past the end of its timeline: wraps
// round, stops on the last frame, or stays on its first frame.
#include "runtime/Reflect.h"

#include <string>

class LoopMode : public rt::Object {
    PX_CLASS(LoopMode, rt::Object)
public:
    static std::string LOOP;
    static std::string PLAY_ONCE;
    static std::string SINGLE_FRAME;

    static bool isValid(const std::string& value);

private:
    LoopMode() = default;
};
