#include "pixie/graphics/tile/PxGraphicsShader.h"

// The names without the openfl_ prefix are the batch's own inputs. bindParameters() looks them up
// by the same spelling, so a name changed here has to change there and in the fragment header,
// which declares hasColorTransform too.
const char* const PxGraphicsShader::vertexHeader =
    "attribute float openfl_Alpha;\n"
    "attribute vec4 openfl_ColorMultiplier;\n"
    "attribute vec4 openfl_ColorOffset;\n"
    "attribute vec4 openfl_Position;\n"
    "attribute vec2 openfl_TextureCoord;\n"
    "\n"
    "varying float openfl_Alphav;\n"
    "varying vec4 openfl_ColorMultiplierv;\n"
    "varying vec4 openfl_ColorOffsetv;\n"
    "varying vec2 openfl_TextureCoordv;\n"
    "\n"
    "uniform mat4 openfl_Matrix;\n"
    "uniform bool openfl_HasColorTransform;\n"
    "uniform vec2 openfl_TextureSize;\n"
    "\n"
    "attribute float alpha;\n"
    "attribute vec4 colorMultiplier;\n"
    "attribute vec4 colorOffset;\n"
    "uniform bool hasColorTransform;\n";

// The display kit's standard work first, then the batch's own alpha and
// colour transform replace what the kit passed on.
const char* const PxGraphicsShader::vertexBody =
    "\topenfl_Alphav = openfl_Alpha;\n"
    "\topenfl_TextureCoordv = openfl_TextureCoord;\n"
    "\n"
    "\tif (openfl_HasColorTransform) {\n"
    "\t\topenfl_ColorMultiplierv = openfl_ColorMultiplier;\n"
    "\t\topenfl_ColorOffsetv = openfl_ColorOffset / 255.0;\n"
    "\t}\n"
    "\n"
    "\tgl_Position = openfl_Matrix * openfl_Position;\n"
    "\n"
    "\topenfl_Alphav = openfl_Alpha * alpha;\n"
    "\tif (hasColorTransform) {\n"
    "\t\topenfl_ColorOffsetv = colorOffset / 255.0;\n"
    "\t\topenfl_ColorMultiplierv = colorMultiplier;\n"
    "\t}\n";

// Texels are premultiplied: the colour transform works on straight colour
// and the result is premultiplied again. A fully transparent texel stays
// transparent whatever the offsets say.
const char* const PxGraphicsShader::fragmentHeader =
    "varying float openfl_Alphav;\n"
    "varying vec4 openfl_ColorMultiplierv;\n"
    "varying vec4 openfl_ColorOffsetv;\n"
    "varying vec2 openfl_TextureCoordv;\n"
    "\n"
    "uniform bool openfl_HasColorTransform;\n"
    "uniform vec2 openfl_TextureSize;\n"
    "uniform sampler2D bitmap;\n"
    "\n"
    "uniform bool hasTransform;\n"
    "uniform bool hasColorTransform;\n"
    "\n"
    "vec4 pixie_texture2D(sampler2D bitmap, vec2 coord)\n"
    "{\n"
    "\tvec4 color = texture2D(bitmap, coord);\n"
    "\tif (!hasTransform)\n"
    "\t{\n"
    "\t\treturn color;\n"
    "\t}\n"
    "\n"
    "\tif (color.a == 0.0)\n"
    "\t{\n"
    "\t\treturn vec4(0.0, 0.0, 0.0, 0.0);\n"
    "\t}\n"
    "\n"
    "\tif (!hasColorTransform)\n"
    "\t{\n"
    "\t\treturn color * openfl_Alphav;\n"
    "\t}\n"
    "\n"
    "\tcolor = vec4(color.rgb / color.a, color.a);\n"
    "\n"
    "\tmat4 colorMultiplier = mat4(0);\n"
    "\tcolorMultiplier[0][0] = openfl_ColorMultiplierv.x;\n"
    "\tcolorMultiplier[1][1] = openfl_ColorMultiplierv.y;\n"
    "\tcolorMultiplier[2][2] = openfl_ColorMultiplierv.z;\n"
    "\tcolorMultiplier[3][3] = openfl_ColorMultiplierv.w;\n"
    "\n"
    "\tcolor = clamp(openfl_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);\n"
    "\n"
    "\tif (color.a > 0.0)\n"
    "\t{\n"
    "\t\treturn vec4(color.rgb * color.a * openfl_Alphav, color.a * openfl_Alphav);\n"
    "\t}\n"
    "\treturn vec4(0.0, 0.0, 0.0, 0.0);\n"
    "}\n";

// All colour work sits in pixie_texture2D, so a shader that samples through it keeps the batch's
// alpha and colour transform. For example, a premultiplied texel with red 0.25 and alpha 0.5 has
// straight red 0.5; a red offset of 51 adds 0.2 and gives 0.7; with a batch alpha of 0.5 the
// output is red 0.175 and alpha 0.25.
const char* const PxGraphicsShader::fragmentBody = "\tgl_FragColor = pixie_texture2D(bitmap, openfl_TextureCoordv);\n";

// Joined once on first use and kept for the life of the program, so the returned reference stays
// valid.
const std::string& PxGraphicsShader::vertexSource() {
    static const std::string s = std::string(vertexHeader) + "\nvoid main(void)\n{\n" + vertexBody + "}\n";
    return s;
}

const std::string& PxGraphicsShader::fragmentSource() {
    static const std::string s = std::string(fragmentHeader) + "\nvoid main(void)\n{\n" + fragmentBody + "}\n";
    return s;
}

// An empty text stands for the engine's own. With both empty the shared stock record is returned;
// with one given, the other is filled in, so a custom fragment source still runs with the engine's
// vertex program.
std::shared_ptr<const platform::ShaderProgramTexts> PxGraphicsShader::textsOf(std::string_view fragment,
                                                                                   std::string_view vertex) {
    // Every batch of plain sprites makes one: the stock texts skip the look-up.
    static const std::shared_ptr<const platform::ShaderProgramTexts> stock = platform::ShaderProgramTexts::of(
        fragmentSource(), vertexSource(), fragmentHeader, fragmentBody, vertexHeader, vertexBody);
    if (fragment.empty() && vertex.empty()) return stock;
    return platform::ShaderProgramTexts::of(fragment.empty() ? std::string_view(fragmentSource()) : fragment,
                                            vertex.empty() ? std::string_view(vertexSource()) : vertex,
                                            fragmentHeader, fragmentBody, vertexHeader, vertexBody);
}

PxGraphicsShader::PxGraphicsShader(std::string fragment, std::string vertex)
    : PxGraphicsShader(textsOf(fragment, vertex)) {}

PxGraphicsShader::PxGraphicsShader(std::shared_ptr<const platform::ShaderProgramTexts> texts)
    : platform::Shader(std::move(texts)) {
    // During construction this virtual call reaches only this class's version. A subclass with
    // parameter fields of its own has to bind them from its own constructor as well.
    bindParameters();
}

// Fetches every field afresh by name, so it can be called again whenever the program texts change.
// References taken from the fields before that may belong to the earlier program.
void PxGraphicsShader::bindParameters() {
    alpha = floatParameter("alpha");
    colorMultiplier = floatParameter("colorMultiplier");
    colorOffset = floatParameter("colorOffset");
    hasColorTransform = boolParameter("hasColorTransform");
    hasTransform = boolParameter("hasTransform");
    bitmap = input("bitmap");
}

// The text goes in before the binding, since the parameters are looked up in the program as it now
// stands. Here the virtual call does reach a subclass's override.
std::string PxGraphicsShader::set_glFragmentSource(const std::string& source) {
    setGlFragmentSource(source);
    bindParameters();
    return source;
}

std::string PxGraphicsShader::set_glVertexSource(const std::string& source) {
    setGlVertexSource(source);
    bindParameters();
    return source;
}

// The two sources are registered as properties, not fields, so an assignment by name runs the
// setter and binds the parameters again.
PX_REGISTER(PxGraphicsShader, "pixie.graphics.tile.PxGraphicsShader") {
    r.field("alpha", &PxGraphicsShader::alpha);
    r.field("colorMultiplier", &PxGraphicsShader::colorMultiplier);
    r.field("colorOffset", &PxGraphicsShader::colorOffset);
    r.field("hasColorTransform", &PxGraphicsShader::hasColorTransform);
    r.field("hasTransform", &PxGraphicsShader::hasTransform);
    r.field("bitmap", &PxGraphicsShader::bitmap);
    r.property("glFragmentSource", &PxGraphicsShader::get_glFragmentSource, &PxGraphicsShader::set_glFragmentSource);
    r.property("glVertexSource", &PxGraphicsShader::get_glVertexSource, &PxGraphicsShader::set_glVertexSource);
    r.method("bindParameters", &PxGraphicsShader::bindParameters);
}
