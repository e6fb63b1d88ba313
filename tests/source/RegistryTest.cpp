// The whole program's class registry: every engine and game class that
// registers itself is linked into this test program.
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

TEST(Registry, EveryRegisteredClassIsConsistent) {
    // Walks the whole registry: names resolvable, every class but the root
    // has a registered base, every member is found by its own name.
    for (const rt::ClassInfo* cls : rt::allClasses()) {
        SCOPED_TRACE(cls->name());
        EXPECT_EQ(rt::findClass(cls->name()), cls);
        EXPECT_FALSE(cls->simpleName().empty());
        if (cls != &rt::Object::staticClass() && !cls->isInterface()) {
            ASSERT_NE(cls->super(), nullptr);
            EXPECT_EQ(rt::findClass(cls->super()->name()), cls->super());
        }
        for (const rt::MemberInfo& m : cls->ownMembers()) {
            const rt::MemberInfo* found = cls->find(m.name);
            ASSERT_NE(found, nullptr) << m.name;
            EXPECT_EQ(found->name, m.name);
        }
    }
}

TEST(Registry, ClassValuesCreateWhatTheyClaim) {
    // A class value that says it can create must give an instance of exactly
    // that class; one that cannot gives null. Creation without the
    // constructor is offered or refused, never replaced by the constructor.
    // The engine's front ends exist first, as the program's start-up makes
    // them before any object: the registry's order is a hash order, so no
    // class may count on another having made them.
    PxG::staticInit();
    // The plugins (timer and tween managers) come with the game object;
    // screens that open a transition when made need them.
    if (!PxG::plugins) PxG::plugins = rt::make<PluginFrontEnd>();
    for (const rt::ClassInfo* cls : rt::allClasses()) {
        SCOPED_TRACE(cls->name());
        if (cls->canCreate()) {
            rt::Ref<rt::Object> made = cls->create();
            ASSERT_TRUE(made);
            EXPECT_EQ(&made->getClass(), cls);
        } else {
            EXPECT_FALSE(cls->create());
        }
        if (cls->canCreateEmpty()) {
            rt::Ref<rt::Object> empty = cls->createEmpty();
            ASSERT_TRUE(empty);
            EXPECT_EQ(&empty->getClass(), cls);
        } else {
            EXPECT_THROW(cls->createEmpty(), rt::Error);
        }
    }
    // Holders of static helpers make no instances.
    for (const char* name : {"pixie.math.PxMath", "pixie.PxG", "pixie.util.PxArrayUtil", "pixie.util.PxDestroyUtil",
                             "pixie.util.PxSort", "pixie.util.PxUnicodeUtil"}) {
        const rt::ClassInfo* cls = rt::findClass(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_FALSE(cls->canCreate()) << name;
    }
}

TEST(Registry, EngineClassesAreFoundByTheirDottedNames) {
    for (const char* name : {"pixie.PxBasic", "pixie.group.PxTypedGroup", "pixie.util.PxSignal1", "pixie.math.PxBasePoint",
                             "pixie.math.PxRandom", "pixie.util.PxTimer", "pixie.PxG", "pixie.PxGame", "pixie.PxState",
                             "pixie.PxSubState", "pixie.util.IPxDestroyable"}) {
        EXPECT_NE(rt::findClass(name), nullptr) << name;
    }
}

TEST(Registry, NoTwoClassesShareAName) {
    // A second class registered under a taken name would never be found.
    EXPECT_TRUE(rt::duplicateClassNames().empty()) << rt::duplicateClassNames().front();
}
