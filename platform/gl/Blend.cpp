/*
 * Maps a blend mode to GL blend state, setting both equation and factors on every call so that
 * nothing carries over from the previous draw.
 */
#include "platform/gl/Blend.h"

#include "platform/gl/GlApi.h"

namespace platform::gl {

void applyBlend(BlendMode mode) {
    glBlendEquation(GL_FUNC_ADD);
    switch (mode) {
    case BlendMode::ADD: glBlendFunc(GL_ONE, GL_ONE); break;
    case BlendMode::MULTIPLY: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::SCREEN: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    // Reverse subtract takes the source from the destination: 0.75 in the target less 0.25 drawn
    // leaves 0.5.
    case BlendMode::SUBTRACT:
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BlendMode::LIGHTEN:
        // GL_MAX and GL_MIN ignore the factors.
        glBlendEquation(GL_MAX);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BlendMode::DARKEN:
        glBlendEquation(GL_MIN);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BlendMode::ERASE: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::ALPHA: glBlendFunc(GL_ZERO, GL_SRC_ALPHA); break;
    case BlendMode::INVERT: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR); break;
    // Modes without a case draw as premultiplied source-over.
    default: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

} // namespace platform::gl
