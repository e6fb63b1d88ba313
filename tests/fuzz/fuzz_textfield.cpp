// Scripts and mods set any text, width and format range on text fields:
// layout, queries and drawing must stay inside the text and the bitmap,
// and bad ranges end in an rt::Error, never a crash or a hang.
//
// Input: 4 control bytes (width, flags, size, range count), then per range
// 4 bytes (begin, end, size, style), then the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bitmap/BitmapData.h"
#include "platform/text/EngineFonts.h"
#include "platform/text/TextField.h"
#include "runtime/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  using namespace platform;
  auto field = rt::make<TextField>();
  const uint8_t flags = data[1];
  field->setDefaultTextFormat(TextFormat((flags & 1) ? engine_fonts::kSansFamily : engine_fonts::kDefaultFamily,
                                         1 + data[2] % 40, 0xFFFFFF));
  field->setWidth(data[0] * 2);
  field->setWordWrap(flags & 2);
  field->setAutoSize((flags & 4) ? TextFieldAutoSize::LEFT : TextFieldAutoSize::NONE);
  size_t pos = 4;
  const size_t ranges = data[3] % 8;
  const size_t textStart = std::min(size, pos + ranges * 4);
  field->setText(std::string_view(reinterpret_cast<const char*>(data + textStart), size - textStart));
  for (size_t r = 0; r < ranges && pos + 4 <= size; ++r, pos += 4) {
    TextFormat f;
    f.size = data[pos + 2] % 64;
    f.bold = (data[pos + 3] & 1) != 0;
    f.italic = (data[pos + 3] & 2) != 0;
    f.align = static_cast<TextFormatAlign>((data[pos + 3] >> 2) % 6);
    f.leading = static_cast<int8_t>(data[pos + 3]) / 16;
    try {
      field->setTextFormat(f, static_cast<int8_t>(data[pos]), static_cast<int8_t>(data[pos + 1]));
    } catch (const rt::Error&) {
    }
  }
  for (int i = 0; i < field->length(); ++i) {
    field->getCharBoundaries(i);
    field->getLineIndexOfChar(i);
  }
  for (int l = 0; l < field->numLines(); ++l) field->getLineText(l);
  BitmapData bitmap(64, 32, true, 0);
  field->drawTo(bitmap, Matrix(1, 0, 0, 1, -3, -2));
  return 0;
}
