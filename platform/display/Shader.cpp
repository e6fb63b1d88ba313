#include "platform/display/Shader.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "runtime/Text.h"

#include <array>
#include <cctype>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform {

const char* const Shader::defaultVertexHeader =
    "attribute float openfl_Alpha;\n"
    "attribute vec4 openfl_ColorMultiplier;\n"
    "attribute vec4 openfl_ColorOffset;\n"
    "attribute vec4 openfl_Position;\n"
    "attribute vec2 openfl_TextureCoord;\n"
    "varying float openfl_Alphav;\n"
    "varying vec4 openfl_ColorMultiplierv;\n"
    "varying vec4 openfl_ColorOffsetv;\n"
    "varying vec2 openfl_TextureCoordv;\n"
    "uniform mat4 openfl_Matrix;\n"
    "uniform bool openfl_HasColorTransform;\n"
    "uniform vec2 openfl_TextureSize;\n";

const char* const Shader::defaultVertexBody =
    "openfl_Alphav = openfl_Alpha;\n"
    "openfl_TextureCoordv = openfl_TextureCoord;\n"
    "if (openfl_HasColorTransform) {\n"
    "openfl_ColorMultiplierv = openfl_ColorMultiplier;\n"
    "openfl_ColorOffsetv = openfl_ColorOffset / 255.0;\n"
    "}\n"
    "gl_Position = openfl_Matrix * openfl_Position;\n";

const char* const Shader::defaultFragmentHeader =
    "varying float openfl_Alphav;\n"
    "varying vec4 openfl_ColorMultiplierv;\n"
    "varying vec4 openfl_ColorOffsetv;\n"
    "varying vec2 openfl_TextureCoordv;\n"
    "uniform bool openfl_HasColorTransform;\n"
    "uniform vec2 openfl_TextureSize;\n"
    "uniform sampler2D bitmap;\n";

// Texels are premultiplied; the colour transform works on straight colour.
const char* const Shader::defaultFragmentBody =
    "vec4 color = texture2D(bitmap, openfl_TextureCoordv);\n"
    "if (color.a == 0.0) {\n"
    "gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);\n"
    "} else if (openfl_HasColorTransform) {\n"
    "color = vec4(color.rgb / color.a, color.a);\n"
    "color = clamp(openfl_ColorOffsetv + color * openfl_ColorMultiplierv, 0.0, 1.0);\n"
    "gl_FragColor = vec4(color.rgb * color.a * openfl_Alphav, color.a * openfl_Alphav);\n"
    "} else {\n"
    "gl_FragColor = color * openfl_Alphav;\n"
    "}\n";

const char* const Shader::defaultVertexSource = "#pragma header\nvoid main(void) {\n#pragma body\n}\n";
const char* const Shader::defaultFragmentSource = "#pragma header\nvoid main(void) {\n#pragma body\n}\n";

int shaderParameterComponents(ShaderParameterType type) {
    switch (type) {
    case ShaderParameterType::BOOL: case ShaderParameterType::INT: case ShaderParameterType::FLOAT: return 1;
    case ShaderParameterType::BOOL2: case ShaderParameterType::INT2: case ShaderParameterType::FLOAT2: return 2;
    case ShaderParameterType::BOOL3: case ShaderParameterType::INT3: case ShaderParameterType::FLOAT3: return 3;
    case ShaderParameterType::BOOL4: case ShaderParameterType::INT4: case ShaderParameterType::FLOAT4: return 4;
    case ShaderParameterType::MATRIX2X2: return 4;
    case ShaderParameterType::MATRIX3X3: return 9;
    case ShaderParameterType::MATRIX4X4: return 16;
    }
    return 1;
}

Shader::Shader() = default;

Shader::Shader(std::string fragmentSource, std::string vertexSource)
    : fragmentSource_(std::move(fragmentSource)), vertexSource_(std::move(vertexSource)) {}

Shader::~Shader() {
    if (programSlot.program) releaseGpuProgram(programSlot.context, programSlot.program);
}

void Shader::setGlFragmentSource(std::string source) {
    fragmentSource_ = std::move(source);
    ++sourceVersion_;
}

void Shader::setGlVertexSource(std::string source) {
    vertexSource_ = std::move(source);
    ++sourceVersion_;
}

namespace {
std::string expandPragmas(std::string_view source, std::string_view header, std::string_view body) {
    return rt::replaceAll(rt::replaceAll(source, "#pragma header", header), "#pragma body", body);
}
} // namespace

std::string Shader::expandedFragmentSource() const {
    return expandPragmas(fragmentSource_.empty() ? std::string_view(defaultFragmentSource) : fragmentSource_,
                         glFragmentHeader, glFragmentBody);
}

std::string Shader::expandedVertexSource() const {
    return expandPragmas(vertexSource_.empty() ? std::string_view(defaultVertexSource) : vertexSource_,
                         glVertexHeader, glVertexBody);
}

namespace {
bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Next identifier-like word at or after pos (skipping spaces); empty at the
// end of the line or at punctuation.
std::string_view nextWord(std::string_view line, size_t& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    size_t start = pos;
    while (pos < line.size() && isIdent(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

bool typeFromName(std::string_view t, ShaderParameterType& out, bool& sampler) {
    static const struct {
        const char* name;
        ShaderParameterType type;
    } table[] = {{"bool", ShaderParameterType::BOOL},    {"bvec2", ShaderParameterType::BOOL2},
                 {"bvec3", ShaderParameterType::BOOL3},  {"bvec4", ShaderParameterType::BOOL4},
                 {"int", ShaderParameterType::INT},      {"ivec2", ShaderParameterType::INT2},
                 {"ivec3", ShaderParameterType::INT3},   {"ivec4", ShaderParameterType::INT4},
                 {"float", ShaderParameterType::FLOAT},  {"vec2", ShaderParameterType::FLOAT2},
                 {"vec3", ShaderParameterType::FLOAT3},  {"vec4", ShaderParameterType::FLOAT4},
                 {"mat2", ShaderParameterType::MATRIX2X2}, {"mat3", ShaderParameterType::MATRIX3X3},
                 {"mat4", ShaderParameterType::MATRIX4X4}};
    sampler = (t == "sampler2D");
    if (sampler) return true;
    for (auto& e : table) {
        if (t == e.name) {
            out = e.type;
            return true;
        }
    }
    return false;
}

// Mod shaders can declare tens of thousands of names: every look-up while
// scanning goes through a hash map, so a scan stays linear in the source.
template <class T>
using ByName = std::unordered_map<std::string_view, T*>;

template <class T>
ByName<T> byName(const std::vector<rt::Ref<T>>& list) {
    ByName<T> map;
    map.reserve(list.size());
    for (const auto& item : list) map.try_emplace(item->name, item.get());
    return map;
}

// A new parameter holding T values; one of the same name and type in `old`
// hands its value on.
template <class T>
rt::Ref<ShaderParameterBase> makeParameter(const std::string& name, ShaderParameterType type, int index,
                                           bool attribute, const ByName<ShaderParameterBase>& old) {
    auto p = rt::make<ShaderParameter<T>>(name, type, index, attribute);
    if (auto o = old.find(name); o != old.end() && o->second->type == type)
        p->value = static_cast<ShaderParameter<T>*>(o->second)->value;
    return p;
}
} // namespace

namespace {

// What a scan of two program texts finds: names, types and order.
struct Layout {
    struct Parameter {
        std::string name;
        ShaderParameterType type;
        bool attribute;
    };
    std::vector<Parameter> parameters;
    std::vector<std::string> inputs;
};

// The texts a scan reads: the two sources and what their pragmas expand to.
using LayoutTexts = std::array<std::string_view, 6>;
using LayoutKey = std::array<std::string, 6>;

struct LayoutKeyHash {
    using is_transparent = void;
    size_t operator()(const LayoutTexts& t) const {
        size_t h = 0;
        for (std::string_view part : t) h = h * 1000003u ^ std::hash<std::string_view>()(part);
        return h;
    }
    size_t operator()(const LayoutKey& k) const { return (*this)(view(k)); }
    static LayoutTexts view(const LayoutKey& k) {
        LayoutTexts t;
        for (size_t i = 0; i < k.size(); ++i) t[i] = k[i];
        return t;
    }
};

struct LayoutKeyEqual {
    using is_transparent = void;
    bool operator()(const LayoutTexts& a, const LayoutTexts& b) const { return a == b; }
    bool operator()(const LayoutKey& a, const LayoutTexts& b) const { return LayoutKeyHash::view(a) == b; }
    bool operator()(const LayoutTexts& a, const LayoutKey& b) const { return a == LayoutKeyHash::view(b); }
    bool operator()(const LayoutKey& a, const LayoutKey& b) const { return a == b; }
};

// One declaration per line, found even inside comments; the first
// declaration of a name wins.
std::shared_ptr<const Layout> scanTexts(const std::string (&sources)[2]) {
    auto layout = std::make_shared<Layout>();
    std::unordered_set<std::string_view> paramNames, inputNames;
    for (const std::string& src : sources) {
        size_t lineStart = 0;
        while (lineStart < src.size()) {
            size_t lineEnd = src.find('\n', lineStart);
            if (lineEnd == std::string::npos) lineEnd = src.size();
            std::string_view line(src.data() + lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 1;
            for (const char* keyword : {"uniform", "attribute"}) {
                const std::string_view kw(keyword);
                size_t at = 0;
                bool found = false;
                while ((at = line.find(kw, at)) != std::string_view::npos) {
                    const bool startOk = at == 0 || !isIdent(line[at - 1]);
                    const bool endOk = at + kw.size() < line.size() && !isIdent(line[at + kw.size()]);
                    if (startOk && endOk) {
                        found = true;
                        break;
                    }
                    at += kw.size();
                }
                if (!found) continue;
                size_t pos = at + kw.size();
                std::string_view type = nextWord(line, pos);
                while (type == "lowp" || type == "mediump" || type == "highp") type = nextWord(line, pos);
                std::string_view name = nextWord(line, pos);
                if (type.empty() || name.empty()) break;
                ShaderParameterType pt{};
                bool sampler = false;
                if (!typeFromName(type, pt, sampler)) break;
                if (sampler) {
                    if (inputNames.insert(name).second) layout->inputs.emplace_back(name);
                    break;
                }
                if (paramNames.insert(name).second)
                    layout->parameters.push_back({std::string(name), pt, kw == "attribute"});
                break;
            }
        }
    }
    return layout;
}

// A scan's findings depend only on the texts, so shaders of the same texts
// share one scan (a chart's thousands of note colour shifts scan their one
// program once); each still builds its own parameter and input objects, so
// values never leak between shaders. Keyed by the texts themselves: a
// changed source is another key, never a stale hit. A handful of texts is
// kept, and the whole lot is dropped when full, so mods that keep changing
// a shader's text cannot grow it. Per thread, as shaders are made on the
// main thread but tests and tools may make them anywhere.
class LayoutCache {
public:
    std::shared_ptr<const Layout> find(const LayoutTexts& texts) {
        // Shaders mostly come in runs of one kind: the last scan first, by
        // comparison alone.
        if (last_ && LayoutKeyEqual()(lastKey_, texts)) return last_;
        std::shared_ptr<const Layout> layout;
        if (auto it = byTexts_.find(texts); it != byTexts_.end()) layout = it->second;
        LayoutKey key;
        for (size_t i = 0; i < key.size(); ++i) key[i] = texts[i];
        if (!layout) {
            if (byTexts_.size() >= kKept) byTexts_.clear();
            const std::string sources[2] = {expandPragmas(texts[0], texts[2], texts[3]),
                                            expandPragmas(texts[1], texts[4], texts[5])};
            layout = scanTexts(sources);
            byTexts_.emplace(key, layout);
        }
        lastKey_ = std::move(key);
        last_ = layout;
        return layout;
    }

private:
    static constexpr size_t kKept = 32;
    std::unordered_map<LayoutKey, std::shared_ptr<const Layout>, LayoutKeyHash, LayoutKeyEqual> byTexts_;
    LayoutKey lastKey_;
    std::shared_ptr<const Layout> last_;
};

} // namespace

void Shader::scan() const {
    if (scannedVersion_ == sourceVersion_) return;
    scannedVersion_ = sourceVersion_;
    thread_local LayoutCache cache;
    const std::shared_ptr<const Layout> layout = cache.find({vertexSource_.empty() ? std::string_view(defaultVertexSource) : vertexSource_,
                          fragmentSource_.empty() ? std::string_view(defaultFragmentSource) : fragmentSource_,
                          glVertexHeader, glVertexBody, glFragmentHeader, glFragmentBody});
    // Values survive a rescan for parameters that keep their name and type.
    auto oldParams = std::move(parameters_);
    auto oldInputs = std::move(inputs_);
    parameters_.clear();
    inputs_.clear();
    const ByName<ShaderParameterBase> oldParamsByName = byName(oldParams);
    const ByName<ShaderInput> oldInputsByName = byName(oldInputs);
    parameters_.reserve(layout->parameters.size());
    for (const Layout::Parameter& declared : layout->parameters) {
        const int index = static_cast<int>(parameters_.size());
        switch (declared.type) {
        case ShaderParameterType::BOOL: case ShaderParameterType::BOOL2:
        case ShaderParameterType::BOOL3: case ShaderParameterType::BOOL4:
            parameters_.push_back(makeParameter<bool>(declared.name, declared.type, index, declared.attribute, oldParamsByName));
            break;
        case ShaderParameterType::INT: case ShaderParameterType::INT2:
        case ShaderParameterType::INT3: case ShaderParameterType::INT4:
            parameters_.push_back(makeParameter<int>(declared.name, declared.type, index, declared.attribute, oldParamsByName));
            break;
        default:
            parameters_.push_back(makeParameter<double>(declared.name, declared.type, index, declared.attribute, oldParamsByName));
            break;
        }
    }
    inputs_.reserve(layout->inputs.size());
    for (const std::string& name : layout->inputs) {
        auto in = rt::make<ShaderInput>(name, static_cast<int>(inputs_.size()));
        if (auto o = oldInputsByName.find(name); o != oldInputsByName.end()) {
            in->input = o->second->input;
            in->filter = o->second->filter;
            in->wrap = o->second->wrap;
        }
        inputs_.push_back(in);
    }
}

const std::vector<rt::Ref<ShaderParameterBase>>& Shader::parameters() const {
    scan();
    return parameters_;
}

const std::vector<rt::Ref<ShaderInput>>& Shader::inputs() const {
    scan();
    return inputs_;
}

ShaderParameterBase* Shader::parameter(std::string_view name) const {
    for (auto& p : parameters())
        if (p->name == name) return p.get();
    return nullptr;
}

ShaderParameter<double>* Shader::floatParameter(std::string_view name) const {
    auto* p = parameter(name);
    return p && p->kind() == ShaderParameterBase::Kind::FLOAT ? static_cast<ShaderParameter<double>*>(p) : nullptr;
}

ShaderParameter<int>* Shader::intParameter(std::string_view name) const {
    auto* p = parameter(name);
    return p && p->kind() == ShaderParameterBase::Kind::INT ? static_cast<ShaderParameter<int>*>(p) : nullptr;
}

ShaderParameter<bool>* Shader::boolParameter(std::string_view name) const {
    auto* p = parameter(name);
    return p && p->kind() == ShaderParameterBase::Kind::BOOL ? static_cast<ShaderParameter<bool>*>(p) : nullptr;
}

ShaderInput* Shader::input(std::string_view name) const {
    // scan() asks this while it builds the list; it has marked itself done
    // by then, so inputs() hands over the list so far.
    for (auto& i : inputs())
        if (i->name == name) return i.get();
    return nullptr;
}

} // namespace platform
