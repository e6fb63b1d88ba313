/*
 * Checks the label InputFormatter gives for key codes, called directly and by name through the
 * runtime's class object.
 */
#include "source/InputFormatter.h"

#include "pixie/input/keyboard/PxKey.h"

#include <gtest/gtest.h>

#include <string>

TEST(InputFormatter, KeyLabels) {
    // Covers plain names, where only the first letter stays upper case and underscores remain, and
    // the shortened or symbol labels; the code 1000 gets the same dashes as NONE.
    struct Case {
        int32_t key;
        const char* label;
    } cases[] = {
        {PxKey::LEFT, "Left"},          {PxKey::SPACE, "Space"},        {PxKey::ESCAPE, "Escape"},
        {PxKey::F1, "F1"},              {PxKey::A, "A"},                {PxKey::MINUS, "Minus"},
        {PxKey::NUMPADSLASH, "Numpadslash"}, {PxKey::SCROLL_LOCK, "Scroll_lock"}, {PxKey::NONE, "---"},
        {1000, "---"},                  {PxKey::ANY, "Any"},            {PxKey::BACKSPACE, "BckSpc"},
        {PxKey::ZERO, "0"},             {PxKey::NINE, "9"},             {PxKey::NUMPADZERO, "#0"},
        {PxKey::NUMPADNINE, "#9"},      {PxKey::NUMPADPLUS, "#+"},      {PxKey::GRAVEACCENT, "`"},
        {PxKey::QUOTE, "'"},            {PxKey::PRINTSCREEN, "PrtScrn"}, {PxKey::PAGEDOWN, "PgDown"},
    };
    for (const Case& c : cases) EXPECT_EQ(InputFormatter::getKeyName(c.key), c.label) << c.key;
    // The call by name passes the key boxed in a Dynamic, and must give the same label as the
    // direct call.
    rt::Dynamic slash(PxKey::NUMPADSLASH);
    EXPECT_EQ(rt::callMethod(rt::Dynamic::fromClass(&InputFormatter::staticClass()), "getKeyName", rt::Args(&slash, 1))
                  .asString(),
              "Numpadslash");
}
