#include "platform/gl/Renderer.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shader.h"
#include "platform/display/Stage.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

Renderer* g_current = nullptr;
uint64_t g_nextContext = 1;

struct PendingRelease {
    uint64_t context;
    unsigned id;
    bool program;
};

std::vector<PendingRelease>& pendingReleases() {
    static std::vector<PendingRelease> list;
    return list;
}

// Contexts with a live renderer; releases for any other are dropped (their
// objects died with the context).
std::vector<uint64_t>& liveContexts() {
    static std::vector<uint64_t> list;
    return list;
}

// Vertex capacity of one batch; a larger request starts a new batch.
constexpr uint32_t kMaxBatchVertices = 1u << 18;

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

// Values of int and bool uniforms come from scripts: NaN and numbers out of
// range must not reach a plain conversion.
int toGlInt(double x) {
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(x);
}

bool isInternalName(const std::string& name) { return name.rfind("openfl_", 0) == 0; }

// GLSL ES precision qualifiers are reserved words in desktop GLSL 1.20, yet
// shaders written for the kit use them (often outside an "#ifdef GL_ES"),
// and the lenient desktop drivers they were tried on accept them. Defined
// away they vanish: "precision mediump float;" becomes an empty
// declaration. No valid program can use these words as names.
constexpr const char* kEsQualifiers = "#define lowp\n#define mediump\n#define highp\n#define precision\n";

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
    if (eol == std::string::npos) {
        out.append(src).append("\n").append(kEsQualifiers);
        return out;
    }
    out.append(src, 0, eol + 1).append(kEsQualifiers).append(src, eol + 1, std::string::npos);
    return out;
}

// Bitmaps keep straight ARGB; GL holds premultiplied RGBA bytes.
void toPremultipliedRgba(const uint32_t* px, size_t n, uint8_t* o) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = px[i];
        const uint32_t a = c >> 24;
        o[i * 4 + 0] = static_cast<uint8_t>((((c >> 16) & 0xFF) * a + 127) / 255);
        o[i * 4 + 1] = static_cast<uint8_t>((((c >> 8) & 0xFF) * a + 127) / 255);
        o[i * 4 + 2] = static_cast<uint8_t>(((c & 0xFF) * a + 127) / 255);
        o[i * 4 + 3] = static_cast<uint8_t>(a);
    }
}

uint32_t fromPremultipliedRgba(const uint8_t* p) {
    const uint32_t a = p[3];
    if (!a) return 0;
    auto un = [&](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (un(p[0]) << 16) | (un(p[1]) << 8) | un(p[2]);
}

} // namespace

namespace {
bool contextAlive(uint64_t context) {
    const auto& live = liveContexts();
    return std::find(live.begin(), live.end(), context) != live.end();
}
} // namespace

void releaseGpuTexture(uint64_t context, unsigned id) {
    if (id && contextAlive(context)) pendingReleases().push_back({context, id, false});
}

void releaseGpuProgram(uint64_t context, unsigned id) {
    if (id && contextAlive(context)) pendingReleases().push_back({context, id, true});
}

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

struct Target {
    GLuint fbo = 0;
    int width = 0, height = 0;
    bool flipY = false; // the window framebuffer: row 0 at the bottom
    bool hasStencil = false;
    int stencilDepth = 0;
};

struct RenderTexture {
    GLuint fbo = 0, tex = 0;
    GLuint stencil = 0;  // depth-stencil renderbuffer; 0 when the driver gave none
    int width = 0, height = 0;
};

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    // A turned clip also marks its shape in the stencil buffer.
    bool stencil = false;
    float shape[8] = {};
};

// A draw's state. The object's alpha and colour transform travel in its
// vertices, so objects that differ only in those values share a batch;
// whether a colour transform applies at all (its mode) still splits, as
// it changes the vertex layout and the program's branch.
struct DrawState {
    const Program* prog = nullptr;
    GLuint tex = 0;
    int texW = 1, texH = 1;
    bool smooth = false, repeat = false;
    BlendMode blend = BlendMode::NORMAL;
    bool hasCT = false;
    const void* valuesKey = nullptr;
    // Vertex layout: x, y, u, v, then the object's values at these float
    // offsets (-1: the program does not read them), then per-vertex shader
    // parameters.
    int stride = 4;
    int alphaAt = -1;
    int ctAt = -1; // four multipliers, then four offsets
    // The object's values go to GL once for the batch instead of in every
    // vertex: for a draw whose batch holds nothing else (handed-over quads
    // under a shader), so they become part of the key.
    bool constObject = false;

    // Per-vertex values, not part of the batch key (unless constObject).
    float alpha = 1;
    float cm[4] = {1, 1, 1, 1};
    float co[4] = {0, 0, 0, 0};

    bool operator==(const DrawState& o) const {
        return prog == o.prog && tex == o.tex && smooth == o.smooth && repeat == o.repeat && blend == o.blend &&
               hasCT == o.hasCT && valuesKey == o.valuesKey && stride == o.stride && texW == o.texW &&
               texH == o.texH && constObject == o.constObject &&
               (!constObject || (alpha == o.alpha && std::memcmp(cm, o.cm, sizeof cm) == 0 &&
                                 std::memcmp(co, o.co, sizeof co) == 0));
    }
};

// Where a batch's shader values come from.
struct Binding {
    const Shader* shader = nullptr;
    const Graphics::Fill* fill = nullptr; // snapshot of parameter values and inputs
    const double* values = nullptr;
    struct Slot {
        GLint loc;
        int comps;
        int offset;
        const double* src;
        uint32_t count;
        // One value per quad, fed to its four corners, of srcComps numbers
        // in src (0: comps).
        bool perQuad = false;
        int srcComps = 0;
    };
    struct Const {
        GLint loc;
        int comps;
        float v[4];
    };
    std::vector<Slot> perVertex;
    std::vector<Const> consts;
};

struct Renderer::Impl {
    uint64_t context = 0;
    rt::Ref<Shader> defaultShader;
    Program solid;
    std::unordered_map<GLuint, Program> programs;
    // Shaders with the same expanded sources (every note's colour shift,
    // say) share one linked program: linking is slow, and a program per
    // shader object would stall the first frame of each new one.
    std::unordered_map<std::string, GLuint> programBySource;
    int maxTextureSize = 0;
    int driverMaxTextureSize = 0;

    // The funnel.
    std::vector<float> verts;
    std::vector<uint32_t> indices;
    uint32_t vertCount = 0;
    uint32_t indexCount = 0;
    // Quads drawn from vertex 0 on index the same way every frame (0 1 2,
    // 2 3 0, then 4 5 6, ...): that pattern is made once and kept, and a
    // batch of nothing but quads draws with it instead of writing indices.
    // While quadsOnly, the batch's indices are quadIndices' first
    // indexCount; a draw of other shapes copies them into `indices` first.
    std::vector<uint32_t> quadIndices;
    bool quadsOnly = true;
    DrawState cur;
    bool hasCur = false;
    Binding pending, next;

    std::vector<Target> targets;
    float proj[16] = {};
    std::vector<IRect> clips;
    std::vector<RenderTexture> freeTextures;
    std::vector<uint8_t> scratchBytes;
    std::vector<float> uniformFloats;
    std::vector<int> uniformInts;
    rt::Ref<Graphics> scratch;

    // While a filter pass or composite draws, the "bitmap" texture.
    struct Override {
        bool active = false;
        GLuint tex = 0;
        int w = 0, h = 0;
        bool smooth = false;
    } texOverride;
    bool forceSmooth = false;
    bool discardDraws = false;

    int drawCalls = 0;
    int64_t primitives = 0;
    int lastStageW = 0, lastStageH = 0;

    // --- programs ---

    // The driver's message for a shader or program that failed.
    template <class GetLog>
    static std::string infoLog(GLuint object, GetLog getLog) {
        char buf[2048];
        GLsizei n = 0;
        getLog(object, sizeof buf, &n, buf);
        return std::string(buf, static_cast<size_t>(n));
    }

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
            glDeleteShader(v);
            return 0;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        // Attribute 0 must be an array in compatibility profiles.
        glBindAttribLocation(p, 0, "openfl_Position");
        glLinkProgram(p);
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

    // One shader stops using a program; the last one deletes it.
    void dropProgram(GLuint id) {
        auto it = programs.find(id);
        if (it == programs.end()) return;
        if (--it->second.users > 0) return;
        programBySource.erase(it->second.sourceKey);
        programs.erase(it);
        glDeleteProgram(id);
    }

    const Program* program(const Shader& sh) {
        auto& slot = sh.programSlot;
        if (slot.context == context && slot.version == sh.sourceVersion()) {
            if (slot.failed) return nullptr;
            auto it = programs.find(slot.program);
            if (it != programs.end()) return &it->second;
        }
        if (slot.program && slot.context == context) {
            // The pending batch may still use the old program.
            flush();
            dropProgram(slot.program);
        }
        slot = Shader::ProgramSlot();
        slot.context = context;
        slot.version = sh.sourceVersion();
        const std::string vs = sh.expandedVertexSource(), fs = sh.expandedFragmentSource();
        std::string key;
        key.reserve(vs.size() + fs.size() + 1);
        key.append(vs).append(1, '\0').append(fs);
        if (auto shared = programBySource.find(key); shared != programBySource.end()) {
            Program& pr = programs.at(shared->second);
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
        pr.sourceKey = key;
        programBySource.emplace(std::move(key), id);
        fillCommonLocations(pr);
        const auto& params = sh.parameters();
        pr.params.resize(params.size());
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
            if (inputs[i]->name == "bitmap") pr.bitmapInput = static_cast<int>(i);
        }
        return &(programs[id] = std::move(pr));
    }

    // --- textures ---

    // The bitmap's texture, uploaded when its pixels changed; 0 when the
    // bitmap cannot be a texture here (then it is traced once and drawn
    // nowhere: sampling a missing texture would show a black box).
    GLuint texture(const BitmapData& b) {
        auto& t = b.texture;
        if (t.context != context) {
            t = BitmapData::Texture();
            t.context = context;
        }
        if (t.failed) return 0;
        if (b.width() > maxTextureSize || b.height() > maxTextureSize) {
            t.failed = true;
            PX_TRACE("A " + std::to_string(b.width()) + "x" + std::to_string(b.height()) +
                     " bitmap is larger than the largest texture (" + std::to_string(maxTextureSize) +
                     " pixels a side); it is not drawn.");
            return 0;
        }
        if (!t.id) glGenTextures(1, &t.id);
        if (t.version != b.version()) {
            // Errors of earlier calls must not be taken for the upload's.
            for (int k = 0; k < 8 && glGetError() != GL_NO_ERROR; ++k) {
            }
            const int w = b.width(), h = b.height();
            const size_t n = static_cast<size_t>(w) * h;
            // A freshly decoded image brings its premultiplied bytes along.
            const auto decoded = b.takePremultiplied();
            const uint8_t* bytes = decoded.data();
            if (decoded.empty()) {
                scratchBytes.resize(n * 4);
                toPremultipliedRgba(b.pixels(), n, scratchBytes.data());
                bytes = scratchBytes.data();
            }
            glBindTexture(GL_TEXTURE_2D, t.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            if (t.width != w || t.height != h) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, std::max(w, 1), std::max(h, 1), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             n ? bytes : nullptr);
                t.width = w;
                t.height = h;
            } else if (n) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
            }
            if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
                char code[16];
                std::snprintf(code, sizeof code, "0x%04X", error);
                PX_TRACE("Could not upload a " + std::to_string(w) + "x" + std::to_string(h) +
                         " bitmap to the GPU (GL error " + code + "); it is not drawn.");
                glDeleteTextures(1, &t.id);
                t.id = 0;
                t.failed = true;
                return 0;
            }
            t.version = b.version();
        }
        return t.id;
    }

    void setSampling(GLuint tex, bool smooth, bool repeat) {
        glBindTexture(GL_TEXTURE_2D, tex);
        const GLint f = smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        const GLint w = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    }

    RenderTexture acquire(int w, int h) {
        for (size_t i = 0; i < freeTextures.size(); ++i) {
            if (freeTextures[i].width == w && freeTextures[i].height == h) {
                RenderTexture r = freeTextures[i];
                freeTextures.erase(freeTextures.begin() + static_cast<long>(i));
                return r;
            }
        }
        RenderTexture r;
        r.width = w;
        r.height = h;
        glGenTextures(1, &r.tex);
        glBindTexture(GL_TEXTURE_2D, r.tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        setSampling(r.tex, false, false);
        glGenFramebuffers(1, &r.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, r.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.tex, 0);
        // A stencil, so turned scroll rects drawn into the picture (a
        // turned camera with filters) clip to their shape here too.
        glGenRenderbuffers(1, &r.stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, r.stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, r.stencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, r.stencil);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            glDeleteRenderbuffers(1, &r.stencil);
            r.stencil = 0;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, targets.empty() ? 0 : targets.back().fbo);
        return r;
    }

    // Binds a render texture as the target, its stencil cleared.
    void pushTexture(const RenderTexture& r) {
        pushTarget({r.fbo, r.width, r.height, false, r.stencil != 0, 0});
        if (r.stencil) {
            glDisable(GL_SCISSOR_TEST);
            glStencilMask(0xFF);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
    }

    void destroy(const RenderTexture& r) {
        glDeleteFramebuffers(1, &r.fbo);
        glDeleteTextures(1, &r.tex);
        if (r.stencil) glDeleteRenderbuffers(1, &r.stencil);
    }

    void release(const RenderTexture& r) {
        freeTextures.push_back(r);
        // Keep a handful; sizes change rarely.
        if (freeTextures.size() > 8) {
            destroy(freeTextures.front());
            freeTextures.erase(freeTextures.begin());
        }
    }

    // --- targets and clipping ---

    void applyTarget() {
        const Target& t = targets.back();
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, t.width, t.height);
        std::memset(proj, 0, sizeof proj);
        proj[0] = 2.0f / static_cast<float>(t.width);
        proj[5] = (t.flipY ? -2.0f : 2.0f) / static_cast<float>(t.height);
        proj[10] = -1;
        proj[12] = -1;
        proj[13] = t.flipY ? 1.0f : -1.0f;
        proj[15] = 1;
        applyClip();
        applyStencil();
    }

    void applyStencil() {
        const Target& t = targets.back();
        if (t.stencilDepth > 0) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, t.stencilDepth, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
    }

    // Adds (or takes away) one level inside the shape.
    void stencilShape(const float* pts, bool add) {
        Target& t = targets.back();
        glUseProgram(solid.id);
        glUniformMatrix4fv(solid.uMatrix, 1, GL_FALSE, proj);
        glEnableVertexAttribArray(static_cast<GLuint>(solid.aPosition));
        glVertexAttribPointer(static_cast<GLuint>(solid.aPosition), 2, GL_FLOAT, GL_FALSE, 0, pts);
        if (solid.aColor >= 0) glVertexAttrib4f(static_cast<GLuint>(solid.aColor), 0, 0, 0, 0);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, t.stencilDepth, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, add ? GL_INCR : GL_DECR);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisableVertexAttribArray(static_cast<GLuint>(solid.aPosition));
        t.stencilDepth += add ? 1 : -1;
        applyStencil();
    }

    // Clips to a turned rectangle: its bounding box through the scissor,
    // its shape through the stencil when the target has one.
    bool pushClipShape(const Point (&corners)[4]) {
        double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const Point& p : corners) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        const bool visible = pushClip(Rectangle(x0, y0, x1 - x0, y1 - y0));
        if (visible && targets.back().hasStencil) {
            IRect& c = clips.back();
            c.stencil = true;
            for (int k = 0; k < 4; ++k) {
                c.shape[k * 2] = static_cast<float>(corners[k].x);
                c.shape[k * 2 + 1] = static_cast<float>(corners[k].y);
            }
            stencilShape(c.shape, true);
        }
        return visible;
    }

    void pushTarget(const Target& t) {
        flush();
        targets.push_back(t);
        clips.push_back({-1, -1, -1, -1}); // marker: no clip inside a new target
        applyTarget();
    }

    void popTarget() {
        flush();
        targets.pop_back();
        // Drop this target's clips and its marker.
        while (!clips.empty()) {
            const IRect c = clips.back();
            clips.pop_back();
            if (c.x == -1 && c.y == -1 && c.w == -1 && c.h == -1) break;
        }
        if (!targets.empty()) applyTarget();
    }

    bool currentClip(IRect& out) const {
        if (clips.empty()) return false;
        const IRect& c = clips.back();
        if (c.x == -1 && c.y == -1 && c.w == -1 && c.h == -1) return false;
        out = c;
        return true;
    }

    void applyClip() {
        IRect c;
        if (!currentClip(c)) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        const Target& t = targets.back();
        const int y = t.flipY ? t.height - (c.y + c.h) : c.y;
        glScissor(c.x, y, std::max(0, c.w), std::max(0, c.h));
    }

    // Clips further drawing to r (target pixels); returns false when
    // nothing is left to draw.
    bool pushClip(const Rectangle& r) {
        flush();
        const int x0 = static_cast<int>(std::floor(r.x + 0.0001)), y0 = static_cast<int>(std::floor(r.y + 0.0001));
        const int x1 = static_cast<int>(std::ceil(r.right() - 0.0001)), y1 = static_cast<int>(std::ceil(r.bottom() - 0.0001));
        IRect c{x0, y0, x1 - x0, y1 - y0};
        IRect cur;
        if (currentClip(cur)) {
            const int nx0 = std::max(c.x, cur.x), ny0 = std::max(c.y, cur.y);
            const int nx1 = std::min(c.x + c.w, cur.x + cur.w), ny1 = std::min(c.y + c.h, cur.y + cur.h);
            c = {nx0, ny0, nx1 - nx0, ny1 - ny0};
        }
        if (c.w < 0) c.w = 0;
        if (c.h < 0) c.h = 0;
        clips.push_back(c);
        applyClip();
        return c.w > 0 && c.h > 0;
    }

    void popClip() {
        flush();
        if (clips.back().stencil) stencilShape(clips.back().shape, false);
        clips.pop_back();
        applyClip();
    }

    // --- the funnel ---

    // BitmapData's drawing on the CPU mirrors these equations: change both
    // together.
    void applyBlend(BlendMode mode) {
        glBlendEquation(GL_FUNC_ADD);
        switch (mode) {
        case BlendMode::ADD: glBlendFunc(GL_ONE, GL_ONE); break;
        case BlendMode::MULTIPLY: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::SCREEN: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
        case BlendMode::SUBTRACT:
            glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case BlendMode::LIGHTEN:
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
        default: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        }
    }

    // Finds the snapshot values of parameter i of the batch's shader.
    static bool paramValues(const Binding& b, int i, const double*& src, uint32_t& count) {
        if (!b.fill) return false;
        for (const auto& ps : b.fill->params) {
            if (ps.parameter == i) {
                src = b.values + ps.offset;
                count = ps.count;
                return true;
            }
        }
        return false;
    }

    void uploadUniform(const Program::Param& p, const double* v, uint32_t count) {
        float f[16] = {};
        int iv[4] = {};
        const int comps = p.comps;
        // Arrays of uniforms: upload as many whole values as given.
        const uint32_t elems = std::max<uint32_t>(1, count / static_cast<uint32_t>(comps));
        if (elems > 1) {
            // Scratch kept across draws: no allocation per batch.
            std::vector<float>& fa = uniformFloats;
            std::vector<int>& ia = uniformInts;
            fa.assign(static_cast<size_t>(elems) * comps, 0.0f);
            ia.assign(fa.size(), 0);
            for (size_t k = 0; k < fa.size() && k < count; ++k) {
                fa[k] = static_cast<float>(v[k]);
                ia[k] = toGlInt(v[k]);
            }
            uploadUniformArray(p, fa.data(), ia.data(), static_cast<GLsizei>(elems));
            return;
        }
        for (int k = 0; k < comps && k < 16; ++k) {
            const double x = (v && static_cast<uint32_t>(k) < count) ? v[k] : 0.0;
            f[k] = static_cast<float>(x);
            if (k < 4) iv[k] = toGlInt(x);
        }
        uploadUniformArray(p, f, iv, 1);
    }

    void uploadUniformArray(const Program::Param& p, const float* f, const int* iv, GLsizei n) {
        switch (p.type) {
        case ShaderParameterType::BOOL: case ShaderParameterType::INT: glUniform1iv(p.loc, n, iv); break;
        case ShaderParameterType::BOOL2: case ShaderParameterType::INT2: glUniform2iv(p.loc, n, iv); break;
        case ShaderParameterType::BOOL3: case ShaderParameterType::INT3: glUniform3iv(p.loc, n, iv); break;
        case ShaderParameterType::BOOL4: case ShaderParameterType::INT4: glUniform4iv(p.loc, n, iv); break;
        case ShaderParameterType::FLOAT: glUniform1fv(p.loc, n, f); break;
        case ShaderParameterType::FLOAT2: glUniform2fv(p.loc, n, f); break;
        case ShaderParameterType::FLOAT3: glUniform3fv(p.loc, n, f); break;
        case ShaderParameterType::FLOAT4: glUniform4fv(p.loc, n, f); break;
        case ShaderParameterType::MATRIX2X2: glUniformMatrix2fv(p.loc, n, GL_FALSE, f); break;
        case ShaderParameterType::MATRIX3X3: glUniformMatrix3fv(p.loc, n, GL_FALSE, f); break;
        case ShaderParameterType::MATRIX4X4: glUniformMatrix4fv(p.loc, n, GL_FALSE, f); break;
        }
    }

    void flush() {
        if (!hasCur || indexCount == 0) {
            vertCount = indexCount = 0;
            quadsOnly = true;
            return;
        }
        if (discardDraws) {
            ++drawCalls;
            vertCount = indexCount = 0;
            quadsOnly = true;
            return;
        }
        const DrawState& s = cur;
        const Program& pr = *s.prog;
        glUseProgram(pr.id);
        if (pr.uMatrix >= 0) glUniformMatrix4fv(pr.uMatrix, 1, GL_FALSE, proj);
        if (pr.uHasCT >= 0) glUniform1i(pr.uHasCT, s.hasCT ? 1 : 0);
        if (pr.uTexSize >= 0) glUniform2f(pr.uTexSize, static_cast<float>(s.texW), static_cast<float>(s.texH));

        // Shader parameters: every uniform is written, so one left without
        // a value reads 0 rather than what an earlier draw set.
        if (pending.shader) {
            for (size_t i = 0; i < pr.params.size(); ++i) {
                const auto& p = pr.params[i];
                if (p.attribute || p.internal || p.loc < 0) continue;
                const double* v = nullptr;
                uint32_t n = 0;
                paramValues(pending, static_cast<int>(i), v, n);
                uploadUniform(p, v, n);
            }
        }
        // Textures: "bitmap" on unit 0, other inputs from unit 1.
        glActiveTexture(GL_TEXTURE0);
        if (s.tex) setSampling(s.tex, s.smooth || forceSmooth, s.repeat);
        int unit = 1;
        if (pending.shader) {
            const auto& inputs = pending.shader->inputs();
            for (size_t i = 0; i < pr.inputLocs.size(); ++i) {
                const GLint loc = pr.inputLocs[i];
                if (loc < 0) continue;
                if (static_cast<int>(i) == pr.bitmapInput) {
                    glUniform1i(loc, 0);
                    continue;
                }
                const BitmapData* bmp = nullptr;
                int filter = 0, wrap = 0;
                if (pending.fill) {
                    for (auto& in : pending.fill->inputs) {
                        if (in.input == static_cast<int>(i)) {
                            bmp = in.bitmap.get();
                            filter = in.filter;
                            wrap = in.wrap;
                        }
                    }
                } else if (i < inputs.size()) {
                    bmp = inputs[i]->input.get();
                    filter = static_cast<int>(inputs[i]->filter);
                    wrap = static_cast<int>(inputs[i]->wrap);
                }
                glActiveTexture(GL_TEXTURE0 + unit);
                const GLuint t = bmp && bmp->width() > 0 && bmp->height() > 0 ? texture(*bmp) : 0;
                if (t) {
                    setSampling(t, filter == static_cast<int>(ShaderFilterMode::LINEAR),
                                wrap == static_cast<int>(ShaderWrap::REPEAT));
                } else {
                    glBindTexture(GL_TEXTURE_2D, 0);
                }
                glUniform1i(loc, unit);
                ++unit;
            }
            glActiveTexture(GL_TEXTURE0);
        }
        if (s.tex) glBindTexture(GL_TEXTURE_2D, s.tex);

        const GLsizei stride = static_cast<GLsizei>(s.stride * sizeof(float));
        const float* base = verts.data();
        GLint enabled[32];
        int enabledCount = 0;
        auto arrayAttr = [&](GLint loc, int comps, int offset) {
            if (loc < 0 || enabledCount == 32) return;
            glEnableVertexAttribArray(static_cast<GLuint>(loc));
            glVertexAttribPointer(static_cast<GLuint>(loc), comps, GL_FLOAT, GL_FALSE, stride, base + offset);
            enabled[enabledCount++] = loc;
        };
        arrayAttr(pr.aPosition, 2, 0);
        if (pr.aColor >= 0) arrayAttr(pr.aColor, 4, 2);
        else arrayAttr(pr.aTexCoord, 2, 2);
        if (s.alphaAt >= 0) arrayAttr(pr.aAlpha, 1, s.alphaAt);
        else if (pr.aAlpha >= 0) glVertexAttrib1f(static_cast<GLuint>(pr.aAlpha), s.constObject ? s.alpha : 1.0f);
        if (s.ctAt >= 0) {
            arrayAttr(pr.aColorMul, 4, s.ctAt);
            arrayAttr(pr.aColorOff, 4, s.ctAt + 4);
        } else if (s.constObject && s.hasCT) {
            if (pr.aColorMul >= 0) glVertexAttrib4fv(static_cast<GLuint>(pr.aColorMul), s.cm);
            if (pr.aColorOff >= 0) glVertexAttrib4fv(static_cast<GLuint>(pr.aColorOff), s.co);
        } else {
            if (pr.aColorMul >= 0) glVertexAttrib4f(static_cast<GLuint>(pr.aColorMul), 1, 1, 1, 1);
            if (pr.aColorOff >= 0) glVertexAttrib4f(static_cast<GLuint>(pr.aColorOff), 0, 0, 0, 0);
        }
        for (const auto& slot : pending.perVertex) arrayAttr(slot.loc, slot.comps, slot.offset);
        for (const auto& c : pending.consts) glVertexAttrib4f(static_cast<GLuint>(c.loc), c.v[0], c.v[1], c.v[2], c.v[3]);

        glEnable(GL_BLEND);
        applyBlend(s.blend);
        // The index range spares the driver a scan of the indices.
        glDrawRangeElements(GL_TRIANGLES, 0, vertCount ? vertCount - 1 : 0, static_cast<GLsizei>(indexCount),
                            GL_UNSIGNED_INT, quadsOnly ? quadIndices.data() : indices.data());
        ++drawCalls;
        for (int k = 0; k < enabledCount; ++k) glDisableVertexAttribArray(static_cast<GLuint>(enabled[k]));
        vertCount = indexCount = 0;
        quadsOnly = true;
    }

    // Makes room for vertices and indices under state s (whose binding is
    // in `next`); returns where the vertices go.
    float* request(const DrawState& s, uint32_t nVerts, uint32_t nIndices) {
        if (!hasCur || !(s == cur) || pending.fill != next.fill || pending.shader != next.shader ||
            vertCount + nVerts > kMaxBatchVertices) {
            flush();
            cur = s;
            hasCur = true;
            // Both hold the new binding: a later request of the same draw
            // (a large one comes in chunks) must compare equal.
            pending = next;
        }
        const size_t needV = static_cast<size_t>(vertCount + nVerts) * s.stride;
        if (verts.size() < needV) verts.resize(std::max(needV, verts.size() * 2));
        const size_t needI = static_cast<size_t>(indexCount) + nIndices;
        if (indices.size() < needI) indices.resize(std::max(needI, indices.size() * 2));
        float* out = verts.data() + static_cast<size_t>(vertCount) * s.stride;
        return out;
    }

    // Closes `quads` quads whose vertices were written after the batch's
    // last (request() made room for their vertices and indices).
    void closeQuads(uint32_t quads) {
        const uint32_t nIndices = quads * 6;
        if (quadsOnly) {
            const size_t need = static_cast<size_t>(indexCount) + nIndices;
            if (quadIndices.size() < need) growQuadIndices(need);
        } else {
            writeQuadIndices(indices.data() + indexCount, vertCount, quads);
        }
        vertCount += quads * 4;
        indexCount += nIndices;
        primitives += quads;
    }

    static void writeQuadIndices(uint32_t* o, uint32_t firstVertex, uint32_t quads) {
        for (uint32_t k = 0; k < quads; ++k, o += 6) {
            const uint32_t vi = firstVertex + k * 4;
            o[0] = vi;
            o[1] = vi + 1;
            o[2] = vi + 2;
            o[3] = vi + 2;
            o[4] = vi + 3;
            o[5] = vi;
        }
    }

    [[gnu::noinline]] void growQuadIndices(size_t need) {
        const size_t have = quadIndices.size() / 6;
        const size_t quads = std::max((need + 5) / 6, have * 2);
        quadIndices.resize(quads * 6);
        writeQuadIndices(quadIndices.data() + have * 6, static_cast<uint32_t>(have * 4),
                         static_cast<uint32_t>(quads - have));
    }

    // Before a draw writes indices of its own: the batch's quads get theirs.
    void leaveQuadsOnly() {
        if (!quadsOnly) return;
        if (indexCount) std::memcpy(indices.data(), quadIndices.data(), indexCount * sizeof(uint32_t));
        quadsOnly = false;
    }

    // Sets the alpha and colour-transform part of a state.
    static void applyObjectState(DrawState& ds, const RenderState& st) {
        const ColorTransform& ct = st.colorTransform;
        double alpha = std::clamp(st.alpha, 0.0, 1.0);
        if (ct.hasOnlyAlpha()) {
            alpha *= ct.alphaMultiplier;
            ds.hasCT = false;
        } else {
            ds.hasCT = true;
            ds.cm[0] = static_cast<float>(ct.redMultiplier);
            ds.cm[1] = static_cast<float>(ct.greenMultiplier);
            ds.cm[2] = static_cast<float>(ct.blueMultiplier);
            ds.cm[3] = static_cast<float>(ct.alphaMultiplier);
            ds.co[0] = static_cast<float>(ct.redOffset);
            ds.co[1] = static_cast<float>(ct.greenOffset);
            ds.co[2] = static_cast<float>(ct.blueOffset);
            ds.co[3] = static_cast<float>(ct.alphaOffset);
        }
        ds.alpha = static_cast<float>(alpha);
    }

    // Places the object's values after position and texture coordinates,
    // only where the program reads them.
    static void layObjectValues(DrawState& ds) {
        int stride = 4;
        ds.alphaAt = ds.prog->aAlpha >= 0 && !ds.constObject ? stride++ : -1;
        ds.ctAt = -1;
        if (ds.hasCT && !ds.constObject && (ds.prog->aColorMul >= 0 || ds.prog->aColorOff >= 0)) {
            ds.ctAt = stride;
            stride += 8;
        }
        ds.stride = stride;
    }

    // Fills a vertex's values past position and texture coordinates: the
    // object's, then the batch's per-vertex shader parameters (the binding
    // is `pending` once request() ran).
    static void writeObjectValues(float* v, const DrawState& ds) {
        if (ds.alphaAt >= 0) v[ds.alphaAt] = ds.alpha;
        if (ds.ctAt >= 0) {
            std::memcpy(v + ds.ctAt, ds.cm, sizeof ds.cm);
            std::memcpy(v + ds.ctAt + 4, ds.co, sizeof ds.co);
        }
    }

    void writeVertexValues(float* v, const DrawState& ds, uint32_t vertexIndex) const {
        writeObjectValues(v, ds);
        for (const auto& slot : pending.perVertex) {
            if (slot.perQuad) {
                const uint32_t at = vertexIndex / 4 * static_cast<uint32_t>(slot.srcComps);
                for (int k = 0; k < slot.comps; ++k)
                    v[slot.offset + k] =
                        (k < slot.srcComps && at + k < slot.count) ? static_cast<float>(slot.src[at + k]) : 0.0f;
                continue;
            }
            const uint32_t at = vertexIndex * static_cast<uint32_t>(slot.comps);
            for (int k = 0; k < slot.comps; ++k)
                v[slot.offset + k] = (at + k < slot.count) ? static_cast<float>(slot.src[at + k]) : 0.0f;
        }
    }

    // Starts the next draw's binding; a shader fill's values come from
    // the snapshot at `values`.
    void bindNext(const Shader* shader, const Graphics::Fill* fill, const double* values = nullptr) {
        next.shader = shader;
        next.fill = fill;
        next.values = values;
        next.perVertex.clear();
        next.consts.clear();
    }

    // Prepares state and binding (into `next`) for textured drawing under
    // a fill; false when there is nothing to draw with.
    bool prepareTextured(const Graphics& g, const Graphics::Fill& f, const RenderState& st, BlendMode blend,
                         DrawState& ds, const Graphics::QuadArrays* handed = nullptr) {
        const Shader* sh = (f.kind == Graphics::FillKind::SHADER) ? f.shader.get() : defaultShader.get();
        if (!sh) return false;
        const Program* pr = program(*sh);
        if (!pr) return false;
        ds.prog = pr;
        if (texOverride.active) {
            ds.tex = texOverride.tex;
            ds.texW = texOverride.w;
            ds.texH = texOverride.h;
            ds.smooth = texOverride.smooth;
            ds.repeat = false;
        } else if (f.kind == Graphics::FillKind::BITMAP) {
            if (!f.bitmap || f.bitmap->width() <= 0 || f.bitmap->height() <= 0) return false;
            ds.tex = texture(*f.bitmap);
            if (!ds.tex) return false;
            ds.texW = f.bitmap->width();
            ds.texH = f.bitmap->height();
            ds.smooth = f.smooth;
            ds.repeat = f.repeat;
        } else {
            const Graphics::InputSnap* in = nullptr;
            for (auto& i : f.inputs)
                if (i.input == pr->bitmapInput) in = &i;
            if (!in || !in->bitmap || in->bitmap->width() <= 0 || in->bitmap->height() <= 0) return false;
            ds.tex = texture(*in->bitmap);
            if (!ds.tex) return false;
            ds.texW = in->bitmap->width();
            ds.texH = in->bitmap->height();
            ds.smooth = in->filter == static_cast<int>(ShaderFilterMode::LINEAR);
            ds.repeat = in->wrap == static_cast<int>(ShaderWrap::REPEAT);
        }
        ds.blend = blend;
        applyObjectState(ds, st);
        bindNext(sh, (f.kind == Graphics::FillKind::SHADER) ? &f : nullptr, g.paramValues().data());
        ds.valuesKey = next.fill;
        // Per-quad values belong to their command: its quads batch only
        // with each other.
        if (next.fill && handed) {
            ds.valuesKey = handed;
            ds.constObject = true;
        }
        layObjectValues(ds);
        int stride = ds.stride;
        if (next.fill) {
            for (size_t i = 0; i < pr->params.size(); ++i) {
                const auto& p = pr->params[i];
                if (!p.attribute || p.internal || p.loc < 0) continue;
                const int comps = std::min(p.comps, 4);
                const Graphics::QuadArrays::PerQuad* own = nullptr;
                if (handed)
                    for (const auto& q : handed->perQuad)
                        if (q.parameter == static_cast<int>(i) && !q.values.empty()) own = &q;
                if (own) {
                    next.perVertex.push_back({p.loc, comps, stride, own->values.data(),
                                              static_cast<uint32_t>(own->values.size()), true,
                                              std::max(1, own->components)});
                    stride += comps;
                    continue;
                }
                const double* src = nullptr;
                uint32_t count = 0;
                paramValues(next, static_cast<int>(i), src, count);
                if (count > static_cast<uint32_t>(comps)) {
                    next.perVertex.push_back({p.loc, comps, stride, src, count});
                    stride += comps;
                } else {
                    Binding::Const c{p.loc, comps, {0, 0, 0, 0}};
                    for (uint32_t k = 0; k < count && k < 4; ++k) c.v[k] = static_cast<float>(src[k]);
                    if (comps == 4 && count < 4) c.v[3] = count ? c.v[3] : 0;
                    next.consts.push_back(c);
                }
            }
        }
        ds.stride = stride;
        return true;
    }

    // A quad's values past position and texture coordinates when all four
    // corners share them: the object's, written once per draw, and one
    // value per quad of each per-quad parameter, written over them.
    static constexpr uint32_t kMaxSharedTail = 60;
    static constexpr int kMaxQuadSlots = 8;
    struct QuadSlot {
        uint32_t offset; // in the tail
        int comps;
        int srcComps;
        const double* src;
        uint32_t count;
    };

    // The quads' vertices and indices, `Tail` the number of values past
    // position and texture coordinates (0: any, `tailLength`) when the
    // corners share them, or -1 when they are worked out corner by corner.
    // OneValue: the only per-quad parameter takes one number a quad.
    template <int Tail, bool OneValue = false>
    void writeQuads(const Graphics::Cmd& c, const double* rects, const double* tr, const int* idx,
                    uint32_t rectCount, uint32_t count, const Matrix& w, const DrawState& ds, float* tail,
                    uint32_t tailLength, const QuadSlot* slots, int slotCount) {
        const bool full = c.n2 >= count * 6;
        const bool offsets = !full && c.n2 >= count * 2;
        const double iw = 1.0 / ds.texW, ih = 1.0 / ds.texH;
        const uint32_t stride = static_cast<uint32_t>(ds.stride);
        const uint32_t tailLen = Tail > 0 ? static_cast<uint32_t>(Tail) : tailLength;
        // Large draws go in several requests so one batch never overflows.
        uint32_t q = 0;
        while (q < count) {
            const uint32_t chunk = std::min(count - q, kMaxBatchVertices / 4);
            float* out = request(ds, chunk * 4, chunk * 6);
            for (uint32_t k = 0; k < chunk; ++k, ++q) {
                const uint32_t ri = c.n1 ? static_cast<uint32_t>(idx[q]) : q;
                float* v = out + static_cast<size_t>(k) * 4 * stride;
                float* c1 = v + stride;
                float* c2 = c1 + stride;
                float* c3 = c2 + stride;
#if defined(__SSE2__)
                // Each pair of numbers (x and y, a and b, u and v) in one
                // register: the same operations in the same order as the
                // scalar form below, so the same floats come out.
                __m128d rxy = _mm_setzero_pd(), rwh = _mm_setzero_pd();
                if (ri < rectCount) {
                    rxy = _mm_loadu_pd(rects + static_cast<size_t>(ri) * 4);
                    rwh = _mm_loadu_pd(rects + static_cast<size_t>(ri) * 4 + 2);
                }
                const __m128d wab = _mm_set_pd(w.b, w.a), wcd = _mm_set_pd(w.d, w.c);
                __m128d ab = wab, cd = wcd, t = _mm_set_pd(w.ty, w.tx);
                if (full) {
                    const double* m = tr + static_cast<size_t>(q) * 6;
                    ab = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(m[0]), wab), _mm_mul_pd(_mm_set1_pd(m[1]), wcd));
                    cd = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(m[2]), wab), _mm_mul_pd(_mm_set1_pd(m[3]), wcd));
                    t = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(m[4]), wab), _mm_mul_pd(_mm_set1_pd(m[5]), wcd)),
                                   t);
                } else if (offsets) {
                    const double* m = tr + static_cast<size_t>(q) * 2;
                    t = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(m[0]), wab), _mm_mul_pd(_mm_set1_pd(m[1]), wcd)),
                                   t);
                }
                const __m128d iwh = _mm_set_pd(ih, iw);
                const __m128 uv0 = _mm_cvtpd_ps(_mm_mul_pd(rxy, iwh));
                const __m128 uv1 = _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(rxy, rwh), iwh));
                const __m128d across = _mm_mul_pd(ab, _mm_unpacklo_pd(rwh, rwh));
                const __m128d down = _mm_mul_pd(cd, _mm_unpackhi_pd(rwh, rwh));
                const __m128d p1 = _mm_add_pd(t, across);
                _mm_storeu_ps(v, _mm_movelh_ps(_mm_cvtpd_ps(t), uv0));
                _mm_storeu_ps(c1, _mm_movelh_ps(_mm_cvtpd_ps(p1), _mm_move_ss(uv0, uv1)));
                _mm_storeu_ps(c2, _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(p1, down)), uv1));
                _mm_storeu_ps(c3, _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(t, down)), _mm_move_ss(uv1, uv0)));
#else
                double rx = 0, ry = 0, rw = 0, rh = 0;
                if (ri < rectCount) {
                    rx = rects[ri * 4];
                    ry = rects[ri * 4 + 1];
                    rw = rects[ri * 4 + 2];
                    rh = rects[ri * 4 + 3];
                }
                double a = w.a, b = w.b, cc = w.c, d = w.d, tx = w.tx, ty = w.ty;
                if (full) {
                    const double* t = tr + static_cast<size_t>(q) * 6;
                    a = t[0] * w.a + t[1] * w.c;
                    b = t[0] * w.b + t[1] * w.d;
                    cc = t[2] * w.a + t[3] * w.c;
                    d = t[2] * w.b + t[3] * w.d;
                    tx = t[4] * w.a + t[5] * w.c + w.tx;
                    ty = t[4] * w.b + t[5] * w.d + w.ty;
                } else if (offsets) {
                    const double* t = tr + static_cast<size_t>(q) * 2;
                    tx = t[0] * w.a + t[1] * w.c + w.tx;
                    ty = t[0] * w.b + t[1] * w.d + w.ty;
                }
                const float u0 = static_cast<float>(rx * iw), v0 = static_cast<float>(ry * ih);
                const float u1 = static_cast<float>((rx + rw) * iw), v1 = static_cast<float>((ry + rh) * ih);
                const double ax = a * rw, bx = b * rw, cy = cc * rh, dy = d * rh;
                v[0] = static_cast<float>(tx);
                v[1] = static_cast<float>(ty);
                v[2] = u0;
                v[3] = v0;
                c1[0] = static_cast<float>(tx + ax);
                c1[1] = static_cast<float>(ty + bx);
                c1[2] = u1;
                c1[3] = v0;
                c2[0] = static_cast<float>(tx + ax + cy);
                c2[1] = static_cast<float>(ty + bx + dy);
                c2[2] = u1;
                c2[3] = v1;
                c3[0] = static_cast<float>(tx + cy);
                c3[1] = static_cast<float>(ty + dy);
                c3[2] = u0;
                c3[3] = v1;
#endif
                if constexpr (OneValue) {
                    const QuadSlot& slot = slots[0];
                    tail[slot.offset] = q < slot.count ? static_cast<float>(slot.src[q]) : 0.0f;
                }
                if constexpr (Tail >= 0) {
                    for (int s = 0; s < (OneValue ? 0 : slotCount); ++s) {
                        const QuadSlot& slot = slots[s];
                        const uint32_t at = q * static_cast<uint32_t>(slot.srcComps);
                        for (int m = 0; m < slot.comps; ++m)
                            tail[slot.offset + m] = (m < slot.srcComps && at + m < slot.count)
                                                        ? static_cast<float>(slot.src[at + m])
                                                        : 0.0f;
                    }
                    for (uint32_t at = 0; at < tailLen; ++at) {
                        const float value = tail[at];
                        v[4 + at] = value;
                        c1[4 + at] = value;
                        c2[4 + at] = value;
                        c3[4 + at] = value;
                    }
                } else {
                    for (uint32_t corner = 0; corner < 4; ++corner)
                        writeVertexValues(v + corner * stride, ds, q * 4 + corner);
                }
            }
            closeQuads(chunk);
        }
    }

    void emitQuads(const Graphics& g, const Graphics::Cmd& c, const Graphics::Fill& f, const RenderState& st,
                   BlendMode blend) {
        DrawState ds;
        const Graphics::QuadArrays* handed = g.handedQuads(c);
        if (!prepareTextured(g, f, st, blend, ds, handed)) return;
        const double* rects = g.quadRects(c);
        const double* tr = g.quadTransforms(c);
        const int* idx = g.ints() + c.b;
        const uint32_t rectCount = c.n0 / 4;
        const uint32_t count = c.n1 ? c.n1 : rectCount;
        if (count == 0) return;
        const Matrix& w = st.world;
        const uint32_t stride = static_cast<uint32_t>(ds.stride);
        const uint32_t tailLength = stride - 4;
        // When every value past position and texture coordinates is the
        // object's or one per quad, a quad's four corners share them.
        bool sharedTail = tailLength <= kMaxSharedTail && next.perVertex.size() <= kMaxQuadSlots;
        for (const auto& slot : next.perVertex) sharedTail = sharedTail && slot.perQuad;
        if (!sharedTail) {
            writeQuads<-1>(c, rects, tr, idx, rectCount, count, w, ds, nullptr, 0, nullptr, 0);
            return;
        }
        float vertex[4 + kMaxSharedTail] = {};
        writeObjectValues(vertex, ds);
        float* tail = vertex + 4;
        QuadSlot slots[kMaxQuadSlots];
        int slotCount = 0;
        for (const auto& slot : next.perVertex)
            slots[slotCount++] = {static_cast<uint32_t>(slot.offset - 4), slot.comps, slot.srcComps, slot.src,
                                  slot.count};
        const bool oneValue = slotCount == 1 && slots[0].comps == 1 && slots[0].srcComps == 1;
        if (oneValue && tailLength == 1) {
            writeQuads<1, true>(c, rects, tr, idx, rectCount, count, w, ds, tail, 1, slots, slotCount);
            return;
        }
        if (oneValue && tailLength == 2) {
            writeQuads<2, true>(c, rects, tr, idx, rectCount, count, w, ds, tail, 2, slots, slotCount);
            return;
        }
        switch (tailLength) {
        case 0: writeQuads<0>(c, rects, tr, idx, rectCount, count, w, ds, tail, 0, slots, slotCount); break;
        case 1: writeQuads<1>(c, rects, tr, idx, rectCount, count, w, ds, tail, 1, slots, slotCount); break;
        case 2: writeQuads<2>(c, rects, tr, idx, rectCount, count, w, ds, tail, 2, slots, slotCount); break;
        default: writeQuads<0>(c, rects, tr, idx, rectCount, count, w, ds, tail, tailLength, slots, slotCount);
        }
    }

    void emitTriangles(const Graphics& g, const Graphics::Cmd& c, const Graphics::Fill& f, const RenderState& st,
                       BlendMode blend) {
        DrawState ds;
        if (!prepareTextured(g, f, st, blend, ds)) return;
        const double* vin = g.data() + c.a;
        const double* uvt = g.data() + c.c;
        const int* idx = g.ints() + c.b;
        const uint32_t nv = c.n0 / 2;
        if (nv == 0 || nv > kMaxBatchVertices) return;
        const uint32_t ni = c.n1 ? c.n1 : (nv - nv % 3);
        const bool hasT = c.n2 >= nv * 3;
        const uint32_t stride = static_cast<uint32_t>(ds.stride);
        float* out = request(ds, nv, ni);
        leaveQuadsOnly();
        const Matrix& w = st.world;
        for (uint32_t i = 0; i < nv; ++i) {
            float* v = out + static_cast<size_t>(i) * stride;
            const double x = vin[i * 2], y = vin[i * 2 + 1];
            v[0] = static_cast<float>(w.a * x + w.c * y + w.tx);
            v[1] = static_cast<float>(w.b * x + w.d * y + w.ty);
            const uint32_t at = hasT ? i * 3 : i * 2;
            v[2] = at + 1 < c.n2 ? static_cast<float>(uvt[at]) : 0.0f;
            v[3] = at + 1 < c.n2 ? static_cast<float>(uvt[at + 1]) : 0.0f;
            if (stride > 4) writeVertexValues(v, ds, i);
        }
        uint32_t* ix = indices.data() + indexCount;
        uint32_t written = 0;
        for (uint32_t t = 0; t + 2 < ni; t += 3) {
            const uint32_t i0 = c.n1 ? static_cast<uint32_t>(idx[t]) : t;
            const uint32_t i1 = c.n1 ? static_cast<uint32_t>(idx[t + 1]) : t + 1;
            const uint32_t i2 = c.n1 ? static_cast<uint32_t>(idx[t + 2]) : t + 2;
            if (i0 >= nv || i1 >= nv || i2 >= nv) continue;
            if (c.culling != TriangleCulling::NONE) {
                const float* p0 = out + static_cast<size_t>(i0) * stride;
                const float* p1 = out + static_cast<size_t>(i1) * stride;
                const float* p2 = out + static_cast<size_t>(i2) * stride;
                const double cross = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
                if (c.culling == TriangleCulling::POSITIVE && cross > 0) continue;
                if (c.culling == TriangleCulling::NEGATIVE && cross < 0) continue;
            }
            ix[written++] = vertCount + i0;
            ix[written++] = vertCount + i1;
            ix[written++] = vertCount + i2;
        }
        vertCount += nv;
        indexCount += written;
        primitives += written / 3;
    }

    void emitRect(const Graphics& g, const Graphics::Cmd& c, const Graphics::Fill& f, const RenderState& st,
                  BlendMode blend) {
        const double* r = g.data() + c.a;
        const double x0 = r[0], y0 = r[1], x1 = r[0] + r[2], y1 = r[1] + r[3];
        const Matrix& w = st.world;
        const double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
        if (f.kind == Graphics::FillKind::SOLID) {
            // The colour is known here: transform it on the CPU.
            const ColorTransform& ct = st.colorTransform;
            const double a0 = std::clamp(f.alpha, 0.0, 1.0) * 255.0;
            auto ch = [](double v) { return std::clamp(v, 0.0, 255.0) / 255.0; };
            const double rr = ch(((f.color >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
            const double gg = ch(((f.color >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
            const double bb = ch((f.color & 0xFF) * ct.blueMultiplier + ct.blueOffset);
            const double aa = ch(a0 * ct.alphaMultiplier + ct.alphaOffset) * std::clamp(st.alpha, 0.0, 1.0);
            if (aa <= 0 && blend == BlendMode::NORMAL) return;
            DrawState ds;
            ds.prog = &solid;
            ds.blend = blend;
            ds.stride = 6;
            bindNext(nullptr, nullptr);
            float* out = request(ds, 4, 6);
            for (int k = 0; k < 4; ++k) {
                float* v = out + k * 6;
                v[0] = static_cast<float>(w.a * cx[k] + w.c * cy[k] + w.tx);
                v[1] = static_cast<float>(w.b * cx[k] + w.d * cy[k] + w.ty);
                v[2] = static_cast<float>(rr * aa);
                v[3] = static_cast<float>(gg * aa);
                v[4] = static_cast<float>(bb * aa);
                v[5] = static_cast<float>(aa);
            }
        } else {
            DrawState ds;
            if (!prepareTextured(g, f, st, blend, ds)) return;
            const Matrix inv = f.hasMatrix ? f.matrix.inverted() : Matrix();
            float* out = request(ds, 4, 6);
            const uint32_t stride = static_cast<uint32_t>(ds.stride);
            for (int k = 0; k < 4; ++k) {
                float* v = out + k * stride;
                v[0] = static_cast<float>(w.a * cx[k] + w.c * cy[k] + w.tx);
                v[1] = static_cast<float>(w.b * cx[k] + w.d * cy[k] + w.ty);
                const Point uv = inv.transformPoint({cx[k], cy[k]});
                v[2] = static_cast<float>(uv.x / ds.texW);
                v[3] = static_cast<float>(uv.y / ds.texH);
                if (stride > 4) writeVertexValues(v, ds, static_cast<uint32_t>(k));
            }
        }
        endQuad();
    }

    // Closes a single quad whose four corners request() made room for.
    void endQuad() { closeQuads(1); }

    void drawGraphics(const Graphics& g, const RenderState& st) {
        const Graphics::Fill* fill = nullptr;
        BlendMode over = BlendMode::NORMAL;
        for (const auto& c : g.commands()) {
            const BlendMode blend = over != BlendMode::NORMAL ? over : st.blend;
            switch (c.kind) {
            case Graphics::CmdKind::FILL: fill = &g.fill(c.fill); break;
            case Graphics::CmdKind::END_FILL: fill = nullptr; break;
            case Graphics::CmdKind::BLEND: over = c.blend; break;
            case Graphics::CmdKind::RECT:
                // Gradients are drawn only into bitmaps (VectorRaster).
                if (fill && fill->kind != Graphics::FillKind::NONE && fill->kind != Graphics::FillKind::GRADIENT)
                    emitRect(g, c, *fill, st, blend);
                break;
            case Graphics::CmdKind::QUADS:
                if (fill && (fill->kind == Graphics::FillKind::BITMAP || fill->kind == Graphics::FillKind::SHADER))
                    emitQuads(g, c, *fill, st, blend);
                break;
            case Graphics::CmdKind::TRIANGLES:
                if (fill && (fill->kind == Graphics::FillKind::BITMAP || fill->kind == Graphics::FillKind::SHADER))
                    emitTriangles(g, c, *fill, st, blend);
                break;
            default: break; // vector paths: drawn only into bitmaps
            }
        }
    }

    // --- the tree ---

    Rectangle targetRect() const {
        const Target& t = targets.back();
        return Rectangle(0, 0, t.width, t.height);
    }

    void renderContent(Renderer& r, const DisplayObject& o, const RenderState& st) {
        o.renderSelf(r, st);
        if (auto* kids = o.childList()) {
            for (size_t i = 0; i < kids->size(); ++i) {
                const auto& child = (*kids)[i];
                if (child) renderObject(r, *child, st);
            }
        }
    }

    static bool hasShaderFilters(const DisplayObject& o) {
        for (auto& f : o.filters()) {
            auto* sf = dynamic_cast<const ShaderFilter*>(f.get());
            if (sf && sf->shader) return true;
        }
        return false;
    }

    void renderObject(Renderer& r, const DisplayObject& o, const RenderState& parent) {
        if (!o.visible()) return;
        RenderState st;
        st.world = o.renderMatrix();
        st.world.concat(parent.world);
        st.alpha = parent.alpha * std::clamp(o.alpha(), 0.0, 1.0);
        if (st.alpha <= 0) return;
        st.colorTransform = o.colorTransform();
        st.colorTransform.concat(parent.colorTransform);
        st.blend = o.blendMode() != BlendMode::NORMAL ? o.blendMode() : parent.blend;
        bool clipped = false;
        if (o.scrollRect()) {
            const Rectangle& sr = *o.scrollRect();
            const Matrix& w = st.world;
            const bool axisAligned = (w.b == 0 && w.c == 0) || (w.a == 0 && w.d == 0);
            bool visible;
            if (axisAligned) {
                visible = pushClip(w.transformRect(sr));
            } else {
                const Point corners[4] = {w.transformPoint({sr.x, sr.y}), w.transformPoint({sr.right(), sr.y}),
                                          w.transformPoint({sr.right(), sr.bottom()}),
                                          w.transformPoint({sr.x, sr.bottom()})};
                visible = pushClipShape(corners);
            }
            clipped = true;
            if (!visible) {
                popClip();
                return;
            }
        }
        if (hasShaderFilters(o)) renderFiltered(r, o, st);
        else renderContent(r, o, st);
        if (clipped) popClip();
    }

    void drawTextureQuad(GLuint tex, int w, int h, bool smooth, const rt::Ref<Shader>& shader, const RenderState& st,
                         double x, double y) {
        scratch->clear();
        scratch->beginShaderFill(shader);
        const double rect[4] = {0, 0, static_cast<double>(w), static_cast<double>(h)};
        const double tr[2] = {x, y};
        scratch->drawQuads(rect, 4, nullptr, 0, tr, 2);
        texOverride = {true, tex, w, h, smooth};
        drawGraphics(*scratch, st);
        flush();
        texOverride = Override();
        scratch->clear();
    }

    void renderFiltered(Renderer& r, const DisplayObject& o, const RenderState& st) {
        Rectangle b;
        if (!o.boundsIn(st.world, b)) return;
        b = b.intersection(targetRect());
        IRect clip;
        if (currentClip(clip)) b = b.intersection(Rectangle(clip.x, clip.y, clip.w, clip.h));
        if (b.isEmpty()) return;
        const int x0 = static_cast<int>(std::floor(b.x)), y0 = static_cast<int>(std::floor(b.y));
        const int w = std::min(static_cast<int>(std::ceil(b.right())) - x0, maxTextureSize);
        const int h = std::min(static_cast<int>(std::ceil(b.bottom())) - y0, maxTextureSize);
        if (w <= 0 || h <= 0) return;
        flush();
        RenderTexture src = acquire(w, h);
        pushTexture(src);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        RenderState inner = st;
        inner.world.concat(Matrix(1, 0, 0, 1, -x0, -y0));
        inner.blend = BlendMode::NORMAL;
        renderContent(r, o, inner);
        popTarget();
        RenderState pass;
        for (auto& f : o.filters()) {
            auto* sf = dynamic_cast<const ShaderFilter*>(f.get());
            if (!sf || !sf->shader) continue;
            // A program that does not build is passed over (its failure is
            // traced once): the picture so far goes on to the next filter.
            if (!program(*sf->shader)) continue;
            RenderTexture dst = acquire(w, h);
            pushTexture(dst);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            const ShaderInput* in = sf->shader->bitmap();
            const bool smooth = in && in->filter == ShaderFilterMode::LINEAR;
            drawTextureQuad(src.tex, w, h, smooth, sf->shader, pass, 0, 0);
            popTarget();
            release(src);
            src = dst;
        }
        RenderState comp;
        comp.blend = st.blend;
        drawTextureQuad(src.tex, w, h, false, defaultShader, comp, x0, y0);
        release(src);
    }

    void processReleases() {
        auto& list = pendingReleases();
        for (const auto& p : list) {
            if (p.context != context) continue;
            if (p.program) {
                dropProgram(p.id);
            } else {
                glDeleteTextures(1, &p.id);
            }
        }
        std::erase_if(list, [&](const PendingRelease& p) { return p.context == context; });
    }

    void beginDraw() {
        processReleases();
        drawCalls = 0;
        primitives = 0;
        hasCur = false;
        vertCount = indexCount = 0;
        quadsOnly = true;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) throw rt::Error("No OpenGL context is current.");
    auto& I = *impl_;
    I.context = g_nextContext++;
    liveContexts().push_back(I.context);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &I.maxTextureSize);
    if (I.maxTextureSize <= 0) I.maxTextureSize = 2048;
    I.driverMaxTextureSize = I.maxTextureSize;
    // Bitmaps made from now on must fit this context's textures.
    BitmapData::setMaxSide(I.maxTextureSize);
    I.defaultShader = rt::make<Shader>();
    I.scratch = rt::make<Graphics>();
    std::string log;
    I.solid.id = I.link(kSolidVertex, kSolidFragment, log);
    if (!I.solid.id) throw rt::Error("The GL context cannot compile shaders: " + log);
    I.fillCommonLocations(I.solid);
    if (!I.program(*I.defaultShader)) throw rt::Error("The GL context cannot compile the default shader.");
    g_current = this;
}

Renderer::~Renderer() {
    auto& I = *impl_;
    I.processReleases();
    for (auto& [id, p] : I.programs) glDeleteProgram(id);
    if (I.solid.id) glDeleteProgram(I.solid.id);
    for (auto& t : I.freeTextures) I.destroy(t);
    // Textures of bitmaps still alive die with the context; their stale
    // ids are recognised by the context serial.
    std::erase(liveContexts(), I.context);
    std::erase_if(pendingReleases(), [&](const PendingRelease& p) { return p.context == I.context; });
    if (g_current == this) g_current = nullptr;
}

Renderer* Renderer::current() { return g_current; }

int Renderer::drawCalls() const { return impl_->drawCalls; }
int64_t Renderer::primitives() const { return impl_->primitives; }
int Renderer::maxTextureSize() const { return impl_->maxTextureSize; }

void Renderer::setMaxTextureSize(int size) {
    impl_->maxTextureSize = std::clamp(size, 1, impl_->driverMaxTextureSize);
}

void Renderer::renderStage(const Stage& stage) {
    auto& I = *impl_;
    I.beginDraw();
    const int w = std::max(1, stage.stageWidth()), h = std::max(1, stage.stageHeight());
    I.lastStageW = w;
    I.lastStageH = h;
    I.targets.clear();
    I.clips.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    I.targets.push_back({0, w, h, true, stencilBits > 0, 0});
    I.applyTarget();
    glDisable(GL_SCISSOR_TEST);
    const uint32_t c = stage.color;
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    RenderState root;
    I.renderContent(*this, stage, root);
    I.flush();
    I.targets.clear();
}

void Renderer::renderObject(const DisplayObject& object, const RenderState& parent) {
    impl_->renderObject(*this, object, parent);
}

void Renderer::drawGraphics(const Graphics& graphics, const RenderState& state) {
    impl_->drawGraphics(graphics, state);
}

void Renderer::drawBitmap(const BitmapData& bitmap, bool smoothing, const RenderState& state) {
    auto& I = *impl_;
    DrawState ds;
    ds.prog = I.program(*I.defaultShader);
    if (!ds.prog) return;
    ds.tex = I.texture(bitmap);
    if (!ds.tex) return;
    ds.texW = bitmap.width();
    ds.texH = bitmap.height();
    ds.smooth = smoothing;
    ds.blend = state.blend;
    Impl::applyObjectState(ds, state);
    Impl::layObjectValues(ds);
    I.bindNext(I.defaultShader.get(), nullptr);
    float* out = I.request(ds, 4, 6);
    const Matrix& w = state.world;
    const double cx[4] = {0, static_cast<double>(ds.texW), static_cast<double>(ds.texW), 0};
    const double cy[4] = {0, 0, static_cast<double>(ds.texH), static_cast<double>(ds.texH)};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        float* o = out + k * ds.stride;
        o[0] = static_cast<float>(w.a * cx[k] + w.c * cy[k] + w.tx);
        o[1] = static_cast<float>(w.b * cx[k] + w.d * cy[k] + w.ty);
        o[2] = u[k];
        o[3] = v[k];
        I.writeVertexValues(o, ds, static_cast<uint32_t>(k));
    }
    I.endQuad();
}

void Renderer::flush() { impl_->flush(); }

void Renderer::setDiscardDraws(bool discard) {
    impl_->flush();
    impl_->discardDraws = discard;
}

void Renderer::submitGraphicsForBench(const Graphics& graphics, const RenderState& state, int targetWidth,
                                      int targetHeight) {
    auto& I = *impl_;
    if (I.targets.empty() || I.targets.back().width != targetWidth || I.targets.back().height != targetHeight) {
        I.targets.clear();
        I.clips.clear();
        I.targets.push_back({0, targetWidth, targetHeight, true});
        I.applyTarget();
    }
    I.drawCalls = 0;
    I.drawGraphics(graphics, state);
    I.flush();
}

void Renderer::renderToBitmap(const DisplayObject& source, BitmapData& target, const Matrix& matrix,
                              const ColorTransform* colorTransform, BlendMode blend, const Rectangle* clipRect,
                              bool smoothing) {
    auto& I = *impl_;
    const int w = target.width(), h = target.height();
    if (w <= 0 || h <= 0 || w > I.maxTextureSize || h > I.maxTextureSize) return;
    // May run in the middle of a stage render: keep its batch and targets.
    I.flush();
    const bool outer = I.targets.empty();
    if (outer) I.beginDraw();
    RenderTexture rt = I.acquire(w, h);
    // Start from the bitmap's own pixels.
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint8_t> before(n * 4);
    toPremultipliedRgba(target.pixels(), n, before.data());
    glBindTexture(GL_TEXTURE_2D, rt.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, before.data());
    I.pushTexture(rt);
    bool clipped = false;
    if (clipRect) {
        clipped = true;
        if (!I.pushClip(*clipRect)) {
            I.popClip();
            I.popTarget();
            I.release(rt);
            return;
        }
    }
    RenderState root;
    root.world = matrix;
    if (colorTransform) root.colorTransform = *colorTransform;
    root.blend = blend;
    const bool oldSmooth = I.forceSmooth;
    I.forceSmooth = oldSmooth || smoothing;
    I.renderContent(*this, source, root);
    I.flush();
    I.forceSmooth = oldSmooth;
    std::vector<uint8_t> after(n * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
    if (clipped) I.popClip();
    I.popTarget();
    I.release(rt);
    // Only pixels the drawing changed are converted back, so untouched
    // translucent pixels keep their exact values.
    uint32_t* out = target.mutablePixels();
    const bool opaque = !target.transparent();
    for (size_t i = 0; i < n; ++i) {
        if (std::memcmp(&before[i * 4], &after[i * 4], 4) == 0) continue;
        const uint32_t c = fromPremultipliedRgba(&after[i * 4]);
        out[i] = opaque ? (c | 0xFF000000u) : c;
    }
    target.markChanged();
    if (outer) I.targets.clear();
}

std::vector<uint8_t> Renderer::renderToPixels(const DisplayObject& source, int width, int height,
                                             const Matrix& matrix) {
    auto& I = *impl_;
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || width > I.maxTextureSize || height > I.maxTextureSize) return out;
    I.flush();
    const bool outer = I.targets.empty();
    if (outer) I.beginDraw();
    RenderTexture rt = I.acquire(width, height);
    I.pushTexture(rt);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    RenderState root;
    root.world = matrix;
    I.renderContent(*this, source, root);
    I.flush();
    out.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    I.popTarget();
    I.release(rt);
    if (outer) I.targets.clear();
    return out;
}

std::vector<uint8_t> Renderer::readPixels(int x, int y, int width, int height) {
    auto& I = *impl_;
    I.flush();
    const int W = I.lastStageW, H = I.lastStageH;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(W, x + width), y1 = std::min(H, y + height);
    std::vector<uint8_t> out;
    if (x1 <= x0 || y1 <= y0) return out;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x0, H - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    out.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int j = 0; j < h; ++j) std::memcpy(out.data() + j * row, raw.data() + (h - 1 - j) * row, row);
    if (!I.targets.empty()) glBindFramebuffer(GL_FRAMEBUFFER, I.targets.back().fbo);
    return out;
}

rt::Ref<BitmapData> Renderer::readFramebuffer() {
    auto& I = *impl_;
    const int W = I.lastStageW, H = I.lastStageH;
    std::vector<uint8_t> rgba = readPixels(0, 0, W, H);
    auto bmp = rt::make<BitmapData>(W, H, true, 0);
    uint32_t* out = bmp->mutablePixels();
    for (size_t i = 0; i < static_cast<size_t>(W) * H && i * 4 < rgba.size(); ++i)
        out[i] = fromPremultipliedRgba(&rgba[i * 4]);
    bmp->markChanged();
    return bmp;
}

} // namespace platform
