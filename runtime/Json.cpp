#include "runtime/Json.h"

#include "runtime/Enum.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "runtime/Text.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <unordered_set>

namespace rt::Json {

namespace {

// --- reading -----------------------------------------------------------------

// Builds dynamic values straight from the parser's events, with an explicit
// stack so that nesting depth never turns into native recursion.
class Builder {
public:
    using Ch = char;

    Dynamic root;
    bool tooDeep = false;

    bool Null() { return add(Dynamic()); }
    bool Bool(bool b) { return add(Dynamic(b)); }
    bool Int(int i) { return add(Dynamic(i)); }
    bool Uint(unsigned u) {
        return add(u <= static_cast<unsigned>(INT32_MAX) ? Dynamic(static_cast<int>(u)) : Dynamic(static_cast<double>(u)));
    }
    bool Int64(int64_t i) { return add(Dynamic(static_cast<double>(i))); }
    bool Uint64(uint64_t u) { return add(Dynamic(static_cast<double>(u))); }
    bool Double(double d) { return add(Dynamic(d)); }
    bool RawNumber(const Ch*, rapidjson::SizeType, bool) { return false; } // not requested
    bool String(const Ch* s, rapidjson::SizeType n, bool) { return add(Dynamic(std::string(s, n))); }
    bool Key(const Ch* s, rapidjson::SizeType n, bool) {
        stack_.back().key.assign(s, n);
        return true;
    }
    bool StartObject() {
        auto obj = make<Anon>();
        Anon* raw = obj.get();
        if (!open(Dynamic(std::move(obj)))) return false;
        stack_.back().anon = raw;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        stack_.pop_back();
        return true;
    }
    bool StartArray() {
        auto arr = make<Array>();
        Array* raw = arr.get();
        if (!open(Dynamic(std::move(arr)))) return false;
        stack_.back().array = raw;
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        stack_.pop_back();
        return true;
    }

private:
    struct Frame {
        Anon* anon = nullptr;
        Array* array = nullptr;
        std::string key;
    };

    bool add(Dynamic v) {
        if (stack_.empty()) {
            root = std::move(v);
        } else {
            Frame& top = stack_.back();
            if (top.array) top.array->push(std::move(v));
            else top.anon->set(top.key, std::move(v)); // a repeated key keeps its place, takes the new value
        }
        return true;
    }
    // The container is attached to its parent first; the parent holds it.
    bool open(Dynamic container) {
        if (stack_.size() >= static_cast<size_t>(kMaxDepth)) {
            tooDeep = true;
            return false;
        }
        add(std::move(container));
        stack_.emplace_back();
        return true;
    }

    std::vector<Frame> stack_;
};

[[noreturn]] void fail(std::string_view text, size_t offset, const std::string& what) {
    if (offset > text.size()) offset = text.size();
    TextPosition at = positionOf(text, offset);
    throw JsonError("Invalid JSON at line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": " +
                        what,
                    offset, at.line, at.column);
}

template <unsigned Flags>
Dynamic parseWith(std::string_view text) {
    // A byte-order mark from a text editor is not part of the document.
    size_t skip = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::string_view body = text.substr(skip);
    rapidjson::MemoryStream stream(body.data(), body.size());
    rapidjson::Reader reader;
    Builder builder;
    rapidjson::ParseResult ok =
        reader.Parse<Flags | rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(stream, builder);
    if (!ok) {
        size_t at = skip + reader.GetErrorOffset();
        if (builder.tooDeep) fail(text, at, "nested more than " + std::to_string(kMaxDepth) + " levels deep.");
        fail(text, at, rapidjson::GetParseError_En(ok.Code()));
    }
    return std::move(builder.root);
}

// --- writing -------------------------------------------------------------------

void quote(std::string& out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

class Writer {
public:
    Writer(const Replacer* replacer, const std::string& indent) : replacer_(replacer), indent_(indent) {}

    std::string out;

    void writeRoot(const Dynamic& v) {
        if (replacer_) writeValue((*replacer_)(Dynamic(""), v), 0);
        else writeValue(v, 0);
    }

private:
    void newline(int level) {
        if (indent_.empty()) return;
        out += '\n';
        for (int i = 0; i < level; ++i) out += indent_;
    }

    // One object being written: fields go through the replacer; function
    // values are left out.
    class Fields {
    public:
        Fields(Writer& w, int level) : w_(w), level_(level) { w_.out += '{'; }
        void field(std::string_view name, const Dynamic& raw) {
            const Dynamic* v = &raw;
            Dynamic replaced;
            if (w_.replacer_) {
                replaced = (*w_.replacer_)(Dynamic(name), raw);
                v = &replaced;
            }
            if (v->isFunction()) return;
            if (!first_) w_.out += ',';
            first_ = false;
            w_.newline(level_ + 1);
            quote(w_.out, name);
            w_.out += w_.indent_.empty() ? ":" : ": ";
            w_.writeValue(*v, level_ + 1);
        }
        void close() {
            if (!first_) w_.newline(level_);
            w_.out += '}';
        }

    private:
        Writer& w_;
        int level_;
        bool first_ = true;
    };

    void writeValue(const Dynamic& v, int level) {
        if (level > kMaxDepth)
            throw Error("JSON writer: value nested more than " + std::to_string(kMaxDepth) + " levels deep (a cycle?)");
        switch (v.kind()) {
        case Kind::Null: out += "null"; return;
        case Kind::Bool: out += v.asBool() ? "true" : "false"; return;
        case Kind::Int: {
            char buf[16];
            auto end = std::to_chars(buf, buf + sizeof buf, v.asInt()).ptr;
            out.append(buf, end);
            return;
        }
        case Kind::Float: {
            double f = v.asFloat();
            out += std::isfinite(f) ? numberToString(f) : "null";
            return;
        }
        case Kind::String: quote(out, v.asString()); return;
        case Kind::Class: quote(out, v.asClass()->name()); return;
        case Kind::Enum: out += std::to_string(v.asEnum()->index); return;
        case Kind::Function: out += "null"; return;
        case Kind::Array: writeArray(*v.asArray(), level); return;
        case Kind::Object: {
            Fields f(*this, level);
            const Anon& obj = *v.asAnon();
            if (!replacer_) {
                for (const auto& [name, value] : obj.fields()) f.field(name, value);
            } else {
                // A replacer may edit the object: index, re-read the size,
                // and hold each entry while it is written.
                for (size_t i = 0; i < obj.fields().size(); ++i) {
                    auto entry = obj.fields()[i];
                    f.field(entry.first, entry.second);
                }
            }
            f.close();
            return;
        }
        case Kind::Map: {
            Fields f(*this, level);
            for (const Dynamic& key : v.asMap()->keys()) f.field(key.toString(), v.asMap()->get(key));
            f.close();
            return;
        }
        case Kind::Instance: writeInstance(v.asObject(), level); return;
        }
    }

    void writeArray(const Array& arr, int level) {
        out += '[';
        // Re-read the length: a replacer may edit the array.
        size_t i = 0;
        for (; i < arr.items.size(); ++i) {
            if (i) out += ',';
            newline(level + 1);
            Dynamic item = arr.items[i];
            if (replacer_) item = (*replacer_)(Dynamic(static_cast<int>(i)), item);
            if (item.isFunction()) item = Dynamic();
            writeValue(item, level + 1);
        }
        if (i) newline(level);
        out += ']';
    }

    // Registered instance fields with storage, own class first, in
    // declaration order; methods and storage-less properties are skipped.
    void writeInstance(Object* obj, int level) {
        const ClassInfo& cls = obj->getClass();
        Fields f(*this, level);
        std::unordered_set<std::string> seen;
        for (const std::string& name : cls.instanceFields()) {
            if (!seen.insert(name).second) continue; // shadowed by a derived member
            const MemberInfo* m = cls.find(name);
            if (!m || m->isMethod() || m->isStatic() || !m->read) continue;
            f.field(name, m->read(*m, obj));
        }
        f.close();
    }

    const Replacer* replacer_;
    const std::string& indent_;
};

} // namespace

Dynamic parse(std::string_view text, const ReadOptions& options) {
    using namespace rapidjson;
    if (options.comments && options.trailingCommas) return parseWith<kParseCommentsFlag | kParseTrailingCommasFlag>(text);
    if (options.comments) return parseWith<kParseCommentsFlag>(text);
    if (options.trailingCommas) return parseWith<kParseTrailingCommasFlag>(text);
    return parseWith<kParseDefaultFlags>(text);
}

std::string stringify(const Dynamic& value, const std::string& indent) {
    Writer w(nullptr, indent);
    w.writeRoot(value);
    return std::move(w.out);
}

std::string stringify(const Dynamic& value, const Replacer& replacer, const std::string& indent) {
    Writer w(replacer ? &replacer : nullptr, indent);
    w.writeRoot(value);
    return std::move(w.out);
}

} // namespace rt::Json
