#pragma once
// A text's alignment as scripts write it ("left", "center", "right",
// "justify"), and the conversions to and from the text field's paragraph
// alignment. Unknown texts align left.
#include "platform/text/TextFormat.h"
#include "runtime/Reflect.h"

#include <optional>
#include <string>

class PxTextAlign : public rt::Object {
    PX_CLASS(PxTextAlign, rt::Object)
public:
    static inline const std::string LEFT = "left";
    static inline const std::string CENTER = "center";
    static inline const std::string RIGHT = "right";
    static inline const std::string JUSTIFY = "justify";

    static platform::TextFormatAlign toOpenFL(const std::optional<std::string>& align);
    static std::string fromOpenFL(std::optional<platform::TextFormatAlign> align);

private:
    PxTextAlign() = default;
};
