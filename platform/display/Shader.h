#pragma once
// GLSL shaders in the kit's dialect (desktop GLSL 1.20: attribute, varying,
// texture2D, gl_FragColor) with the kit's attribute and uniform names:
//
//   attribute vec4 openfl_Position;      attribute vec2 openfl_TextureCoord;
//   attribute float openfl_Alpha;        attribute vec4 openfl_ColorMultiplier;
//   attribute vec4 openfl_ColorOffset;   uniform mat4 openfl_Matrix;
//   uniform bool openfl_HasColorTransform; uniform vec2 openfl_TextureSize;
//   uniform sampler2D bitmap;            varying openfl_TextureCoordv,
//   openfl_Alphav, openfl_ColorMultiplierv, openfl_ColorOffsetv
//
// The renderer feeds the openfl_ names: positions in target pixels with the
// projection in openfl_Matrix, the drawn object's alpha in openfl_Alpha and
// its colour transform in openfl_ColorMultiplier / openfl_ColorOffset (0..255
// units; openfl_HasColorTransform tells whether there is one). Everything
// else is a parameter of the shader: one per source line declaring a
// `uniform` or `attribute` (the scan does not skip comments, so a
// commented-out declaration still gives a parameter, which then reaches no
// program), one input per sampler2D. Parameter values are uploaded when the
// shader draws; an attribute parameter's array holds one value (or vector)
// per vertex, or just one for all vertices.
//
// A "#pragma header" / "#pragma body" line in a source is replaced by the
// shader's header / body text (defaults below: the kit's standard
// declarations and its standard work), so short mod shaders need only
// their own main. GLSL ES precision statements and qualifiers (lowp,
// mediump, highp) are accepted and ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Object.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class BitmapData;

enum class ShaderParameterType {
    BOOL, BOOL2, BOOL3, BOOL4,
    INT, INT2, INT3, INT4,
    FLOAT, FLOAT2, FLOAT3, FLOAT4,
    MATRIX2X2, MATRIX3X3, MATRIX4X4,
};

// Components of one value of the type (vec3: 3, mat4: 16).
int shaderParameterComponents(ShaderParameterType type);

// Reached by name as "platform.display.ShaderParameter": `value` reads as a
// list of the components (null when never written) and takes one, or a
// single number for a one-component value; null clears it. Scripts drive a
// shader's uniforms that way (a wiggle's time, say).
class ShaderParameterBase : public rt::Object {
    PX_CLASS(ShaderParameterBase, rt::Object)
public:
    enum class Kind { BOOL, INT, FLOAT };

    ShaderParameterBase(std::string name, ShaderParameterType type, int index, bool attribute)
        : name(std::move(name)), type(type), index(index), isAttribute(attribute) {}

    const std::string name;
    const ShaderParameterType type;
    const int index; // position among the shader's parameters
    const bool isAttribute;
    virtual Kind kind() const = 0;
    // Appends the value as doubles (bools 0/1); false when there is no
    // array.
    virtual bool appendValues(std::vector<double>& out) const = 0;
    virtual bool hasValue() const = 0;
    virtual void clearValue() = 0;
    // The value as a dynamic list, and a write from one (see above).
    virtual rt::Dynamic get_value() const = 0;
    virtual rt::Dynamic set_value(const rt::Dynamic& v) = 0;

    // Counts the writes of the value through set_value and clearValue (the
    // way scripts write it) and touch(), which code that writes `value` in
    // place calls: what a shader works out from its values holds while the
    // count has not moved.
    uint64_t version() const noexcept { return version_; }
    void touch() noexcept {
        ++version_;
        ++touches_;
    }
    // Moves with every parameter's count: while it stands still no value
    // of any parameter was written, which a shader can tell without
    // visiting its parameters (thousands of notes' shaders are compared a
    // frame).
    static uint64_t touches() noexcept { return touches_; }

protected:
    uint64_t version_ = 0;
    inline static uint64_t touches_ = 0;
};

template <class T>
class ShaderParameter : public ShaderParameterBase {
public:
    using ShaderParameterBase::ShaderParameterBase;

    // Null until written: the program then sees 0 / false.
    std::optional<std::vector<T>> value;

    Kind kind() const override {
        if constexpr (std::is_same_v<T, bool>) return Kind::BOOL;
        else if constexpr (std::is_same_v<T, int>) return Kind::INT;
        else return Kind::FLOAT;
    }
    bool appendValues(std::vector<double>& out) const override {
        if (!value) return false;
        if constexpr (std::is_same_v<T, double>) {
            out.insert(out.end(), value->begin(), value->end());
        } else {
            for (auto v : *value) out.push_back(static_cast<double>(v));
        }
        return true;
    }
    bool hasValue() const override { return value.has_value(); }
    void clearValue() override {
        touch();
        value.reset();
    }

    rt::Dynamic get_value() const override {
        if (!value) return {};
        auto list = rt::make<rt::Array>();
        for (const T& v : *value) list->push(rt::Dynamic(v));
        return rt::Dynamic(list);
    }
    rt::Dynamic set_value(const rt::Dynamic& v) override {
        touch();
        if (v.isNull()) {
            value.reset();
            return v;
        }
        std::vector<T> out;
        if (const rt::Array* list = v.asArray()) {
            for (const rt::Dynamic& item : list->items) out.push_back(component(item));
        } else if (v.isNumber() || v.isBool()) {
            out.push_back(component(v));
        } else {
            return v; // a text or an object is no uniform value: left as it was
        }
        value = std::move(out);
        return v;
    }

private:
    static T component(const rt::Dynamic& item) {
        if constexpr (std::is_same_v<T, bool>) return item.asBool();
        else if constexpr (std::is_same_v<T, int>) return item.asInt();
        else return item.asFloat();
    }
};

enum class ShaderFilterMode { NEAREST, LINEAR };
enum class ShaderWrap { CLAMP, REPEAT };

class ShaderInput : public rt::Object {
public:
    ShaderInput(std::string name, int index) : name(std::move(name)), index(index) {}

    const std::string name;
    const int index;
    rt::Ref<BitmapData> input;
    ShaderFilterMode filter = ShaderFilterMode::NEAREST;
    ShaderWrap wrap = ShaderWrap::CLAMP;
};

// The six texts one program is made of: the two sources as given (empty:
// the default program) and the header and body texts their pragmas expand
// to, with what a scan of them finds. Immutable once made, so shaders share
// one record per distinct set of texts (a chart's thousands of note colour
// shifts hold one) and a shader given a new text moves to another record:
// nothing one shader does reaches another through it. Values are not here;
// each shader keeps its own parameter objects.
class ShaderProgramTexts {
public:
    // The record of these texts: the same one while it is remembered (a
    // few dozen per thread, forgotten all at once when more come, so mods
    // that keep changing a text cannot grow the table), else a new one.
    static std::shared_ptr<const ShaderProgramTexts> of(std::string_view fragmentSource,
                                                        std::string_view vertexSource,
                                                        std::string_view fragmentHeader,
                                                        std::string_view fragmentBody,
                                                        std::string_view vertexHeader,
                                                        std::string_view vertexBody);
    // The default programs with the kit's pragma texts.
    static const std::shared_ptr<const ShaderProgramTexts>& defaults();

    ShaderProgramTexts(std::string fragmentSource, std::string vertexSource, std::string fragmentHeader,
                       std::string fragmentBody, std::string vertexHeader, std::string vertexBody);
    ~ShaderProgramTexts();
    ShaderProgramTexts(const ShaderProgramTexts&) = delete;
    ShaderProgramTexts& operator=(const ShaderProgramTexts&) = delete;

    const std::string fragmentSource;
    const std::string vertexSource;
    const std::string fragmentHeader;
    const std::string fragmentBody;
    const std::string vertexHeader;
    const std::string vertexBody;

    // Worked out once, on first use (from any thread).
    const std::string& expandedFragmentSource() const;
    const std::string& expandedVertexSource() const;
    struct Layout;
    const Layout& layout() const;

private:
    struct Derived;
    const Derived& derived() const;
    mutable std::atomic<const Derived*> derived_{nullptr};
};

class Shader : public rt::Object {
public:
    // Empty sources mean the kit's default programs.
    Shader();
    Shader(std::string fragmentSource, std::string vertexSource = {});
    // A shader of texts already recorded (engine shaders keep theirs).
    explicit Shader(std::shared_ptr<const ShaderProgramTexts> texts);
    ~Shader() override;

    // The kit's standard declarations and work, substituted for
    // "#pragma header" / "#pragma body".
    static const char* const defaultFragmentHeader;
    static const char* const defaultFragmentBody;
    static const char* const defaultVertexHeader;
    static const char* const defaultVertexBody;
    static const char* const defaultFragmentSource;
    static const char* const defaultVertexSource;

    // What "#pragma header" / "#pragma body" expand to.
    const std::string& glFragmentHeader() const { return texts_->fragmentHeader; }
    const std::string& glFragmentBody() const { return texts_->fragmentBody; }
    const std::string& glVertexHeader() const { return texts_->vertexHeader; }
    const std::string& glVertexBody() const { return texts_->vertexBody; }
    void setGlFragmentHeader(std::string_view text);
    void setGlFragmentBody(std::string_view text);
    void setGlVertexHeader(std::string_view text);
    void setGlVertexBody(std::string_view text);

    // The program texts as given (empty: the default program).
    const std::string& glFragmentSource() const { return texts_->fragmentSource; }
    const std::string& glVertexSource() const { return texts_->vertexSource; }
    void setGlFragmentSource(std::string_view source);
    void setGlVertexSource(std::string_view source);
    // The shared record of all six texts.
    const std::shared_ptr<const ShaderProgramTexts>& programTexts() const { return texts_; }

    // The texts the GPU compiles: defaults filled in, pragmas replaced.
    const std::string& expandedFragmentSource() const { return texts_->expandedFragmentSource(); }
    const std::string& expandedVertexSource() const { return texts_->expandedVertexSource(); }

    // Parameters and inputs in declaration order (vertex program first).
    // Reading them scans the sources when they changed.
    const std::vector<rt::Ref<ShaderParameterBase>>& parameters() const;
    const std::vector<rt::Ref<ShaderInput>>& inputs() const;
    ShaderParameterBase* parameter(std::string_view name) const;
    ShaderParameter<double>* floatParameter(std::string_view name) const;
    ShaderParameter<int>* intParameter(std::string_view name) const;
    ShaderParameter<bool>* boolParameter(std::string_view name) const;
    ShaderInput* input(std::string_view name) const;
    // The input named "bitmap", when the program declares one.
    ShaderInput* bitmap() const { return input("bitmap"); }

    // Bumped whenever a text changes; the renderer recompiles then.
    uint64_t sourceVersion() const { return sourceVersion_; }

    // Renderer-side program cache (owned by the renderer's context).
    struct ProgramSlot {
        unsigned program = 0;
        uint64_t version = 0;
        uint64_t context = 0;
        bool failed = false;
    };
    mutable ProgramSlot programSlot;

private:
    void scan() const;
    // The parameter at index in declaration order, made if it was not yet.
    rt::Ref<ShaderParameterBase>& parameterAt(size_t index) const;
    void replaceTexts(std::shared_ptr<const ShaderProgramTexts> texts);

    std::shared_ptr<const ShaderProgramTexts> texts_;
    uint64_t sourceVersion_ = 1;
    mutable uint64_t scannedVersion_ = 0;
    // Null where a parameter was not asked for yet (see scan).
    mutable std::vector<rt::Ref<ShaderParameterBase>> parameters_;
    mutable bool allParameters_ = false;
    mutable std::vector<rt::Ref<ShaderInput>> inputs_;
};

// Filters applied to a display object's picture.
class BitmapFilter : public rt::Object {
public:
    ~BitmapFilter() override = default;
};

// One full-picture pass through a shader: its "bitmap" input is the picture
// so far, openfl_TextureSize its size in pixels.
class ShaderFilter : public BitmapFilter {
public:
    explicit ShaderFilter(rt::Ref<Shader> shader = nullptr) : shader(std::move(shader)) {}
    rt::Ref<Shader> shader;
};

} // namespace platform
