#pragma once
// A screen post-processing pass. The engine never creates one (PxG's
// addPostProcess does nothing); the class is there for scripts that name it.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <string>

class PostProcess : public rt::Object {
    PX_CLASS(PostProcess, rt::Object)
public:
    void setUniform(const std::string& uniform, const rt::Dynamic& value) {}
};
