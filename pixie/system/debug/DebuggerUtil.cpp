/*
 * Gives text fields the debugger's common look. createTextField makes a new field and hands it to
 * initTextField, which does all the styling, so a change there reaches both.
 */
#include "pixie/system/debug/DebuggerUtil.h"

#include "pixie/system/PxAssets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/text/TextField.h"

rt::Ref<platform::TextField> DebuggerUtil::createTextField(double x, double y, uint32_t color, double size) {
    return initTextField(rt::make<platform::TextField>(), x, y, color, size);
}

rt::Ref<platform::TextField> DebuggerUtil::initTextField(const rt::Ref<platform::TextField>& field, double x,
                                                         double y, uint32_t color, double size) {
    // A null field is handed back as it is, so callers get null rather than a crash.
    if (!field) return field;
    field->setX(x);
    field->setY(y);
    field->multiline = false;
    field->setWordWrap(false);
    field->embedFonts = true;
    field->selectable = false;
    // The colour is split: 0x80FF0000 gives the format 0xFF0000 and the field an alpha of 128 /
    // 255, about 0.5.
    field->setDefaultTextFormat(platform::TextFormat(std::string(PxAssets::FONT_DEBUGGER), size, color & 0xFFFFFF));
    field->setAlpha((color >> 24) / 255.0);
    field->setAutoSize(platform::TextFieldAutoSize::LEFT);
    return field;
}

PX_REGISTER(DebuggerUtil, "pixie.system.debug.DebuggerUtil") {
    // As 32 bits, -1 is 0xFFFFFFFF, the header's default: opaque white.
    r.staticMethod("createTextField", &DebuggerUtil::createTextField,
                   {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(-1), rt::Dynamic(12)});
    r.staticMethod("initTextField", &DebuggerUtil::initTextField,
                   {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(-1), rt::Dynamic(12)});
    r.staticMethod("fixSize", &DebuggerUtil::fixSize);
}
