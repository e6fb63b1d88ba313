// The ready-made log styles, styles made by name, and the tracker
// profile's text.
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/system/debug/log/LogStyle.h"
#include "pixie/system/debug/watch/TrackerProfile.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Checks the ready-made log styles, a style built through the class registry, and the text form of
// tracker profiles. The first test compares the shared static styles with a table and with what a
// lookup by name returns. The second passes constructor arguments as dynamic values and reads the
// fields back. The last builds profiles directly, then hands one to the debugger front end by a
// typed call and by a call by name. Start-up order matters: LogStyle::staticInit runs before the
// styles are read, and PxG::staticInit before PxG::debugger is used.
TEST(LogStyle, TheFiveStylesAreMadeAtStartUpAsTheTableSays) {
    LogStyle::staticInit();
    struct Row {
        const rt::Ref<LogStyle>& style;
        const char* name;
        const char* prefix;
        const char* color;
        // An empty optional means no sound at all, which is a different value from an empty path.
        std::optional<std::string> sound;
        bool openConsole;
    };
    const std::optional<std::string> beep = "pixie/sounds/beep";
    const Row rows[] = {
        {LogStyle::NORMAL, "NORMAL", "", "FFFFFF", std::nullopt, false},
        {LogStyle::WARNING, "WARNING", "[WARNING] ", "D9F85C", beep, true},
        {LogStyle::ERROR, "ERROR", "[ERROR] ", "FF8888", beep, true},
        {LogStyle::NOTICE, "NOTICE", "[NOTICE] ", "5CF878", std::nullopt, false},
        {LogStyle::CONSOLE, "CONSOLE", "> ", "5A96FA", std::nullopt, false},
    };
    const rt::ClassInfo& cls = *rt::findClass("pixie.system.debug.log.LogStyle");
    for (const Row& row : rows) {
        ASSERT_TRUE(row.style) << row.name;
        const LogStyle& s = *row.style;
        EXPECT_EQ(s.prefix, row.prefix) << row.name;
        EXPECT_EQ(s.color, row.color) << row.name;
        EXPECT_EQ(s.size, 12) << row.name;
        EXPECT_FALSE(s.bold || s.italic || s.underlined) << row.name;
        EXPECT_EQ(s.errorSound, row.sound) << row.name;
        EXPECT_EQ(s.openConsole, row.openConsole) << row.name;
        EXPECT_FALSE(s.callbackFunction) << row.name;
        // Scripts and the log front end find the same object by name.
        EXPECT_EQ(rt::getStatic(cls, row.name).asObject(), row.style.get()) << row.name;
        // NORMAL has an empty prefix, and back() on an empty string is undefined, so that row is
        // skipped.
        if (*row.prefix) {
            EXPECT_EQ(s.prefix.back(), ' ') << row.name;
        }
    }
    // Start-up runs once: the styles are not replaced.
    const LogStyle* first = LogStyle::WARNING.get();
    LogStyle::staticInit();
    EXPECT_EQ(LogStyle::WARNING.get(), first);
}

TEST(LogStyle, AStyleMadeByNameTakesTheNineFieldsInOrder) {
    const rt::ClassInfo& cls = *rt::findClass("pixie.system.debug.log.LogStyle");
    int calls = 0;
    rt::Dynamic callback(rt::makeFunction([&calls](rt::Args) {
        ++calls;
        return rt::Dynamic();
    }));
    // The flags alternate true, false, true, so an argument shifted by one place among bold,
    // italic and underlined shows up in the checks below.
    const rt::Dynamic args[] = {"! ", "123456", 20, true, false, true, "snd", true, callback};
    rt::Ref<LogStyle> s = rt::cast<LogStyle>(cls.create(args));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->prefix, "! ");
    EXPECT_EQ(s->color, "123456");
    EXPECT_EQ(s->size, 20);
    EXPECT_TRUE(s->bold);
    EXPECT_FALSE(s->italic);
    EXPECT_TRUE(s->underlined);
    EXPECT_EQ(s->errorSound, "snd");
    EXPECT_TRUE(s->openConsole);
    s->callbackFunction();
    EXPECT_EQ(calls, 1);
    // Made without arguments, the style has no sound, and a property read by name reports that as
    // null.
    EXPECT_TRUE(rt::getProperty(rt::Dynamic(cls.create()), "errorSound").isNull());
}

TEST(TrackerProfile, PrintsItsListsAndKeepsWhatItWasGiven) {
    PxG::staticInit();
    auto variables = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{"x", "y"});
    auto profile = rt::make<TrackerProfile>(rt::Dynamic::fromClass(&PxSprite::staticClass()), variables, nullptr);
    EXPECT_EQ(profile->toString(), "(variables: [x,y] | extensions: null)");
    EXPECT_EQ(rt::Dynamic(profile).toString(), "(variables: [x,y] | extensions: null)");
    EXPECT_EQ(profile->objectClass.asClass(), &PxSprite::staticClass());
    // Pointer equality: the profile holds the caller's own array and not a copy, so later changes
    // to that array show in the profile.
    EXPECT_EQ(profile->variables.get(), variables.get());

    // A null object class is accepted and does not appear in the text. The class inside the
    // extensions prints as its registered name.
    auto withExtensions = rt::make<TrackerProfile>(rt::Dynamic(), variables,
                                                   rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
                                                       rt::Dynamic::fromClass(&PxSprite::staticClass())}));
    EXPECT_EQ(withExtensions->toString(), "(variables: [x,y] | extensions: [pixie.PxSprite])");

    // The debugger front end takes the real profile, and stays silent.
    EXPECT_NO_THROW(PxG::debugger->addTrackerProfile(profile));
    const rt::Dynamic arg[] = {rt::Dynamic(profile)};
    EXPECT_NO_THROW(rt::callMethod(PxG::debugger.get(), "addTrackerProfile", arg));
}
