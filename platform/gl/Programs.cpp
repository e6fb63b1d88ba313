/*
 * Compiles and links GL programs and shares one among all shaders whose expanded sources are
 * equal. init() comes first: it builds the solid-colour program and tries the default shader,
 * throwing if either fails. build() releases the program a shader's slot holds, looks its sources
 * up in programBySource_ and links only on a miss. programs_ keeps each shared program under its
 * GL name with a count of users, and dropProgram() deletes it when the last user goes.
 */
#include "platform/gl/Programs.h"

#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace platform::gl {

namespace {

// Takes its colour from the vertex and has no texture coordinate, so Batch::flush() feeds it four
// colour floats after the position.
const char* const kSolidVertex =
    "attribute vec4 openfl_Position;\n"
    "attribute vec4 pixie_Color;\n"
    "uniform mat4 openfl_Matrix;\n"
    "varying vec4 pixie_Colorv;\n"
    "void main(void) {\n"
    "pixie_Colorv = pixie_Color;\n"
    "gl_Position = openfl_Matrix * openfl_Position;\n"
    "}\n";

const char* const kSolidFragment =
    "varying vec4 pixie_Colorv;\n"
    "void main(void) {\n"
    "gl_FragColor = pixie_Colorv;\n"
    "}\n";

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool isInternalName(const std::string& name) { return name.rfind("openfl_", 0) == 0; }

// GLSL ES precision qualifiers are reserved words in desktop GLSL 1.20, yet
// shaders written for the kit use them (often outside an "#ifdef GL_ES"),
// and the lenient desktop drivers they were tried on accept them. Defined
// away they vanish: "precision mediump float;" becomes an empty
// declaration. No valid program can use these words as names.
constexpr const char* kEsQualifiers = "#define lowp\n#define mediump\n#define highp\n#define precision\n";

// Puts the qualifier defines ahead of the shader's own code, and adds version 120 when the source
// names none.
std::string withVersion(const std::string& src) {
    std::string out;
    out.reserve(src.size() + 96);
    const size_t version = src.find("#version");
    if (version == std::string::npos) {
        out.append("#version 120\n").append(kEsQualifiers).append(src);
        return out;
    }
    // The version line must stay the first statement.
    size_t eol = src.find('\n', version);
    // The version line is also the last one and lacks its newline, without which the first define
    // would run on into it.
    if (eol == std::string::npos) {
        out.append(src).append("\n").append(kEsQualifiers);
        return out;
    }
    out.append(src, 0, eol + 1).append(kEsQualifiers).append(src, eol + 1, std::string::npos);
    return out;
}

// The driver's message for a shader or program that failed.
template <class GetLog>
std::string infoLog(GLuint object, GetLog getLog) {
    char buf[2048];
    GLsizei n = 0;
    // n excludes the terminating zero, and a longer message is cut to 2047 characters.
    getLog(object, sizeof buf, &n, buf);
    return std::string(buf, static_cast<size_t>(n));
}

// Returns 0 with the driver's message in log on failure; otherwise the caller owns the shader
// object.
GLuint compile(GLenum kind, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(kind);
    const std::string full = withVersion(src);
    const char* p = full.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log = infoLog(s, glGetShaderInfoLog);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const std::string& vs, const std::string& fs, std::string& log) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, log);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, log);
    if (!f) {
        // The vertex shader has compiled by now and belongs to this function, so it is freed
        // before giving up.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Attribute 0 must be an array in compatibility profiles.
    glBindAttribLocation(p, 0, "openfl_Position");
    glLinkProgram(p);
    // GL only marks attached shaders for deletion; they go when the program does, so nothing else
    // has to keep track of them.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        log = infoLog(p, glGetProgramInfoLog);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A name the linked program does not use yields -1, which Batch::flush() takes as leave it alone.
void fillCommonLocations(Program& pr) {
    pr.aPosition = glGetAttribLocation(pr.id, "openfl_Position");
    pr.aTexCoord = glGetAttribLocation(pr.id, "openfl_TextureCoord");
    pr.aAlpha = glGetAttribLocation(pr.id, "openfl_Alpha");
    pr.aColorMul = glGetAttribLocation(pr.id, "openfl_ColorMultiplier");
    pr.aColorOff = glGetAttribLocation(pr.id, "openfl_ColorOffset");
    pr.aColor = glGetAttribLocation(pr.id, "pixie_Color");
    pr.uMatrix = glGetUniformLocation(pr.id, "openfl_Matrix");
    pr.uHasCT = glGetUniformLocation(pr.id, "openfl_HasColorTransform");
    pr.uTexSize = glGetUniformLocation(pr.id, "openfl_TextureSize");
}

} // namespace

void ProgramCache::init(uint64_t context, std::function<void()> beforeDrop) {
    // Set before anything is built, as build() compares it with a slot's context and stores it
    // there.
    context_ = context;
    beforeDrop_ = std::move(beforeDrop);
    defaultShader_ = rt::make<Shader>();
    std::string log;
    solid_.id = link(kSolidVertex, kSolidFragment, log);
    if (!solid_.id) throw rt::Error("The GL context cannot compile shaders: " + log);
    fillCommonLocations(solid_);
    if (!program(*defaultShader_)) throw rt::Error("The GL context cannot compile the default shader.");
}

void ProgramCache::destroyAll() {
    for (auto& [id, p] : programs_) glDeleteProgram(id);
    // The solid program is not in programs_, so the loop above does not reach it.
    if (solid_.id) glDeleteProgram(solid_.id);
}

void ProgramCache::dropProgram(GLuint id) {
    auto it = programs_.find(id);
    if (it == programs_.end()) return;
    // With two users the first drop only lowers the count to 1; the second deletes the program.
    if (--it->second.users > 0) return;
    // Comes before the erase below, which destroys the entry that holds this key.
    programBySource_.erase(it->second.sourceKey);
    programs_.erase(it);
    glDeleteProgram(id);
}

const Program* ProgramCache::build(const Shader& sh) {
    auto& slot = sh.programSlot;
    // A program name means something only in its own context, so a slot filled under another one
    // is overwritten without deleting anything here.
    if (slot.program && slot.context == context_) {
        // The pending batch may still use the old program.
        if (beforeDrop_) beforeDrop_();
        dropProgram(slot.program);
    }
    // Clears the old program and any earlier failure before the new attempt.
    slot = Shader::ProgramSlot();
    slot.context = context_;
    slot.version = sh.sourceVersion();
    const std::string vs = sh.expandedVertexSource(), fs = sh.expandedFragmentSource();
    std::string key;
    key.reserve(vs.size() + fs.size() + 1);
    // The zero byte marks where one source ends, so "ab" with "c" and "a" with "bc" give different
    // keys.
    key.append(vs).append(1, '\0').append(fs);
    if (auto shared = programBySource_.find(key); shared != programBySource_.end()) {
        Program& pr = programs_.at(shared->second);
        ++pr.users;
        slot.program = pr.id;
        return &pr;
    }
    std::string log;
    GLuint id = link(vs, fs, log);
    if (!id) {
        slot.failed = true;
        PX_TRACE("shader failed to compile: " + log);
        return nullptr;
    }
    slot.program = id;
    Program pr;
    pr.id = id;
    pr.users = 1;
    // Copied here because the next line moves key away; dropProgram() needs it to find the source
    // entry.
    pr.sourceKey = key;
    programBySource_.emplace(std::move(key), id);
    fillCommonLocations(pr);
    const auto& params = sh.parameters();
    pr.params.resize(params.size());
    // Entries keep the order of the shader's parameters, since Batch::flush() looks values up by
    // the same index.
    for (size_t i = 0; i < params.size(); ++i) {
        auto& p = *params[i];
        auto& out = pr.params[i];
        out.attribute = p.isAttribute;
        out.internal = isInternalName(p.name);
        out.type = p.type;
        out.comps = shaderParameterComponents(p.type);
        if (!out.internal)
            out.loc = p.isAttribute ? glGetAttribLocation(id, p.name.c_str()) : glGetUniformLocation(id, p.name.c_str());
    }
    const auto& inputs = sh.inputs();
    pr.inputLocs.resize(inputs.size(), -1);
    for (size_t i = 0; i < inputs.size(); ++i) {
        pr.inputLocs[i] = glGetUniformLocation(id, inputs[i]->name.c_str());
        // Batch::flush() puts this input on texture unit 0, where the draw's own texture is bound.
        if (inputs[i]->name == "bitmap") pr.bitmapInput = static_cast<int>(i);
    }
    // The pointer refers to the entry inside programs_, so it must not be used after dropProgram()
    // erases that entry.
    return &(programs_[id] = std::move(pr));
}

} // namespace platform::gl
