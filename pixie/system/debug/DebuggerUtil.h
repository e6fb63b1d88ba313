#pragma once
// The text fields every debugger panel uses: one font (PxAssets.FONT_DEBUGGER),
// one look. The colour's top byte becomes the field's alpha.
#include "runtime/Reflect.h"

#include <cstdint>

namespace platform {
class BitmapData;
class TextField;
} // namespace platform

class DebuggerUtil : public rt::Object {
    PX_CLASS(DebuggerUtil, rt::Object)
public:
    static rt::Ref<platform::TextField> createTextField(double x = 0, double y = 0, uint32_t color = 0xFFFFFFFF,
                                                        double size = 12);
    // Prepares the given field as createTextField does and answers it.
    static rt::Ref<platform::TextField> initTextField(const rt::Ref<platform::TextField>& field, double x = 0,
                                                      double y = 0, uint32_t color = 0xFFFFFFFF, double size = 12);
    static rt::Ref<platform::BitmapData> fixSize(const rt::Ref<platform::BitmapData>& bitmapData) {
        return bitmapData;
    }
};
