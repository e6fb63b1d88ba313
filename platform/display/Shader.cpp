/*
 * Turns the texts of a GLSL program into expanded source plus typed parameter and input objects.
 * Six texts make one immutable shared record, found again through a small per-thread table; the
 * record works out its expanded sources and the declarations in them on first use. A Shader points
 * at one record, and a setter swaps in another and bumps sourceVersion_, after which the next
 * look-up rescans, carries matching values over and rebuilds the objects. Parameter objects are
 * made lazily by parameterAt(), so scan() must have run for the current version before it is
 * called.
 */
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

// Keep one declaration per line in the header texts: the scan takes at most one from each line.
// The varyings must agree in name and type with those in defaultFragmentHeader, or the two
// programs will not link.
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

// The offset arrives in 0..255 units and leaves in 0..1, so 127.5 becomes 0.5. Multiplier and
// offset varyings are written only when openfl_HasColorTransform is set; the fragment body reads
// them under the same condition.
const char* const Shader::defaultVertexBody =
    "openfl_Alphav = openfl_Alpha;\n"
    "openfl_TextureCoordv = openfl_TextureCoord;\n"
    "if (openfl_HasColorTransform) {\n"
    "openfl_ColorMultiplierv = openfl_ColorMultiplier;\n"
    "openfl_ColorOffsetv = openfl_ColorOffset / 255.0;\n"
    "}\n"
    "gl_Position = openfl_Matrix * openfl_Position;\n";

// openfl_HasColorTransform and openfl_TextureSize are declared here and in the vertex header. The
// scan keeps the first declaration of a name, so each still gives a single parameter, placed by
// the vertex program.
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

// Number of scalars in one value of the type, and so the stride through a parameter's flat value
// list: a vec3 attribute for 4 vertices takes 4 * 3 = 12 numbers.
int shaderParameterComponents(ShaderParameterType type) {
    switch (type) {
    case ShaderParameterType::BOOL: case ShaderParameterType::INT: case ShaderParameterType::FLOAT: return 1;
    case ShaderParameterType::BOOL2: case ShaderParameterType::INT2: case ShaderParameterType::FLOAT2: return 2;
    case ShaderParameterType::BOOL3: case ShaderParameterType::INT3: case ShaderParameterType::FLOAT3: return 3;
    case ShaderParameterType::BOOL4: case ShaderParameterType::INT4: case ShaderParameterType::FLOAT4: return 4;
    // Matrices count every cell: 2 * 2, 3 * 3 and 4 * 4.
    case ShaderParameterType::MATRIX2X2: return 4;
    case ShaderParameterType::MATRIX3X3: return 9;
    case ShaderParameterType::MATRIX4X4: return 16;
    }
    // Reached only by a value outside the enumeration.
    return 1;
}

namespace {
std::string expandPragmas(std::string_view source, std::string_view header, std::string_view body) {
    return rt::replaceAll(rt::replaceAll(source, "#pragma header", header), "#pragma body", body);
}
} // namespace

// Takes the process-wide default record without going through the per-thread table.
Shader::Shader() : texts_(ShaderProgramTexts::defaults()) {}

// Even with both sources empty this gives a record from the table, not the one defaults() returns:
// the texts are equal but the pointers differ.
Shader::Shader(std::string fragmentSource, std::string vertexSource)
    : texts_(ShaderProgramTexts::of(fragmentSource, vertexSource, defaultFragmentHeader, defaultFragmentBody,
                                    defaultVertexHeader, defaultVertexBody)) {}

// A null record falls back to the defaults, which keeps texts_ non-null; the setters and look-ups
// dereference it unchecked.
Shader::Shader(std::shared_ptr<const ShaderProgramTexts> texts)
    : texts_(texts ? std::move(texts) : ShaderProgramTexts::defaults()) {}

Shader::~Shader() {
    // Program 0 means none was built. The context stored beside it goes along, so the release can
    // tell which context the program belongs to.
    if (programSlot.program) releaseGpuProgram(programSlot.context, programSlot.program);
}

// The version moves even if the new record holds equal texts, so a rescan follows any setter call.
// Nothing is scanned here; that waits for the next look-up.
void Shader::replaceTexts(std::shared_ptr<const ShaderProgramTexts> texts) {
    texts_ = std::move(texts);
    ++sourceVersion_;
}

void Shader::setGlFragmentSource(std::string_view source) {
    // t refers into the current record, and the argument may be a view into it too. Both stay
    // valid because of() has finished with them before replaceTexts() lets the old record go.
    const ShaderProgramTexts& t = *texts_;
    replaceTexts(ShaderProgramTexts::of(source, t.vertexSource, t.fragmentHeader, t.fragmentBody, t.vertexHeader,
                                        t.vertexBody));
}

void Shader::setGlVertexSource(std::string_view source) {
    const ShaderProgramTexts& t = *texts_;
    replaceTexts(ShaderProgramTexts::of(t.fragmentSource, source, t.fragmentHeader, t.fragmentBody, t.vertexHeader,
                                        t.vertexBody));
}

void Shader::setGlFragmentHeader(std::string_view text) {
    const ShaderProgramTexts& t = *texts_;
    replaceTexts(ShaderProgramTexts::of(t.fragmentSource, t.vertexSource, text, t.fragmentBody, t.vertexHeader,
                                        t.vertexBody));
}

void Shader::setGlFragmentBody(std::string_view text) {
    const ShaderProgramTexts& t = *texts_;
    replaceTexts(ShaderProgramTexts::of(t.fragmentSource, t.vertexSource, t.fragmentHeader, text, t.vertexHeader,
                                        t.vertexBody));
}

void Shader::setGlVertexHeader(std::string_view text) {
    const ShaderProgramTexts& t = *texts_;
    replaceTexts(ShaderProgramTexts::of(t.fragmentSource, t.vertexSource, t.fragmentHeader, t.fragmentBody, text,
                                        t.vertexBody));
}

void Shader::setGlVertexBody(std::string_view text) {
    const ShaderProgramTexts& t = *texts_;
    replaceTexts(ShaderProgramTexts::of(t.fragmentSource, t.vertexSource, t.fragmentHeader, t.fragmentBody,
                                        t.vertexHeader, text));
}

namespace {
// The cast matters: isalnum is undefined for negative values, which a plain char holding a
// non-ASCII byte can be.
bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Next identifier-like word at or after pos (skipping spaces); empty at the
// end of the line or at punctuation.
std::string_view nextWord(std::string_view line, size_t& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    size_t start = pos;
    while (pos < line.size() && isIdent(line[pos])) ++pos;
    // pos is left just past the word, so repeated calls walk the line: " float uTime;" gives
    // "float", then "uTime", then an empty word at the semicolon, where pos stays put.
    return line.substr(start, pos - start);
}

// Returns false for a type the scan does not handle. out is written only for a non-sampler match,
// while sampler is set on every call.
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

// The keys are views into the items' own names, so the list must outlive the map and hold no null
// entries. On duplicate names the first item stays.
template <class T>
ByName<T> byName(const std::vector<rt::Ref<T>>& list) {
    ByName<T> map;
    map.reserve(list.size());
    for (const auto& item : list) map.try_emplace(item->name, item.get());
    return map;
}

} // namespace

// What a scan of two program texts finds: names, types and order.
struct ShaderProgramTexts::Layout {
    // One declared uniform or attribute. The name is an owned copy, since the text it was scanned
    // from is a temporary.
    struct Parameter {
        std::string name;
        ShaderParameterType type;
        bool attribute;
    };
    // A position in this list is the parameter's index, and Shader::parameters_ runs parallel to
    // it.
    std::vector<Parameter> parameters;
    // Names of the sampler2D declarations, kept apart from the parameters and indexed on their
    // own.
    std::vector<std::string> inputs;
};

// Everything worked out from the six texts, built as one object so that a single pointer swap
// publishes all of it together.
struct ShaderProgramTexts::Derived {
    std::string expandedFragment;
    std::string expandedVertex;
    Layout layout;
};

namespace {

// One declaration per line, found even inside comments; the first
// declaration of a name wins.
ShaderProgramTexts::Layout scanTexts(const std::string (&sources)[2]) {
    ShaderProgramTexts::Layout layout;
    // Shared by both sources, so a uniform declared in the vertex and the fragment program is
    // listed once. The views point into sources, which outlives the sets.
    std::unordered_set<std::string_view> paramNames, inputNames;
    for (const std::string& src : sources) {
        size_t lineStart = 0;
        while (lineStart < src.size()) {
            size_t lineEnd = src.find('\n', lineStart);
            // The last line may lack a newline; lineStart then ends at size + 1, which also stops
            // the loop.
            if (lineEnd == std::string::npos) lineEnd = src.size();
            std::string_view line(src.data() + lineStart, lineEnd - lineStart);
            // Advanced before the keywords are tried, so no early exit below can leave the scan
            // stuck on the same line.
            lineStart = lineEnd + 1;
            // A break in this loop finishes the line, so "attribute" is tried only where "uniform"
            // was not found as a whole word.
            for (const char* keyword : {"uniform", "attribute"}) {
                const std::string_view kw(keyword);
                size_t at = 0;
                bool found = false;
                while ((at = line.find(kw, at)) != std::string_view::npos) {
                    // Only whole words count: "myuniform" fails at the start and "uniforms" at the
                    // end. A keyword that ends the line fails too, as no type could follow it.
                    const bool startOk = at == 0 || !isIdent(line[at - 1]);
                    const bool endOk = at + kw.size() < line.size() && !isIdent(line[at + kw.size()]);
                    if (startOk && endOk) {
                        found = true;
                        break;
                    }
                    // Step over the rejected match and search on; a real keyword may still follow
                    // on the same line.
                    at += kw.size();
                }
                if (!found) continue;
                size_t pos = at + kw.size();
                std::string_view type = nextWord(line, pos);
                while (type == "lowp" || type == "mediump" || type == "highp") type = nextWord(line, pos);
                std::string_view name = nextWord(line, pos);
                // An incomplete declaration, such as a type without a name, adds nothing.
                if (type.empty() || name.empty()) break;
                ShaderParameterType pt{};
                bool sampler = false;
                if (!typeFromName(type, pt, sampler)) break;
                if (sampler) {
                    // A sampler becomes an input and takes no parameter index.
                    if (inputNames.insert(name).second) layout.inputs.emplace_back(name);
                    break;
                }
                if (paramNames.insert(name).second)
                    layout.parameters.push_back({std::string(name), pt, kw == "attribute"});
                break;
            }
        }
    }
    return layout;
}

// The six texts of a record, in the order of ShaderProgramTexts::of.
using TextViews = std::array<std::string_view, 6>;

// This order is also relied on by TextsTable::find, which hands positions 0 to 5 to the record's
// constructor. Change both together, or texts would land in the wrong members.
TextViews viewsOf(const ShaderProgramTexts& t) {
    return {t.fragmentSource, t.vertexSource, t.fragmentHeader, t.fragmentBody, t.vertexHeader, t.vertexBody};
}

// Multiplying before mixing in the next part makes position count: parts hashing to a and b give
// (a * 1000003) ^ b, generally not the same as b then a. Overflow simply wraps, as size_t is
// unsigned.
struct TextsHash {
    size_t operator()(const TextViews& t) const {
        size_t h = 0;
        for (std::string_view part : t) h = h * 1000003u ^ std::hash<std::string_view>()(part);
        return h;
    }
};

// Keyed by the texts themselves (views into the records they map to): a
// changed text is another key, never a stale hit. Per thread, as shaders
// are made on the main thread but tests and tools may make them anywhere;
// the records themselves may cross threads.
class TextsTable {
public:
    // The views passed in need to last only for this call, but something other than this table
    // must keep their text alive, because clear() runs before the copy is made.
    std::shared_ptr<const ShaderProgramTexts> find(const TextViews& texts) {
        if (auto it = byTexts_.find(texts); it != byTexts_.end()) return it->second;
        // With 32 records held, a new set of texts empties the table and becomes its only entry.
        // Records still used by shaders live on through their own pointers.
        if (byTexts_.size() >= kKept) byTexts_.clear();
        auto record = std::make_shared<const ShaderProgramTexts>(
            std::string(texts[0]), std::string(texts[1]), std::string(texts[2]), std::string(texts[3]),
            std::string(texts[4]), std::string(texts[5]));
        // The key is taken from the new record, not from the arguments, whose storage may be gone
        // after the call. The entry owns the record, so key and text last equally long.
        byTexts_.emplace(viewsOf(*record), record);
        return record;
    }

private:
    static constexpr size_t kKept = 32;
    std::unordered_map<TextViews, std::shared_ptr<const ShaderProgramTexts>, TextsHash> byTexts_;
};

} // namespace

// The parameters share the members' names; inside the initialisers the names mean the parameters,
// so each text is moved into its member.
ShaderProgramTexts::ShaderProgramTexts(std::string fragmentSource, std::string vertexSource,
                                       std::string fragmentHeader, std::string fragmentBody,
                                       std::string vertexHeader, std::string vertexBody)
    : fragmentSource(std::move(fragmentSource)), vertexSource(std::move(vertexSource)),
      fragmentHeader(std::move(fragmentHeader)), fragmentBody(std::move(fragmentBody)),
      vertexHeader(std::move(vertexHeader)), vertexBody(std::move(vertexBody)) {}

// Runs once the last owner is gone, so no other thread can be publishing; deleting null is
// harmless when nothing was ever derived.
ShaderProgramTexts::~ShaderProgramTexts() { delete derived_.load(); }

std::shared_ptr<const ShaderProgramTexts> ShaderProgramTexts::of(std::string_view fragmentSource,
                                                                 std::string_view vertexSource,
                                                                 std::string_view fragmentHeader,
                                                                 std::string_view fragmentBody,
                                                                 std::string_view vertexHeader,
                                                                 std::string_view vertexBody) {
    // Per thread, so no lock is needed. Equal texts requested on two threads give two records;
    // different pointers therefore do not prove different texts.
    thread_local TextsTable table;
    return table.find({fragmentSource, vertexSource, fragmentHeader, fragmentBody, vertexHeader, vertexBody});
}

// Made once for all threads, as initialisation of a local static is synchronised. The sources are
// left empty and derived() fills in the default programs.
const std::shared_ptr<const ShaderProgramTexts>& ShaderProgramTexts::defaults() {
    static const std::shared_ptr<const ShaderProgramTexts> texts = std::make_shared<const ShaderProgramTexts>(
        std::string(), std::string(), Shader::defaultFragmentHeader, Shader::defaultFragmentBody,
        Shader::defaultVertexHeader, Shader::defaultVertexBody);
    return texts;
}

// Worked out on first use; two threads racing both work, one result stays.
const ShaderProgramTexts::Derived& ShaderProgramTexts::derived() const {
    // The acquire pairs with the release in the exchange below, so a thread that sees the pointer
    // also sees the finished contents.
    if (const Derived* d = derived_.load(std::memory_order_acquire)) return *d;
    auto made = std::make_unique<Derived>();
    made->expandedFragment = expandPragmas(
        fragmentSource.empty() ? std::string_view(Shader::defaultFragmentSource) : fragmentSource, fragmentHeader,
        fragmentBody);
    made->expandedVertex = expandPragmas(
        vertexSource.empty() ? std::string_view(Shader::defaultVertexSource) : vertexSource, vertexHeader,
        vertexBody);
    // Vertex first: this order sets the parameter and input indices and decides which declaration
    // wins when both programs declare a name.
    const std::string sources[2] = {made->expandedVertex, made->expandedFragment};
    made->layout = scanTexts(sources);
    const Derived* expected = nullptr;
    // Ownership passes to derived_ only if the exchange succeeds. The losing thread's object is
    // freed by made, and expected then holds the winner's pointer.
    if (derived_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) return *made.release();
    return *expected;
}

const std::string& ShaderProgramTexts::expandedFragmentSource() const { return derived().expandedFragment; }
const std::string& ShaderProgramTexts::expandedVertexSource() const { return derived().expandedVertex; }
const ShaderProgramTexts::Layout& ShaderProgramTexts::layout() const { return derived().layout; }

namespace {
// T is the element type of the value list, not the GLSL type: a vec4 is a ShaderParameter<double>
// holding four numbers per value.
template <class T>
rt::Ref<ShaderParameterBase> makeTyped(const ShaderProgramTexts::Layout::Parameter& declared, int index) {
    return rt::make<ShaderParameter<T>>(declared.name, declared.type, index, declared.attribute);
}
} // namespace

// Needs a completed scan() for the current texts, because parameters_ must be as long as the
// layout; index is not checked.
rt::Ref<ShaderParameterBase>& Shader::parameterAt(size_t index) const {
    rt::Ref<ShaderParameterBase>& slot = parameters_[index];
    if (slot) return slot;
    const ShaderProgramTexts::Layout::Parameter& declared = texts_->layout().parameters[index];
    const int at = static_cast<int>(index);
    switch (declared.type) {
    case ShaderParameterType::BOOL: case ShaderParameterType::BOOL2:
    case ShaderParameterType::BOOL3: case ShaderParameterType::BOOL4:
        slot = makeTyped<bool>(declared, at);
        break;
    case ShaderParameterType::INT: case ShaderParameterType::INT2:
    case ShaderParameterType::INT3: case ShaderParameterType::INT4:
        slot = makeTyped<int>(declared, at);
        break;
    // All float vectors and matrices store doubles, so their kind() is FLOAT.
    default:
        slot = makeTyped<double>(declared, at);
        break;
    }
    return slot;
}

// Rebuilds the parameter slots and inputs after a text change. Old objects are replaced, not
// updated, so a raw pointer obtained earlier must be looked up again unless a Ref keeps its object
// alive, and even then writes to it no longer reach this shader.
void Shader::scan() const {
    // The versions start at 0 and 1, so the first look-up scans.
    if (scannedVersion_ == sourceVersion_) return;
    scannedVersion_ = sourceVersion_;
    // The record stays alive while this shader holds it.
    const ShaderProgramTexts::Layout& layout = texts_->layout();
    auto oldParams = std::move(parameters_);
    auto oldInputs = std::move(inputs_);
    parameters_.clear();
    inputs_.clear();
    // Parameters are made when first asked for: a shader that is built but
    // never drawn (thousands of queued notes' colour shifts) makes only the
    // few its fields bind. A parameter made later starts empty, as it would
    // have when made here.
    parameters_.resize(layout.parameters.size());
    allParameters_ = false;
    // Values survive a rescan for parameters that keep their name and type.
    std::erase_if(oldParams, [](const rt::Ref<ShaderParameterBase>& p) { return !p || !p->hasValue(); });
    if (!oldParams.empty()) {
        const ByName<ShaderParameterBase> oldParamsByName = byName(oldParams);
        for (size_t i = 0; i < layout.parameters.size(); ++i) {
            const ShaderProgramTexts::Layout::Parameter& declared = layout.parameters[i];
            auto o = oldParamsByName.find(declared.name);
            // Equal types imply equal kinds, which is what makes the casts below valid. A float
            // uTime holding 1.5 keeps it if still declared float, and starts empty if it became a
            // vec2.
            if (o == oldParamsByName.end() || o->second->type != declared.type) continue;
            ShaderParameterBase& made = *parameterAt(i);
            // Only the value is copied: the new object's version() starts at 0 and touches() does
            // not move, so anything cached by those counts must watch sourceVersion() too.
            switch (made.kind()) {
            case ShaderParameterBase::Kind::BOOL:
                static_cast<ShaderParameter<bool>&>(made).value = static_cast<ShaderParameter<bool>*>(o->second)->value;
                break;
            case ShaderParameterBase::Kind::INT:
                static_cast<ShaderParameter<int>&>(made).value = static_cast<ShaderParameter<int>*>(o->second)->value;
                break;
            case ShaderParameterBase::Kind::FLOAT:
                static_cast<ShaderParameter<double>&>(made).value =
                    static_cast<ShaderParameter<double>*>(o->second)->value;
                break;
            }
        }
    }
    const ByName<ShaderInput> oldInputsByName = byName(oldInputs);
    inputs_.reserve(layout.inputs.size());
    for (const std::string& name : layout.inputs) {
        // The size before the push is the index this input will have.
        auto in = rt::make<ShaderInput>(name, static_cast<int>(inputs_.size()));
        // A sampler that keeps its name keeps its picture and sampling modes; a new one starts
        // without a picture, NEAREST and CLAMP.
        if (auto o = oldInputsByName.find(name); o != oldInputsByName.end()) {
            in->input = o->second->input;
            in->filter = o->second->filter;
            in->wrap = o->second->wrap;
        }
        inputs_.push_back(in);
    }
}

// Asking for the whole list makes every parameter still missing, which gives up the saving of lazy
// creation; use parameter() when one name is enough.
const std::vector<rt::Ref<ShaderParameterBase>>& Shader::parameters() const {
    scan();
    // scan() resets the flag, so the filling loop runs once per scan.
    if (!allParameters_) {
        for (size_t i = 0; i < parameters_.size(); ++i) parameterAt(i);
        allParameters_ = true;
    }
    return parameters_;
}

// Unlike parameters, inputs are all made during the scan, so no slot is null.
const std::vector<rt::Ref<ShaderInput>>& Shader::inputs() const {
    scan();
    return inputs_;
}

// Searches the declared names rather than the objects, so only the requested parameter is made.
// Sampler names give null here; they belong to input().
ShaderParameterBase* Shader::parameter(std::string_view name) const {
    scan();
    const auto& declared = texts_->layout().parameters;
    for (size_t i = 0; i < declared.size(); ++i)
        if (declared[i].name == name) return parameterAt(i).get();
    return nullptr;
}

// Null for an unknown name or another kind. Vectors and matrices of floats qualify too. Code that
// writes value directly must call touch() afterwards, or version() will not show the change.
ShaderParameter<double>* Shader::floatParameter(std::string_view name) const {
    auto* p = parameter(name);
    return p && p->kind() == ShaderParameterBase::Kind::FLOAT ? static_cast<ShaderParameter<double>*>(p) : nullptr;
}

// Matches int and ivec types; a float uniform gives null, with no conversion.
ShaderParameter<int>* Shader::intParameter(std::string_view name) const {
    auto* p = parameter(name);
    return p && p->kind() == ShaderParameterBase::Kind::INT ? static_cast<ShaderParameter<int>*>(p) : nullptr;
}

// Matches bool and bvec types only.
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

// The accessors are virtual, so this one registration serves the bool, int and double variants.
PX_REGISTER(ShaderParameterBase, "platform.display.ShaderParameter") {
    r.property("value", &ShaderParameterBase::get_value, &ShaderParameterBase::set_value);
}

} // namespace platform
