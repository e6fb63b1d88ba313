/*
 * Checks how enum values are built from a described enum, by name or by index, and how they
 * compare, print and fail. Values go through Dynamic for comparison and text, since equality there
 * covers constructor and payload.
 */
#include "runtime/Enum.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

using rt::Dynamic;

namespace {
const rt::EnumInfo& resultEnum() {
    // Each entry pairs a constructor name with its payload count, and its position is its index:
    // Scored is 1 and takes two values.
    static rt::EnumInfo info("test.pkg.Outcome", {{"Ok", 0}, {"Scored", 2}, {"Failed", 1}});
    return info;
}
} // namespace

TEST(Enum, BuiltByNameOrIndexWithPayload) {
    const auto& e = resultEnum();
    Dynamic args[] = {Dynamic(300), Dynamic("sick")};
    auto byName = e.createByName("Scored", args);
    auto byIndex = e.createByIndex(1, args);
    EXPECT_EQ(byName->index, 1);
    EXPECT_EQ(byName->constructorName(), "Scored");
    EXPECT_EQ(Dynamic(byName), Dynamic(byIndex)); // same constructor, equal payload
    EXPECT_EQ(Dynamic(byName).toString(), "Scored(300,sick)");
    Dynamic other[] = {Dynamic(300), Dynamic("good")};
    EXPECT_NE(Dynamic(byName), Dynamic(e.createByName("Scored", other)));
    // Payload-less values are shared.
    EXPECT_EQ(e.createByName("Ok").get(), e.value(0));
    EXPECT_EQ(Dynamic(e.value(0)).toString(), "Ok");
}

TEST(Enum, ErrorsNameTheEnum) {
    const auto& e = resultEnum();
    try {
        e.createByName("Nope");
        FAIL() << "expected an error";
    } catch (const rt::Error& err) {
        EXPECT_NE(std::string(err.what()).find("test.pkg.Outcome"), std::string::npos) << err.what();
        EXPECT_NE(std::string(err.what()).find("Nope"), std::string::npos) << err.what();
    }
    // Three constructors give the indexes 0 to 2, so 9 is out of range.
    EXPECT_THROW(e.createByIndex(9), rt::Error);
    EXPECT_THROW(e.createByName("Scored"), rt::Error); // payload missing
}

TEST(Enum, QualifiedTextForm) {
    // With the last argument true, the text starts with the final part of the dotted name.
    rt::EnumInfo styles("pixie.text.PxTextBorderStyle", {{"NONE", 0}, {"SHADOW", 0}}, true);
    EXPECT_EQ(Dynamic(styles.value(1)).toString(), "PxTextBorderStyle.SHADOW");
}
