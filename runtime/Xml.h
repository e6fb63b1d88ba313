#pragma once
// A small read-only XML document: enough for atlas descriptions and the
// other XML the game reads. Elements come in document order and attribute
// values as written (entities decoded).
//
// An element handle keeps its document alive, so handles may outlive the
// Xml value they came from.
#include "runtime/Error.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace rt {

// Malformed XML, or a text without any element. The message says where.
class XmlError : public ParseError {
public:
    using ParseError::ParseError;
};

class XmlElement {
public:
    XmlElement() = default; // the null element: every read gives nothing

    explicit operator bool() const noexcept { return node_ != nullptr; }
    bool isNull() const noexcept { return node_ == nullptr; }

    std::string_view name() const noexcept;

    bool has(std::string_view attribute) const noexcept;
    // The attribute's value; `fallback` when it is absent.
    std::string_view attr(std::string_view attribute, std::string_view fallback = {}) const noexcept;
    // All attributes in document order.
    std::vector<std::pair<std::string, std::string>> attributes() const;

    // The text and CDATA directly inside this element, joined.
    std::string innerText() const;

    // Child elements, optionally only those with a given name.
    XmlElement firstChild(std::string_view name = {}) const noexcept;
    XmlElement nextSibling(std::string_view name = {}) const noexcept;
    XmlElement parent() const noexcept;
    std::vector<XmlElement> children(std::string_view name = {}) const;
    // Every element below this one, depth first in document order.
    std::vector<XmlElement> descendants(std::string_view name = {}) const;

    bool operator==(const XmlElement& o) const noexcept { return node_ == o.node_; }

private:
    friend class Xml;
    XmlElement(std::shared_ptr<const void> doc, pugi::xml_node_struct* node) : doc_(std::move(doc)), node_(node) {}
    XmlElement wrap(pugi::xml_node_struct* node) const { return node ? XmlElement(doc_, node) : XmlElement(); }

    std::shared_ptr<const void> doc_;
    pugi::xml_node_struct* node_ = nullptr;
};

class Xml {
public:
    // Throws XmlError on malformed input and when the text holds no element
    // (empty, or comments only).
    static Xml parse(std::string_view text);

    // The document's first element.
    XmlElement root() const noexcept { return root_; }
    // The top-level elements (normally just the root).
    std::vector<XmlElement> elements() const;

private:
    std::shared_ptr<const void> doc_;
    XmlElement root_;
};

} // namespace rt
