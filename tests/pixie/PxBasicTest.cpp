/*
 * Pins what the engine's base object promises: IDs counted up from a static counter, life flags
 * that kill, revive and destroy change in different ways, a camera list that falls back to the
 * shared defaults, and access to all this by name. The camera tests write PxCamera's static
 * default list, so they run in a fixture that clears it. The tests by name go through the class
 * registry, first for one object in depth, then for a list of engine classes.
 */
#include "pixie/PxBasic.h"
#include "pixie/PxCamera.h"

#include <gtest/gtest.h>

namespace pxbasictest {

using rt::Dynamic;

namespace {

// Counts the virtual setter so the two write paths can be told apart.
class Watched : public PxBasic {
public:
    // Goes up only through the virtual setter; a write straight to the field leaves it alone.
    int visibleWrites = 0;
    bool set_visible(bool v) override {
        ++visibleWrites;
        return PxBasic::set_visible(v);
    }
};

// The cameras are made anew for each test, but the default list is static, so TearDown clears it
// and the next test again starts with no defaults.
struct CameraFixture : ::testing::Test {
    rt::Ref<PxCamera> camA = rt::make<PxCamera>();
    rt::Ref<PxCamera> camB = rt::make<PxCamera>();
    void TearDown() override { PxCamera::_defaultCameras = nullptr; }
};

} // namespace

// The counter is shared by the whole process and other tests move it, so the IDs are compared with
// its value at the start rather than with fixed numbers. A camera draws from the same counter as a
// plain object.
TEST(PxBasic, EveryObjectTakesTheNextId) {
    const int32_t before = PxBasic::idEnumerator;
    auto a = rt::make<PxBasic>();
    auto b = rt::make<PxCamera>();
    EXPECT_EQ(a->ID, before);
    EXPECT_EQ(b->ID, before + 1);
    EXPECT_EQ(PxBasic::idEnumerator, before + 2);
    auto empty = rt::findClass("pixie.PxBasic")->createEmpty();
    EXPECT_EQ(PxBasic::idEnumerator, before + 2); // no constructor, no ID
    // The flag is true on an object built normally, so false here shows that createEmpty ran no
    // constructor.
    EXPECT_FALSE(rt::cast<PxBasic>(empty)->exists);
}

TEST(PxBasic, LifeFlags) {
    auto b = rt::make<PxBasic>();
    EXPECT_TRUE(b->active && b->visible && b->alive && b->exists);
    // Killing clears alive and exists together and leaves active and visible as they were, so that
    // revive needs to set only those two.
    b->kill();
    EXPECT_FALSE(b->alive);
    EXPECT_FALSE(b->exists);
    EXPECT_TRUE(b->active && b->visible);
    b->revive();
    EXPECT_TRUE(b->alive && b->exists);
    b->set_camera(rt::make<PxCamera>());
    // Unlike kill, destroy leaves alive set. It clears exists and lets go of the object's own
    // camera list, which is why a camera is set just before.
    b->destroy();
    EXPECT_FALSE(b->exists);
    EXPECT_TRUE(b->alive);
    EXPECT_EQ(b->_cameras, nullptr);
    EXPECT_EQ(b->toString(), "(active: true | visible: true | alive: true | exists: false)");
}

TEST_F(CameraFixture, CameraFallsBackToTheDefaults) {
    auto b = rt::make<PxBasic>();
    EXPECT_EQ(b->get_camera(), nullptr); // no defaults yet
    EXPECT_EQ(b->get_cameras(), nullptr);
    PxCamera::_defaultCameras = rt::Ref<PxCameraList>(new PxCameraList{camA});
    EXPECT_EQ(b->get_camera(), camA);
    EXPECT_EQ(b->get_cameras(), PxCamera::_defaultCameras);
    b->set_cameras(rt::make<PxCameraList>()); // an empty own list still falls back
    EXPECT_EQ(b->get_camera(), camA);
}

// Follows one list through the three cases: no list yet makes one, an empty list grows, and a
// filled list has its first slot replaced.
TEST_F(CameraFixture, SetCameraMakesGrowsOrReplacesTheOwnList) {
    auto b = rt::make<PxBasic>();
    b->set_camera(camA);
    ASSERT_TRUE(b->_cameras);
    EXPECT_EQ(b->_cameras->length(), 1);
    auto list = rt::make<PxCameraList>();
    b->set_cameras(list);
    EXPECT_EQ(b->_cameras, list); // the list itself, not a copy
    b->set_camera(camB);
    EXPECT_EQ(list->length(), 1);
    // The list is now [camB, camA]. Setting camA overwrites slot 0 and leaves the rest, which
    // gives [camA, camA] with the length still 2.
    list->push(camA);
    b->set_camera(camA);
    EXPECT_EQ(list->items[0], camA);
    EXPECT_EQ(list->length(), 2);
    EXPECT_EQ(b->get_camera(), camA);
}

// Goes through the reflection calls that scripts depend on. The order matters: the write counter,
// the flags and the camera list carry over from one step to the next.
TEST(PxBasic, ReachableByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.PxBasic");
    ASSERT_NE(cls, nullptr);
    auto w = rt::make<Watched>();
    EXPECT_TRUE(rt::setProperty(w.get(), "visible", Dynamic(false)));
    EXPECT_EQ(w->visibleWrites, 1); // a property write runs the setter
    EXPECT_TRUE(rt::setField(w.get(), "visible", Dynamic(true)));
    EXPECT_EQ(w->visibleWrites, 1); // a plain field write does not
    EXPECT_TRUE(w->visible);
    EXPECT_EQ(rt::getField(w.get(), "ID"), Dynamic(w->ID));
    rt::callMethod(w.get(), "kill");
    // Shows that the kill called by name on the line above really ran.
    EXPECT_EQ(rt::getProperty(w.get(), "exists"), Dynamic(false));
    EXPECT_EQ(rt::callMethod(w.get(), "toString").asString(),
              "(active: true | visible: true | alive: false | exists: false)");
    EXPECT_TRUE(rt::getStatic(*cls, "idEnumerator").isInt());
    const rt::ClassInfo* destroyable = rt::findClass("pixie.util.IPxDestroyable");
    ASSERT_NE(destroyable, nullptr);
    EXPECT_TRUE(rt::isOfType(Dynamic(w), *destroyable));

    auto cam = rt::make<PxCamera>();
    Dynamic camArg(cam);
    // The braces make an argument list from a pointer and a count, here one argument.
    rt::callMethod(w.get(), "set_camera", {&camArg, 1});
    EXPECT_EQ(rt::getProperty(w.get(), "camera"), camArg);
    Dynamic cams = rt::getProperty(w.get(), "cameras");
    ASSERT_TRUE(cams.isArray());
    EXPECT_EQ(cams.at(0), camArg);
    // A script array written to the cameras keeps only cameras.
    EXPECT_TRUE(rt::setProperty(w.get(), "cameras", rt::newArray({camArg, Dynamic(3)})));
    ASSERT_TRUE(w->_cameras);
    EXPECT_EQ(w->_cameras->length(), 2);
    // The number 3 is no camera, so its slot holds null. The slot itself stays, which is why the
    // length is 2 and not 1.
    EXPECT_EQ(w->_cameras->at(1), nullptr);
    EXPECT_NE(rt::findClass("pixie.PxCamera"), nullptr);
}

TEST(PxBasic, EngineCoreClassesAreRegisteredWholly) {
    // Every class of the object root, groups, signals and helpers resolves by
    // name, and every member it registers is found by its own name.
    const char* names[] = {"pixie.PxBasic",
                           "pixie.PxCamera",
                           "pixie.group.PxTypedGroup",
                           "pixie.group.PxTypedGroupIterator",
                           "pixie.util.PxSignalHandler",
                           "pixie.util.PxBaseSignal",
                           "pixie.util.PxSignal0",
                           "pixie.util.PxSignal1",
                           "pixie.util.PxSignal2",
                           "pixie.util.PxSignal3",
                           "pixie.util.PxSignal4",
                           "pixie.util.PxArrayUtil",
                           "pixie.util.PxSort",
                           "pixie.util.PxUnicodeUtil",
                           "pixie.util._PxUnicodeUtil.UnicodeBuffer_Impl_",
                           "pixie.util.PxDestroyUtil"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const rt::ClassInfo* cls = rt::findClass(name);
        ASSERT_NE(cls, nullptr);
        // Compares addresses, not just names: if two members of a class were registered under one
        // name, the lookup could return only one of them and the other would fail here.
        for (const rt::MemberInfo& m : cls->ownMembers()) EXPECT_EQ(cls->find(m.name), &m) << m.name;
    }
    // The names at the end of this list, ID, cameras and set_visible, are ones PxBasic answers to
    // as well, so a group has to offer the base object's members beside its own.
    const rt::ClassInfo* group = rt::findClass("pixie.group.PxTypedGroup");
    for (const char* member : {"members", "maxSize", "length", "_memberAdded", "_memberRemoved", "_marker",
                               "add", "insert", "remove", "replace", "recycle", "recycleCreateObject", "clear",
                               "sort", "forEach", "forEachAlive", "forEachDead", "forEachExists", "forEachOfType",
                               "getFirstAvailable", "getFirstNull", "getFirstExisting", "getFirstAlive",
                               "getFirstDead", "countLiving", "countDead", "getRandom", "iterator",
                               "resolveGroup", "overlaps", "memberAdded", "memberRemoved", "set_maxSize",
                               "ID", "cameras", "set_visible"})
        EXPECT_NE(group->find(member), nullptr) << member;
    // These helpers are registered once per element type, with the type as part of the name, so
    // each variant must be looked up by its full name.
    const rt::ClassInfo* arrays = rt::findClass("pixie.util.PxArrayUtil");
    for (const char* member : {"fastSplice_pixie_tweens_PxTween", "fastSplice_pixie_util_PxTimer", "flatten2DArray_Int",
                               "setLength_Int", "swapAndPop_fastSplice_T"})
        EXPECT_NE(arrays->find(member), nullptr) << member;
}

} // namespace pxbasictest
