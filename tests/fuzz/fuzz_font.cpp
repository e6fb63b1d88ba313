// Mods bring their own font files: any bytes must give a font or nothing,
// and a font that loads must measure, render and lay out text with glyph
// bitmaps that hold exactly their own pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bitmap/BitmapData.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  std::string error;
  rt::Ref<Font> font = Font::fromBytes(std::vector<uint8_t>(data, data + size), &error);
  if (!font) {
    if (error.empty()) std::abort();
    return 0;
  }
  (void)font->familyName();
  const double sizes[] = {1, 9.5, 40};
  const char32_t text[] = {U'A', U'V', U'T', U'o', U' ', U'\u00E9', U'\u4E00', 0, 0x10FFFF};
  for (double s : sizes) {
    const Font::Metrics m = font->metrics(s);
    // Sound metrics: nothing on the wrong side of the baseline, and a line
    // of some height.
    if (m.ascent < 0 || m.descent < 0 || m.ascent + m.descent <= 0) std::abort();
    for (int style = 0; style < 4; ++style)
      for (char32_t c : text) {
        const Glyph& g = font->glyph(c, s, style & 1, style & 2);
        if (g.bitmap.width < 0 || g.bitmap.height < 0 ||
            g.bitmap.coverage.size() != size_t(g.bitmap.width) * size_t(g.bitmap.height))
          std::abort();
      }
    for (char32_t l : text)
      for (char32_t r : text) (void)font->kerning(l, r, s);
  }

  // Laid out and drawn as a text field shows it.
  fonts::registerFont(font, "Fuzzed Font");
  auto field = rt::make<TextField>();
  field->setDefaultTextFormat(TextFormat("Fuzzed Font", 1 + size % 48, 0xFFFFFF));
  field->setWidth(120);
  field->setWordWrap(true);
  field->setText("AV To AVAVAV Too\n\xC3\xA9\xE4\xB8\x80 A");
  (void)field->textWidth();
  BitmapData bitmap(96, 48, true, 0);
  field->drawTo(bitmap, Matrix(1, 0, 0, 1, -2, -1));
  fonts::reset();
  return 0;
}
