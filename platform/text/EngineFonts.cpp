/*
 * Places two font files in the program's read-only data and registers them under the resource
 * names that Font.cpp loads them by. The assembler macro marks each file's start and end with
 * global labels, C++ sees these as arrays, and Span turns each pair into the pointer and length
 * passed on for registration.
 */
#include "platform/text/EngineFonts.h"

#include "platform/assets/Resources.h"

#include <cstddef>
#include <cstdint>

// The font files are copied into the object file by the assembler; their
// paths come from CMake, which finds them where the packages install them.
#ifndef TAMBLO_FONT_PIXEL_SMALL
#error "TAMBLO_FONT_PIXEL_SMALL must name the pixel font file"
#endif
#ifndef TAMBLO_FONT_SANS
#error "TAMBLO_FONT_SANS must name the sans-serif font file"
#endif

// The end label stands before the closing zero byte, so a file of 1000 bytes measures 1000, not
// 1001. The section is pushed and popped to leave the compiler's own output where it was.
#define TAMBLO_INCBIN(sym, file)                                                  \
    __asm__(".pushsection .rodata\n"                                             \
            ".balign 16\n"                                                       \
            ".globl " #sym "_begin\n" #sym "_begin:\n"                           \
            ".incbin \"" file "\"\n"                                             \
            ".globl " #sym "_end\n" #sym "_end:\n"                               \
            ".byte 0\n"                                                          \
            ".popsection\n")

TAMBLO_INCBIN(tamblo_font_pixel_small, TAMBLO_FONT_PIXEL_SMALL);
TAMBLO_INCBIN(tamblo_font_sans, TAMBLO_FONT_SANS);

extern "C" {
// Declared as arrays because a label is itself the address of the first byte; a pointer would take
// the font's first bytes for an address. C linkage keeps the names equal to the labels.
extern const uint8_t tamblo_font_pixel_small_begin[];
extern const uint8_t tamblo_font_pixel_small_end[];
extern const uint8_t tamblo_font_sans_begin[];
extern const uint8_t tamblo_font_sans_end[];
}

namespace platform::engine_fonts {
namespace {

struct Span {
    const uint8_t* begin;
    const uint8_t* end;
    const uint8_t* data() const { return begin; }
    size_t size() const { return static_cast<size_t>(end - begin); }
};

const Span kPixelSmall{tamblo_font_pixel_small_begin, tamblo_font_pixel_small_end};
const Span kSans{tamblo_font_sans_begin, tamblo_font_sans_end};

} // namespace

PX_EMBED_RESOURCE(g_pixelSmall, kDefaultResource, kPixelSmall);
PX_EMBED_RESOURCE(g_sans, kSansResource, kSans);

} // namespace platform::engine_fonts
