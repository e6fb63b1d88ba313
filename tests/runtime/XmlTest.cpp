/*
 * Checks parsing and reading through rt::Xml: a parsed document gives its root, and children,
 * siblings, attributes and text are reached from there. Look-ups that find nothing give a null
 * element that can still be read, and malformed input throws an error with its line. Each test
 * parses its own document, so they share only a constant text and a small helper.
 */
#include "runtime/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The Other element and the SubTexture inside it catch a child search that ignores the name or
// goes too deep.
const char* kAtlas = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- made by hand -->
<TextureAtlas imagePath="notes.png">
	<SubTexture name="idle0000" x="10" y="20" width="60" height="100" frameX="-2" frameY="-4" frameWidth="64" frameHeight="110"/>
	<Other name="skip"><SubTexture name="nested"/></Other>
	<SubTexture name="tom &amp; jerry" x="0" y="0" width="1" height="1" rotated="true"/>
	<SubTexture name=" spaced " x="1"/>
</TextureAtlas>
)";

std::vector<std::string> names(const std::vector<rt::XmlElement>& elements) {
    std::vector<std::string> out;
    for (const auto& e : elements) out.emplace_back(e.attr("name", "<none>"));
    return out;
}

TEST(Xml, AtlasShapedDocument) {
    rt::Xml doc = rt::Xml::parse(kAtlas);
    rt::XmlElement root = doc.root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "TextureAtlas");
    EXPECT_EQ(root.attr("imagePath"), "notes.png");
    // Direct children by name, in document order, nested ones excluded,
    // values as written with entities decoded and blanks kept.
    EXPECT_EQ(names(root.children("SubTexture")), (std::vector<std::string>{"idle0000", "tom & jerry", " spaced "}));
    EXPECT_EQ(names(root.children()), (std::vector<std::string>{"idle0000", "skip", "tom & jerry", " spaced "}));

    rt::XmlElement first = root.firstChild("SubTexture");
    EXPECT_TRUE(first.has("frameX"));
    EXPECT_FALSE(first.has("rotated"));
    EXPECT_EQ(first.attr("frameHeight"), "110");
    EXPECT_EQ(first.attr("missing", "fallback"), "fallback");
    EXPECT_EQ(first.attr("missing"), "");
    // Attributes keep the order they are written in, so index 1 is x, right after name.
    EXPECT_EQ(first.attributes().size(), 9u);
    EXPECT_EQ(first.attributes()[1], (std::pair<std::string, std::string>{"x", "10"}));
    // The search by name passes over Other and lands on the "tom & jerry" entry.
    EXPECT_EQ(first.nextSibling("SubTexture").attr("rotated"), "true");
    EXPECT_EQ(first.parent(), root);
    EXPECT_FALSE(root.parent()); // the document is not an element
}

TEST(Xml, TraversalInDocumentOrder) {
    rt::Xml doc = rt::Xml::parse("<a><b><c/><d><e/></d></b><f/><!-- x --><g>text</g></a>");
    std::vector<std::string> order;
    for (const auto& e : doc.root().descendants()) order.emplace_back(e.name());
    // Depth first, each parent before its children: e, inside d, comes before f. The starting
    // element, the comment and the text are left out.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "d", "e", "f", "g"}));
    EXPECT_EQ(doc.root().descendants("e").size(), 1u);
    EXPECT_TRUE(doc.root().firstChild("b").firstChild("d").firstChild("e").descendants().empty());
}

TEST(Xml, InnerText) {
    rt::Xml doc = rt::Xml::parse("<r><t>Hello <b>bold</b> world<![CDATA[ <raw> ]]></t><empty/></r>");
    // Only text directly inside t counts. Leaving out "bold" joins "Hello " and " world", hence
    // the two blanks, and the CDATA part is added with its angle brackets as plain text.
    EXPECT_EQ(doc.root().firstChild("t").innerText(), "Hello  world <raw> ");
    EXPECT_EQ(doc.root().firstChild("empty").innerText(), "");
}

TEST(Xml, NullElementReadsNothing) {
    // A failed search gives a null element whose reads return empty values or the fallback, so
    // callers can chain look-ups without a check at each step.
    rt::XmlElement none = rt::Xml::parse("<r/>").root().firstChild("nope");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.name(), "");
    EXPECT_FALSE(none.has("x"));
    EXPECT_EQ(none.attr("x", "d"), "d");
    EXPECT_TRUE(none.children().empty());
    EXPECT_FALSE(none.firstChild());
    EXPECT_EQ(none.innerText(), "");
}

TEST(Xml, ElementsOutliveTheDocumentValue) {
    rt::XmlElement kept;
    {
        rt::Xml doc = rt::Xml::parse("<r><k v='1'/></r>");
        kept = doc.root().firstChild();
    }
    // The Xml value is gone by now, so the element itself must keep the tree alive, its parent
    // included.
    EXPECT_EQ(kept.attr("v"), "1");
    EXPECT_EQ(kept.parent().name(), "r");
}

TEST(Xml, MalformedInputSaysWhere) {
    struct Case {
        const char* text;
        size_t line;
    };
    const Case cases[] = {
        {"<a>\n<b>\n</a>", 3},
        {"<a x=1/>", 1},
        {"<a>\n<b attr=\"x\"\n", 2},
        {"", 1},                    // no element at all
        {"<!-- only a comment -->", 1},
        {"   \n  ", 2},              // reported at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            rt::Xml::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const rt::XmlError& e) {
            EXPECT_EQ(e.line, c.line);
            std::string msg = e.what();
            // Searching backwards from position 0 can match only at the very start, so this tests
            // a prefix; the column number itself is left open.
            EXPECT_EQ(msg.rfind("Invalid XML at line " + std::to_string(c.line) + ", column ", 0), 0u) << msg;
        }
    }
    // Code that catches only rt::Error must also receive parse failures.
    EXPECT_THROW(rt::Xml::parse("<a>"), rt::Error);
}

TEST(Xml, TopLevelElements) {
    // The three leading bytes are the UTF-8 byte order mark, which must be skipped before the
    // first element.
    rt::Xml doc = rt::Xml::parse("\xEF\xBB\xBF<one/>");
    EXPECT_EQ(doc.root().name(), "one");
    EXPECT_EQ(doc.elements().size(), 1u);
}

} // namespace
