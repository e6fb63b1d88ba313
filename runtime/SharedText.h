#pragma once
// A text field held as one reference to an immutable rt::String: 8 bytes
// where a std::optional<std::string> takes 40, copied by a count. Objects
// made by the thousand (a chart's notes) carry several texts each, nearly
// always unset or the same few values, so most copies share one string
// and none writes the characters again.
//
// SharedText is a nullable text, read and written like
// std::optional<std::string>: null is absent, distinct from a set empty
// text. SharedString is a plain text, read like std::string: null is the
// empty text, and it never reads as absent. Scripts see them as those two
// kinds do (see the Conv specialisations below); a string handed in by a
// script is kept as it is, not copied.
//
// Like rt::Object's count, the count is not atomic: the objects holding
// these belong to the main thread.
#include "runtime/Convert.h"
#include "runtime/Dynamic.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace rt {

class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(std::nullopt_t) noexcept {}
    SharedText(const std::optional<std::string>& text) { assign(text); }
    SharedText(const std::string& text) : s_(make<String>(text)) {}
    SharedText(std::string&& text) : s_(make<String>(std::move(text))) {}
    SharedText(const char* text) : s_(make<String>(std::string(text))) {}
    // Shares a script's string; null stays null.
    explicit SharedText(Ref<String> text) noexcept : s_(std::move(text)) {}

    SharedText& operator=(std::nullopt_t) noexcept {
        s_ = nullptr;
        return *this;
    }
    SharedText& operator=(const std::optional<std::string>& text) {
        assign(text);
        return *this;
    }
    SharedText& operator=(const std::string& text) {
        s_ = make<String>(text);
        return *this;
    }
    SharedText& operator=(const char* text) {
        s_ = make<String>(std::string(text));
        return *this;
    }

    bool has_value() const noexcept { return static_cast<bool>(s_); }
    explicit operator bool() const noexcept { return static_cast<bool>(s_); }
    void reset() noexcept { s_ = nullptr; }
    // Only when set, as an optional's.
    const std::string& operator*() const noexcept { return s_->value; }
    const std::string* operator->() const noexcept { return &s_->value; }
    const std::string& value_or_empty() const noexcept { return s_ ? s_->value : emptyString(); }
    std::optional<std::string> optional() const {
        return s_ ? std::optional<std::string>(s_->value) : std::nullopt;
    }
    operator std::optional<std::string>() const { return optional(); }

    // The string object held (null when absent): sharing it copies nothing.
    const Ref<String>& string() const noexcept { return s_; }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
        if (a.s_ == b.s_) return true;
        return a.s_ && b.s_ && a.s_->value == b.s_->value;
    }
    friend bool operator==(const SharedText& a, std::nullopt_t) noexcept { return !a.s_; }
    friend bool operator==(const SharedText& a, const std::optional<std::string>& b) noexcept {
        return a.s_ ? b && a.s_->value == *b : !b;
    }
    // A text compares equal to a set text only, as an optional does.
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.s_ && a.s_->value == b; }
    friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.s_ && a.s_->value == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.s_ && a.s_->value == b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& t) {
        return t.s_ ? out << '"' << t.s_->value << '"' : out << "null";
    }

protected:
    static const std::string& emptyString() noexcept;
    void assign(const std::optional<std::string>& text) {
        if (!text) s_ = nullptr;
        else if (text->empty()) s_ = emptyText();
        else s_ = make<String>(*text);
    }
    // One empty string for every set empty text.
    static const Ref<String>& emptyText();

    Ref<String> s_;
};

class SharedString : public SharedText {
public:
    SharedString() noexcept = default;
    SharedString(const std::string& text) { assign(text); }
    SharedString(const char* text) { assign(std::string_view(text)); }
    explicit SharedString(Ref<String> text) noexcept : SharedText(std::move(text)) {}

    SharedString& operator=(const std::string& text) {
        assign(text);
        return *this;
    }
    SharedString& operator=(const char* text) {
        assign(std::string_view(text));
        return *this;
    }

    bool empty() const noexcept { return !s_ || s_->value.empty(); }
    size_t size() const noexcept { return s_ ? s_->value.size() : 0; }
    const std::string& str() const noexcept { return value_or_empty(); }
    operator const std::string&() const noexcept { return value_or_empty(); }
    // Never absent: these hide the nullable reads (an empty text is held
    // as null, which they would follow).
    bool has_value() const noexcept = delete;
    explicit operator bool() const noexcept = delete;
    operator std::optional<std::string>() const = delete;
    std::optional<std::string> optional() const = delete;
    const std::string& operator*() const = delete;
    const std::string* operator->() const = delete;

    friend bool operator==(const SharedString& a, const SharedString& b) noexcept { return a.str() == b.str(); }
    friend bool operator==(const SharedString& a, std::string_view b) noexcept { return a.str() == b; }
    friend bool operator==(const SharedString& a, const std::string& b) noexcept { return a.str() == b; }
    friend bool operator==(const SharedString& a, const char* b) noexcept { return a.str() == b; }
    friend std::string operator+(const std::string& a, const SharedString& b) { return a + b.str(); }
    friend std::string operator+(const char* a, const SharedString& b) { return a + b.str(); }
    friend std::string operator+(const SharedString& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const SharedString& a, const char* b) { return a.str() + b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedString& t) { return out << t.str(); }

private:
    // The empty text is held as null: a copy of one costs nothing.
    void assign(std::string_view text) { s_ = text.empty() ? nullptr : make<String>(std::string(text)); }
};

// Scripts read a SharedText as a nullable text and a SharedString as a
// text; a script's string is kept, anything else is written as its text.
template <>
struct Conv<SharedText> {
    static Dynamic to(const SharedText& v) { return Dynamic(v.string()); }
    static SharedText from(const Dynamic& v) {
        if (v.isNull()) return SharedText();
        if (v.isString()) return SharedText(Ref<String>(static_cast<String*>(v.asObject())));
        return SharedText(v.toString());
    }
};
template <>
struct Conv<SharedString> {
    static Dynamic to(const SharedString& v) {
        return v.string() ? Dynamic(v.string()) : Dynamic(std::string());
    }
    static SharedString from(const Dynamic& v) {
        if (v.isNull()) return SharedString();
        if (v.isString()) {
            if (v.asString().empty()) return SharedString();
            return SharedString(Ref<String>(static_cast<String*>(v.asObject())));
        }
        return SharedString(v.toString());
    }
};

} // namespace rt
