#pragma once
// A list entry of the widget kit: the id (`name`) and the shown text.
#include "runtime/Reflect.h"

#include <string>

class StrNameLabel : public rt::Object {
    PX_CLASS(StrNameLabel, rt::Object)
public:
    explicit StrNameLabel(std::string name = "", std::string label = "")
        : name(std::move(name)), label(std::move(label)) {}

    std::string name;
    std::string label;
};
