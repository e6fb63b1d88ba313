/*
 * Checks symbol playback from JSON text to displayed children. makeLibrary parses the text into a
 * library, createAnimation gives a clip around a symbol, and the tests then set frames, step time
 * or use the symbol pools and look at the resulting children, labels and pixels. Expected numbers
 * follow from the keyframe indexes and durations written in the test itself. Lines traced during a
 * test are gathered in one shared list, which the fixture empties before the test and stops
 * filling after it.
 */
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"
#include "source/animateatlas/displayobject/SpriteMovieClip.h"
#include "source/animateatlas/displayobject/SpriteSymbol.h"

#include "AtlasJson.h"

#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spritesymboltest {

using namespace atlasjson;

namespace {

std::vector<std::string> g_traces;

// The defaults give a sprite map without sprites and an opaque white 4 by 4 texture, enough for
// tests that look at frames and symbols and not at pixels.
rt::Ref<SpriteAnimationLibrary> makeLibrary(const std::string& animationJson, const std::string& spritemapJson = "{}",
                                            rt::Ref<platform::BitmapData> texture = nullptr) {
    if (!texture) texture = rt::make<platform::BitmapData>(4, 4, true, 0xFFFFFFFF);
    return rt::make<SpriteAnimationLibrary>(rt::Json::parse(animationJson), rt::Json::parse(spritemapJson), texture);
}

// Gives null when the child is not a SpriteSymbol. The container is a layer, or the symbol itself
// when it has a single layer, because its elements are then its direct children.
SpriteSymbol* childAt(platform::DisplayObjectContainer* layer, int i) {
    return dynamic_cast<SpriteSymbol*>(layer->getChildAt(i));
}

// A symbol "inner" of n one-frame keyframes, each empty.
std::string innerSymbol(int n) {
    std::vector<std::string> frames;
    for (int i = 0; i < n; ++i) frames.push_back(keyframe(i, 1));
    return symbol("inner", {layer("l", frames)});
}

class AtlasSymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_traces.clear();
        // The line arrives as a view, so it is copied into a string of its own before the call
        // returns.
        rt::setTraceSink([](std::string_view line) { g_traces.emplace_back(line); });
    }
    // The sink outlives the fixture object, so it is taken off here; otherwise later tests would
    // go on filling this list.
    void TearDown() override { rt::setTraceSink(nullptr); }
};

} // namespace

TEST_F(AtlasSymbolTest, KeyframesCoverTheirDurationAndSetTheLength) {
    // Both layers end at frame 5: "a" with 3 + 2 frames, "b" with index 2 plus duration 3. The
    // length comes from where the last keyframe ends.
    auto lib = makeLibrary(animation(symbol("main", {layer("a", {keyframe(0, 3, {}, "first"), keyframe(3, 2, {}, "second")}),
                                                     layer("b", {keyframe(2, 3)})})));
    auto clip = lib->createAnimation();
    SpriteSymbol& s = *clip->symbol;
    EXPECT_EQ(s.get_numFrames(), 5);
    // Layers are in drawing order: the file's last layer ("b") comes first.
    ASSERT_EQ(s.get_numLayers(), 2);
    EXPECT_EQ(s.getLayer(0)->name, "b");
    EXPECT_EQ(s.getLayer(1)->name, "a");
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(s.getFrameData(1, f).field("name").asString(), f < 3 ? "first" : "second");
        // A first keyframe at index 2 leaves frames 0-1 empty.
        EXPECT_EQ(s.getFrameData(0, f).isNull(), f < 2);
    }
    // Frames run from 0 to 4, so index 5 is the first one past the end and gives null instead of
    // an error.
    EXPECT_TRUE(s.getFrameData(1, 5).isNull());

    // The length counts from frame 0 even when the first keyframe starts later: index 2 + duration
    // 3 = 5, not 3. A symbol without layers still has one frame.
    auto late = makeLibrary(animation(symbol("late", {layer("l", {keyframe(2, 3)})})));
    EXPECT_EQ(late->createAnimation()->get_numFrames(), 5);
    auto empty = makeLibrary(animation(symbol("empty", {})));
    EXPECT_EQ(empty->createAnimation()->get_numFrames(), 1);
}

TEST_F(AtlasSymbolTest, FrameSetterWrapsOrClampsByLoopMode) {
    // The timeline has 5 frames. Wrapping takes 7 to 7 - 5 = 2 and -11 to -11 + 15 = 4. "playonce"
    // clamps 7 to 4, and a negative value also lands on the last frame. "singleframe" and an
    // unknown mode wrap as "loop" does.
    struct Case {
        const char* loop;
        int set, expected;
    } cases[] = {{"loop", -1, 4}, {"loop", 7, 2}, {"playonce", 7, 4}, {"playonce", -1, 4},
                 {"singleframe", 7, 2}, {"bounce", 7, 2}, {"loop", -11, 4}};
    auto lib = makeLibrary(animation(symbol("main", {layer("l", {keyframe(0, 5)})})));
    auto clip = lib->createAnimation();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop) + " " + std::to_string(c.set));
        clip->symbol->setLoop(std::string(c.loop));
        // The setter hands back the value it was given, not the frame it ended on, so the frame in
        // force has to be read separately.
        EXPECT_EQ(clip->symbol->set_currentFrame(c.set), c.set);
        EXPECT_EQ(clip->get_currentFrame(), c.expected);
    }
    clip->symbol->setLoop(std::nullopt);
    EXPECT_EQ(clip->get_loopMode(), "loop");
}

TEST_F(AtlasSymbolTest, NestedGraphicFollowsItsParentsFrame) {
    const std::string main = symbol(
        "main", {layer("labels", {keyframe(0, 10, {}, "intro"), keyframe(10, 5, {}, "loop")}),
                 layer("art", {keyframe(0, 10), keyframe(10, 5, {instance("inner", 2, "loop")})})});
    // The inner symbol has 6 frames, so 2 + 2 = 4 below stays in range and no wrapping hides a
    // wrong offset.
    auto lib = makeLibrary(animation(main, {innerSymbol(6)}));
    auto clip = lib->createAnimation();
    SpriteSymbol& s = *clip->symbol;
    // "art" is the file's second layer, so the first drawn.
    platform::DisplayObjectContainer* art = s.getLayer(0);
    ASSERT_EQ(art->name, "art");
    s.set_currentFrame(10);
    ASSERT_NE(childAt(art, 0), nullptr);
    EXPECT_EQ(childAt(art, 0)->get_currentFrame(), 2);
    // Two frames into the keyframe that starts at 10, a looping graphic shows firstFrame 2 + (12 -
    // 10) = 4.
    s.set_currentFrame(12);
    EXPECT_EQ(childAt(art, 0)->get_currentFrame(), 4);
    EXPECT_EQ(s.get_currentLabel(), "loop");
    // With no argument the search starts from the current label; "loop" is the last one, so the
    // next wraps round to "intro".
    EXPECT_EQ(s.getNextLabel(), "intro");
    EXPECT_EQ(s.getNextLabel(std::string("intro")), "loop");
    EXPECT_EQ(s.getFrame("loop"), 10);
    EXPECT_EQ(s.getFrame("none"), -1);
    // Before the first label, the first label is in force.
    s.set_currentFrame(0);
    EXPECT_EQ(s.get_currentLabel(), "intro");
    EXPECT_EQ(art->numChildren(), 0);

    // The same timeline with "singleframe": the nested graphic holds firstFrame 2 however far the
    // parent has moved into the keyframe.
    auto single = makeLibrary(animation(
        symbol("main", {layer("art", {keyframe(0, 10), keyframe(10, 5, {instance("inner", 2, "singleframe")})})}),
        {innerSymbol(6)}));
    auto clip2 = single->createAnimation();
    clip2->set_currentFrame(12);
    EXPECT_EQ(childAt(clip2->symbol.get(), 0)->get_currentFrame(), 2);
}

TEST_F(AtlasSymbolTest, LabelsSortByFrameAndKeepFileOrderOnOneFrame) {
    // Sorted by name the labels would read a, b, late, mid, so the expected order can come only
    // from the frames 0, 0, 2, 4. The unlabelled keyframe of layer "c" adds no entry.
    auto lib = makeLibrary(animation(symbol(
        "main", {layer("a", {keyframe(0, 4, {}, "late"), keyframe(4, 1, {}, "b")}),
                 layer("c", {keyframe(0, 2), keyframe(2, 3, {}, "mid")}),
                 layer("d", {keyframe(0, 5, {}, "a")})})));
    auto clip = lib->createAnimation();
    // Layers reversed: d, c, a. "a" and "late" share frame 0.
    EXPECT_EQ(clip->getFrameLabels(), (std::vector<std::string>{"a", "late", "mid", "b"}));
    clip->set_currentLabel("mid");
    EXPECT_EQ(clip->get_currentFrame(), 2);
    // An unknown label gives -1: the last frame.
    clip->set_currentLabel("nowhere");
    EXPECT_EQ(clip->get_currentFrame(), 4);
}

TEST_F(AtlasSymbolTest, CompositionReusesPoolsAndResetsColour) {
    // Both spellings of the first letter are read: RedMultiplier and AlphaOffset with a capital,
    // redOffset and alphaMultiplier with a small one.
    const std::string tint = "\"color\":{\"mode\":\"Advanced\",\"RedMultiplier\":0.5,\"redOffset\":10,"
                             "\"AlphaOffset\":-20,\"alphaMultiplier\":0.25}";
    const std::string main = symbol(
        "main", {layer("art", {keyframe(0, 1, {instance("inner", 0, "loop", "graphic", matrix(2, 0, 0, 3, 5, 6), tint)}),
                               keyframe(1, 1, {instance("inner")}),
                               keyframe(2, 1, {instance("other")}),
                               keyframe(3, 1, {instance("inner", 0, "loop", "graphic", matrix(), "\"color\":{\"RedOffset\":99}")}),
                               keyframe(4, 1)})});
    auto lib = makeLibrary(animation(main, {innerSymbol(1), symbol("other", {})}));
    auto clip = lib->createAnimation();
    SpriteSymbol& s = *clip->symbol;
    s.set_currentFrame(0);
    // This reference keeps the instance alive while it moves between the layer and its pool, so
    // the pointer comparisons below cannot be met by a new object at the same address.
    rt::Ref<SpriteSymbol> first(childAt(&s, 0));
    ASSERT_TRUE(first);
    const platform::ColorTransform& ct = first->colorTransform();
    EXPECT_EQ(ct.redMultiplier, 0.5);
    EXPECT_EQ(ct.redOffset, 10);
    EXPECT_EQ(ct.alphaOffset, -20);
    EXPECT_EQ(ct.alphaMultiplier, 0.25);
    EXPECT_EQ(first->matrix(), platform::Matrix(2, 0, 0, 3, 5, 6));

    // The same symbol at the same place is the same instance, untinted.
    s.set_currentFrame(1);
    EXPECT_EQ(childAt(&s, 0), first.get());
    EXPECT_TRUE(first->colorTransform().isIdentity());
    EXPECT_EQ(first->matrix(), platform::Matrix());

    // Another symbol sends the old instance to its pool...
    s.set_currentFrame(2);
    EXPECT_EQ(childAt(&s, 0)->get_symbolName(), "other");
    ASSERT_EQ(lib->getSymbolPool("inner").size(), 1u);
    EXPECT_EQ(lib->getSymbolPool("inner")[0].get(), first.get());
    // ...and the next use takes it back. Key case matters: "RedOffset" is
    // not the red offset.
    s.set_currentFrame(3);
    EXPECT_EQ(childAt(&s, 0), first.get());
    EXPECT_TRUE(first->colorTransform().isIdentity());
    // Taking "inner" back displaces "other", which goes to the pool under its own name; pools are
    // kept per symbol.
    EXPECT_EQ(lib->getSymbolPool("other").size(), 1u);
    // An empty keyframe empties the layer into the pools.
    s.set_currentFrame(4);
    EXPECT_EQ(s.numChildren(), 0);
    // Still one: the same instance has served three keyframes, and no second copy was made on the
    // way.
    EXPECT_EQ(lib->getSymbolPool("inner").size(), 1u);
}

TEST_F(AtlasSymbolTest, PoolsAreLastInFirstOutAndResetTheirInstances) {
    auto lib = makeLibrary(animation(symbol("main", {}), {innerSymbol(3)}));
    // Both are taken before either is returned, so the pool holds nothing to share and a and b are
    // two instances.
    rt::Ref<SpriteSymbol> a = lib->getSymbol("inner"), b = lib->getSymbol("inner");
    b->setAlpha(0.5);
    b->setMatrix(platform::Matrix(2, 0, 0, 2, 3, 4));
    b->set_currentFrame(2);
    // b goes in last and so comes out first below. The reset happens on the way in: alpha, matrix
    // and frame are already back at their defaults before anyone takes b out again.
    lib->putSymbol(a.get());
    lib->putSymbol(b.get());
    EXPECT_EQ(b->alpha(), 1);
    EXPECT_TRUE(b->matrix().isIdentity());
    EXPECT_EQ(b->get_currentFrame(), 0);
    EXPECT_EQ(b->_composedFrame, 0);
    EXPECT_EQ(lib->getSymbol("inner").get(), b.get());
    EXPECT_EQ(lib->getSymbol("inner").get(), a.get());
    EXPECT_EQ(lib->getSymbolPool("inner").size(), 0u);
}

TEST_F(AtlasSymbolTest, AtlasSpritesBecomeBitmapsCutFromTheSpriteMap) {
    // Stored 40 wide and 100 tall: the top half red, the bottom half blue.
    auto texture = rt::make<platform::BitmapData>(50, 110, true, 0);
    // The two fills meet at y = 60, halfway down the stored sprite, which covers x 10 to 49 and y
    // 10 to 109 of the texture.
    texture->fillRect(platform::Rectangle(10, 10, 40, 50), 0xFFFF0000);
    texture->fillRect(platform::Rectangle(10, 60, 40, 50), 0xFF0000FF);
    auto lib = makeLibrary(animation(symbol("main", {layer("l", {keyframe(0, 1, {atlasSprite("arm", 5, 7)}),
                                                                 keyframe(1, 1, {atlasSprite("gone", 5, 7)})})})),
                           spritemap({{"arm", 10, 10, 40, 100, true}}), texture);
    auto clip = lib->createAnimation();
    clip->set_currentFrame(0);
    // Shown turned a quarter turn counter-clockwise: 100 wide, 40 high.
    const platform::Rectangle b = clip->getBounds(clip.get());
    EXPECT_NEAR(b.x, 5, 1e-9);
    EXPECT_NEAR(b.y, 7, 1e-9);
    EXPECT_NEAR(b.width, 100, 1e-9);
    EXPECT_NEAR(b.height, 40, 1e-9);
    auto out = rt::make<platform::BitmapData>(110, 50, true, 0);
    out->drawOnCpu(*clip, nullptr, nullptr, platform::BlendMode::NORMAL, nullptr, true);
    // The sprite starts at (5, 7), so x = 20 is 15 pixels into its width. After the turn the shown
    // x runs along the stored y, and 15 lies in the red first 50; x = 90 is 85 in and falls in the
    // blue half.
    EXPECT_EQ(out->getPixel32(20, 27), 0xFFFF0000u);  // stored top: shown left
    EXPECT_EQ(out->getPixel32(90, 27), 0xFF0000FFu);
    EXPECT_EQ(out->getPixel32(5, 7), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(104, 46), 0xFF0000FFu);
    // One pixel left of the sprite, and next one pixel below it (7 + 40 = 47): both must stay
    // transparent, so the picture does not spill past its bounds.
    EXPECT_EQ(out->getPixel32(4, 27) >> 24, 0u);
    EXPECT_EQ(out->getPixel32(50, 47) >> 24, 0u);

    // A sprite the sprite map lacks shows nothing.
    clip->set_currentFrame(1);
    const platform::Rectangle none = clip->getBounds(clip.get());
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

TEST_F(AtlasSymbolTest, LibraryReadsFrameRateLayersAndNames) {
    // A rate is taken when it is a number above zero. Zero, a negative number, a missing key,
    // missing metadata and a number written as text all fall back to 24.
    struct Case {
        const char* metadata;
        double rate;
    } cases[] = {{"{\"framerate\":30}", 30}, {"{\"framerate\":0}", 24}, {"{\"framerate\":-5}", 24},
                 {"{}", 24}, {"", 24}, {"{\"framerate\":\"30\"}", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metadata);
        EXPECT_EQ(makeLibrary(animation(symbol("main", {}), {}, c.metadata))->frameRate, c.rate);
    }

    auto lib = makeLibrary(animation(symbol("Boyfriend", {}), {symbol("bg", {}), symbol("Alpha", {})}));
    // The order ignores case: by character code "Boyfriend" would come before "bg". The main
    // symbol is listed with the dictionary's symbols, while the bitmap pseudo-symbol, though
    // hasSymbol knows it, is not.
    EXPECT_EQ(lib->getAnimationNames(), (std::vector<std::string>{"Alpha", "bg", "Boyfriend"}));
    // The prefix, unlike the sorting, does respect case: "b" leaves "Boyfriend" out.
    EXPECT_EQ(lib->getAnimationNames("b"), (std::vector<std::string>{"bg"}));
    EXPECT_TRUE(lib->hasSymbol(SpriteAnimationLibrary::BITMAP_SYMBOL_NAME));
    EXPECT_EQ(lib->_defaultSymbolName, "Boyfriend");

    // Layers are reversed once, even when a symbol is read again.
    rt::Dynamic data = rt::Json::parse(symbol("s", {layer("top", {}), layer("bottom", {})}));
    SpriteAnimationLibrary::preprocessSymbolData(data);
    // The first call marks the timeline as sortedForRender. Without that mark the second call
    // would reverse the layers again and put "top" back in front.
    SpriteAnimationLibrary::preprocessSymbolData(data);
    EXPECT_EQ(data.field("TIMELINE").field("LAYERS").at(0).field("Layer_name").asString(), "bottom");
    EXPECT_EQ(data.field("TIMELINE").field("sortedForRender"), rt::Dynamic(true));

    // Atlas sprites become instances of the pseudo-symbol.
    rt::Dynamic withSprite = rt::Json::parse(symbol("s", {layer("l", {keyframe(0, 1, {atlasSprite("x", 1, 2)})})}));
    SpriteAnimationLibrary::preprocessSymbolData(withSprite);
    const rt::Dynamic e = withSprite.field("TIMELINE").field("LAYERS").at(0).field("Frames").at(0).field("elements").at(0);
    // The rewritten element keeps the sprite's own name in a "bitmap" object, since SYMBOL_name
    // now holds the pseudo-symbol's name.
    EXPECT_EQ(e.field("SYMBOL_Instance").field("SYMBOL_name").asString(), SpriteAnimationLibrary::BITMAP_SYMBOL_NAME);
    EXPECT_EQ(e.field("SYMBOL_Instance").field("bitmap").field("name").asString(), "x");
}

TEST_F(AtlasSymbolTest, RefusedValuesRaiseTheirErrors) {
    auto lib = makeLibrary(animation(symbol("main", {layer("a", {}), layer("b", {})})));
    auto clip = lib->createAnimation();
    // The text is compared as well as the type. An exception of another type is not caught here
    // and fails the test by itself.
    auto expectError = [](auto&& call, const std::string& text) {
        try {
            call();
            ADD_FAILURE() << "no error: " << text;
        } catch (const rt::Error& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    };
    expectError([&] { clip->set_loopMode("bounce"); }, "Invalid loop mode: bounce");
    expectError([&] { clip->set_type("sprite"); }, "Invalid symbol type: sprite");
    // createAnimation has already built the layers, so this is the second call for the same
    // symbol.
    expectError([&] { clip->symbol->createLayers(); }, "You must not call this twice");
    expectError([&] { lib->createAnimation(false, std::string("nope")); }, "Symbol not found: nope");
    clip->set_loopMode("playonce");
    clip->set_type("movieclip");
    EXPECT_EQ(clip->get_loopMode(), "playonce");
    EXPECT_EQ(clip->get_type(), "movieclip");
    // Composition stores any text.
    clip->symbol->setType(std::string("odd"));
    EXPECT_EQ(clip->get_type(), "odd");
}

TEST_F(AtlasSymbolTest, UpdateStepsByFrameRateAndMovieClipsKeepTheirOwnFrame) {
    const std::string main =
        symbol("main", {layer("art", {keyframe(0, 10, {instance("inner", 0, "loop", "movieclip"),
                                                       instance("inner", 1, "loop", "graphic")})})});
    auto lib = makeLibrary(animation(main, {innerSymbol(4)}, "{\"framerate\":10}"));
    auto clip = lib->createAnimation();
    clip->set_currentFrame(0);
    SpriteSymbol* movie = childAt(clip->symbol.get(), 0);
    SpriteSymbol* graphic = childAt(clip->symbol.get(), 1);
    ASSERT_TRUE(movie && graphic);
    EXPECT_EQ(clip->get_framerate(), 10);
    // At 10 frames a second, 250 ms is 2 steps of 100 with 50 kept. The graphic follows its parent
    // from firstFrame 1 to 1 + 2 = 3, while the movie clip counts its own two steps from 0.
    clip->update(250);  // 100 ms a frame: two frames, 50 ms left over
    EXPECT_EQ(clip->get_currentFrame(), 2);
    EXPECT_DOUBLE_EQ(clip->frameElapsed, 50);
    EXPECT_EQ(graphic->get_currentFrame(), 3);
    EXPECT_EQ(movie->get_currentFrame(), 2);
    // Time can run backwards: 50 - 300 = -250, which is two steps back and leaves -50.
    clip->update(-300);
    EXPECT_EQ(clip->get_currentFrame(), 0);
    EXPECT_EQ(movie->get_currentFrame(), 0);
    clip->set_framerate(20);  // -50 ms were left over
    // At 20 frames a second a step is 50 ms: -50 + 110 = 60, so one step is made. The remainder is
    // carried over a change of rate.
    clip->update(110);
    EXPECT_EQ(clip->get_currentFrame(), 1);
    // A frame rate without a frame length does not step (and does not hang).
    clip->set_framerate(-1);
    clip->update(1000);
    EXPECT_EQ(clip->get_currentFrame(), 1);
    // A single-frame clip stays, its movie clips still advance.
    clip->symbol->setLoop(std::string("singleframe"));
    // The movie clip goes from 1 to 2 although its parent's frame stands still, so its advance
    // cannot depend on that frame changing.
    clip->symbol->nextFrame();
    EXPECT_EQ(clip->get_currentFrame(), 1);
    EXPECT_EQ(movie->get_currentFrame(), 2);
}

TEST_F(AtlasSymbolTest, SelfNestingAndFanOutStopAtTheLimits) {
    // Each symbol shows itself twice: without limits composing never ends.
    const std::string self = symbol("self", {layer("l", {keyframe(0, 2, {instance("self"), instance("self")})})});
    auto lib = makeLibrary(animation(self));
    auto clip = lib->createAnimation();
    clip->set_currentFrame(1);
    // Both children of a level nest again, so the tree doubles with depth and ten levels already
    // mean 1024 symbols. However many branches are cut, one line is traced.
    ASSERT_EQ(g_traces.size(), 1u);
    int depth = 0;
    // Walks down the first child until a symbol has no children or the child is no symbol. The
    // lower bound below makes sure that self-nesting is cut short and not refused outright.
    for (SpriteSymbol* s = clip->symbol.get(); s && s->numChildren(); s = childAt(s, 0)) ++depth;
    EXPECT_LE(depth, SpriteAnimationLibrary::kMaxNestingDepth);
    EXPECT_GT(depth, 3);
}

TEST_F(AtlasSymbolTest, TimelinesPastTheLimitsAreRefused) {
    const std::string tooLong = std::to_string(SpriteAnimationLibrary::kMaxTimelineFrames + 1);
    // The limit is passed once by the duration and once by the index, so checking either value
    // alone would let one of the two through. The error is raised while the library is made,
    // before any clip exists.
    for (const std::string& frames : {"{\"index\":0,\"duration\":" + tooLong + "}",
                                      "{\"index\":" + tooLong + ",\"duration\":1}"}) {
        SCOPED_TRACE(frames);
        const std::string main = "{\"SYMBOL_name\":\"m\",\"TIMELINE\":{\"LAYERS\":[{\"Frames\":[" + frames + "]}]}}";
        EXPECT_THROW(makeLibrary(animation(main)), rt::Error);
    }
    // An animation without a usable main symbol is refused too, whether ANIMATION is an empty
    // object or absent.
    EXPECT_THROW(makeLibrary("{\"ANIMATION\":{}}"), rt::Error);
    EXPECT_THROW(makeLibrary("{\"SYMBOL_DICTIONARY\":{\"Symbols\":[]}}"), rt::Error);
}

} // namespace spritesymboltest
