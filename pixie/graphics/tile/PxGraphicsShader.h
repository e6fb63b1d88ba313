#pragma once
// The engine's base shader: every quad batch draws through it, and every
// game and mod shader derives from it. Its attribute and uniform names and
// the sampling function pixie_texture2D are what those shaders are written
// against, so they never change.
//
// A quad batch feeds one value of `alpha` and, for coloured batches, one
// group of four of `colorMultiplier` and `colorOffset` (offsets in 0..255
// units) per quad, handed to the canvas beside the fill and given to all
// four corners; `hasTransform` and `hasColorTransform` switch that work on.
// Values written on the parameters themselves still reach quads drawn
// through the canvas directly, one per corner.
//
// A derived shader's "#pragma header" gives it the engine's fragment
// declarations and pixie_texture2D, "#pragma body" the engine's main work.
#include "platform/display/Shader.h"
#include "runtime/Reflect.h"

#include <string>

class PxGraphicsShader : public platform::Shader {
    PX_CLASS(PxGraphicsShader, platform::Shader)
public:
    // Empty texts mean the engine's programs: a subclass passes its own to
    // keep them.
    explicit PxGraphicsShader(std::string fragmentSource = {}, std::string vertexSource = {});
    // A shader of texts already recorded (see textsOf): a subclass
    // keeps the record of its stock program and makes thousands from it.
    explicit PxGraphicsShader(std::shared_ptr<const platform::ShaderProgramTexts> texts);

    static const char* const vertexHeader;
    static const char* const vertexBody;
    static const char* const fragmentHeader;
    static const char* const fragmentBody;
    // The complete programs (no pragmas).
    static const std::string& vertexSource();
    static const std::string& fragmentSource();
    // The record of these programs with the engine's pragma texts; with
    // another fragment source, that source's record.
    static std::shared_ptr<const platform::ShaderProgramTexts> textsOf(std::string_view fragment = {},
                                                                       std::string_view vertex = {});

    // The parameters by name, as the programs declare them (null when a
    // subclass's own programs leave one out). Bound again by
    // bindParameters() after the program texts change; a subclass with
    // parameter fields of its own binds them in its override.
    rt::Ref<platform::ShaderParameter<double>> alpha;
    rt::Ref<platform::ShaderParameter<double>> colorMultiplier;
    rt::Ref<platform::ShaderParameter<double>> colorOffset;
    rt::Ref<platform::ShaderParameter<bool>> hasColorTransform;
    rt::Ref<platform::ShaderParameter<bool>> hasTransform;
    rt::Ref<platform::ShaderInput> bitmap;

    virtual void bindParameters();
    // Whether quads drawn through other would come out as through this
    // shader, so a camera may batch them together. By default only the
    // shader itself does; a subclass that knows its program and values can
    // say more.
    virtual bool drawsLike(const PxGraphicsShader& other) const { return this == &other; }

    std::string get_glFragmentSource() const { return glFragmentSource(); }
    std::string set_glFragmentSource(const std::string& source);
    std::string get_glVertexSource() const { return glVertexSource(); }
    std::string set_glVertexSource(const std::string& source);
};
