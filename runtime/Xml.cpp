/*
 * Parses a text with pugixml and serves the result through light handles, each a raw node pointer
 * plus a shared owner of the document. Parsing picks the first element as the root; from there
 * each step of navigation passes over text and comments and wraps the node it finds with the same
 * owner. A null handle answers with empty results, so lookups can be chained without a check in
 * between.
 */
#include "runtime/Xml.h"

#include <pugixml.hpp>

namespace rt {

namespace {

pugi::xml_node node(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// An empty name matches every element, which is how the default arguments mean "no filter".
bool nameIs(const pugi::xml_node& n, std::string_view name) { return name.empty() || n.name() == name; }

// The search includes n itself, so callers pass the first candidate: a first child, or the sibling
// after the current node.
pugi::xml_node_struct* nextElement(pugi::xml_node n, std::string_view name) {
    for (; n; n = n.next_sibling())
        if (n.type() == pugi::node_element && nameIs(n, name)) return n.internal_object();
    return nullptr;
}

pugi::xml_attribute findAttribute(pugi::xml_node_struct* n, std::string_view name) {
    for (pugi::xml_attribute a : node(n).attributes())
        if (a.name() == name) return a;
    return {};
}

} // namespace

// --- XmlElement ---------------------------------------------------------------

std::string_view XmlElement::name() const noexcept { return node_ ? std::string_view(node(node_).name()) : ""; }

bool XmlElement::has(std::string_view attribute) const noexcept { return node_ && findAttribute(node_, attribute); }

// The view points into the document's storage or is the caller's fallback, so copy it if it must
// outlive the handles. An attribute that is present but empty gives "" and not the fallback.
std::string_view XmlElement::attr(std::string_view attribute, std::string_view fallback) const noexcept {
    pugi::xml_attribute a = node_ ? findAttribute(node_, attribute) : pugi::xml_attribute();
    return a ? std::string_view(a.value()) : fallback;
}

std::vector<std::pair<std::string, std::string>> XmlElement::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!node_) return out;
    for (pugi::xml_attribute a : node(node_).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

std::string XmlElement::innerText() const {
    std::string out;
    if (!node_) return out;
    for (pugi::xml_node c : node(node_).children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

XmlElement XmlElement::firstChild(std::string_view name) const noexcept {
    if (!node_) return {};
    return wrap(nextElement(node(node_).first_child(), name));
}

XmlElement XmlElement::nextSibling(std::string_view name) const noexcept {
    if (!node_) return {};
    return wrap(nextElement(node(node_).next_sibling(), name));
}

// Above a top-level element sits the document node, which is not an element, so the climb ends
// there with a null handle.
XmlElement XmlElement::parent() const noexcept {
    if (!node_) return {};
    pugi::xml_node p = node(node_).parent();
    return p.type() == pugi::node_element ? wrap(p.internal_object()) : XmlElement();
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    for (XmlElement c = firstChild(name); c; c = c.nextSibling(name)) out.push_back(c);
    return out;
}

std::vector<XmlElement> XmlElement::descendants(std::string_view name) const {
    std::vector<XmlElement> out;
    if (!node_) return out;
    // Iterative pre-order walk: deep documents do not recurse.
    pugi::xml_node top = node(node_);
    pugi::xml_node cur = top.first_child();
    while (cur) {
        if (cur.type() == pugi::node_element && nameIs(cur, name)) out.push_back(wrap(cur.internal_object()));
        // Go down first; a node without children climbs until an ancestor has a next sibling. With
        // a holding b and d, and b holding c, the walk from a visits b, c, climbs to b, visits d,
        // climbs to a and stops. The test against top keeps it from running on into the siblings
        // of top.
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && cur != top && !cur.next_sibling()) cur = cur.parent();
        if (!cur || cur == top) break;
        cur = cur.next_sibling();
    }
    return out;
}

// --- Xml -------------------------------------------------------------------------

Xml Xml::parse(std::string_view text) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result result =
        doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    pugi::xml_node_struct* first = result ? nextElement(doc->first_child(), {}) : nullptr;
    if (!first) {
        // A failed parse points at pugixml's own error offset; a parse that succeeded without
        // giving an element points at the end of the text.
        size_t offset = result ? text.size() : static_cast<size_t>(result.offset);
        throw XmlError("XML", text, offset, result ? "No document element found" : result.description());
    }
    Xml xml;
    // Shares ownership with doc but hides its type, so the header needs no pugixml include and the
    // last handle still frees a real xml_document.
    xml.doc_ = std::shared_ptr<const void>(doc, doc.get());
    xml.root_ = XmlElement(xml.doc_, first);
    return xml;
}

std::vector<XmlElement> Xml::elements() const {
    std::vector<XmlElement> out;
    for (XmlElement e = root_; e; e = e.nextSibling()) out.push_back(e);
    return out;
}

} // namespace rt
