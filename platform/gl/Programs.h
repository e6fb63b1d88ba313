#pragma once
// Linked GL programs of the renderer: the solid-colour program it fills
// rectangles with, the default shader's, and one per distinct shader source
// (shared between shader objects with the same expanded sources).
#include "platform/display/Shader.h"
#include "platform/gl/GlApi.h"
#include "runtime/Object.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gl {

struct Program {
    GLuint id = 0;
    GLint aPosition = -1, aTexCoord = -1, aAlpha = -1, aColorMul = -1, aColorOff = -1, aColor = -1;
    GLint uMatrix = -1, uHasCT = -1, uTexSize = -1;
    struct Param {
        GLint loc = -1;
        bool attribute = false;
        bool internal = false;
        int comps = 1;
        ShaderParameterType type = ShaderParameterType::FLOAT;
    };
    std::vector<Param> params; // by shader parameter index
    std::vector<GLint> inputLocs; // by shader input index
    int bitmapInput = -1;
    // Shaders using it, and the expanded sources it was linked from.
    int users = 0;
    std::string sourceKey;
};

class ProgramCache {
public:
    // Links the solid program and the default shader's; throws rt::Error
    // when the context cannot compile them. beforeDrop runs before a
    // program a pending batch may still use is deleted.
    void init(uint64_t context, std::function<void()> beforeDrop);
    // Deletes every program (the context is still current).
    void destroyAll();

    // The shader's program for this context, linked when its sources
    // changed; null when it does not build (traced once).
    const Program* program(const Shader& sh) {
        // Every draw asks: the common answer stays inline.
        const auto& slot = sh.programSlot;
        if (slot.context == context_ && slot.version == sh.sourceVersion()) {
            if (slot.failed) return nullptr;
            auto it = programs_.find(slot.program);
            if (it != programs_.end()) return &it->second;
        }
        return build(sh);
    }
    // One shader stops using a program; the last one deletes it.
    void dropProgram(GLuint id);

    const Program& solid() const { return solid_; }
    const rt::Ref<Shader>& defaultShader() const { return defaultShader_; }

private:
    const Program* build(const Shader& sh);

    uint64_t context_ = 0;
    std::function<void()> beforeDrop_;
    rt::Ref<Shader> defaultShader_;
    Program solid_;
    std::unordered_map<GLuint, Program> programs_;
    // Shaders with the same expanded sources (every note's colour shift,
    // say) share one linked program: linking is slow, and a program per
    // shader object would stall the first frame of each new one.
    std::unordered_map<std::string, GLuint> programBySource_;
};

} // namespace platform::gl
