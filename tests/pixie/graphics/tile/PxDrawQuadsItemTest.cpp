// How a camera groups quads into batches and what a batch holds.
#include "pixie/CameraFixture.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/geom/ColorTransform.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::ColorTransform;

// Two links run through the same items: next chains a camera's stack in drawing order, nextTyped
// chains the spare list. The head of the spare list is static, so it outlives a camera and a test,
// and the tests that check it empty it first.
class QuadBatchTest : public pixietest::CameraFixture {
protected:
    static rt::Ref<PxGraphic> graphic(uint32_t color) {
        return PxGraphic::fromBitmapData(rt::make<platform::BitmapData>(4, 4, true, color), true);
    }
    static PxFrame* frameOf(const rt::Ref<PxGraphic>& g) { return g->get_imageFrame()->getByIndex(0); }

    // The batches of the camera's frame in drawing order: graphic letter,
    // colour mode and quad count, e.g. "A:3".
    static std::vector<std::string> batches(PxCamera& cam, const rt::Ref<PxGraphic>& a) {
        std::vector<std::string> out;
        for (PxDrawBaseItem* i = cam._headOfDrawStack.get(); i; i = i->next.get()) {
            // The cast is unchecked, so the stack must hold quad batches alone, as it does after
            // plain drawPixels calls. A graphic other than a is written as B, so the letters
            // cannot tell three graphics apart.
            auto* q = static_cast<PxDrawQuadsItem*>(i);
            std::string s = q->graphics == a ? "A" : "B";
            if (q->colored) s += "c";
            if (q->hasColorOffsets) s += "o";
            out.push_back(s + ":" + std::to_string(q->rects.size() / 4));
        }
        return out;
    }

    // The items of the camera's current stack, in drawing order.
    static std::vector<PxDrawBaseItem*> stackOf(PxCamera& cam) {
        std::vector<PxDrawBaseItem*> out;
        for (PxDrawBaseItem* i = cam._headOfDrawStack.get(); i; i = i->next.get()) out.push_back(i);
        return out;
    }

    static std::vector<PxDrawBaseItem*> spareTiles() {
        std::vector<PxDrawBaseItem*> out;
        for (PxDrawBaseItem* i = PxCamera::_storageTilesHead.get(); i; i = i->nextTyped.get()) out.push_back(i);
        return out;
    }
};

// A quad is compared only with the batch being filled, not with older ones, which keeps the
// drawing order intact. Alpha does not split because even a plain batch stores it per quad; colour
// does, because a plain batch has no arrays for it.
TEST_F(QuadBatchTest, OnlyTheCurrentBatchIsReusedAndOnlyWhatReachesTheGpuSplitsIt) {
    auto a = graphic(0xFFFF0000), b = graphic(0xFF00FF00);
    auto cam = rt::make<PxCamera>();
    const platform::Matrix m;
    // The first four arguments multiply red, green, blue and alpha, the last four are added to
    // them. halfAlpha therefore differs from neutral in alpha only, and offset adds 10 to blue.
    ColorTransform halfAlpha(1, 1, 1, 0.5), redHalf(0.5, 1, 1, 1), offset(1, 1, 1, 1, 0, 0, 10, 0);
    auto shaderA = rt::make<PxGraphicsShader>(), shaderB = rt::make<PxGraphicsShader>();

    struct Case {
        const char* what;
        std::vector<std::function<void()>> draws;
        std::vector<std::string> expected;
    };
    // The returned call holds its own reference to the graphic but only raw pointers to the
    // transform and shader, and it uses cam and m in place. Those must live until the loop below
    // has run, as the locals above do.
    auto draw = [&](const rt::Ref<PxGraphic>& g, const ColorTransform* t = nullptr, PxGraphicsShader* s = nullptr,
                    platform::BlendMode blend = platform::BlendMode::NORMAL, bool smooth = false) {
        return [&, g, t, s, blend, smooth] { cam->drawPixels(frameOf(g), nullptr, m, t, blend, smooth, s); };
    };
    const Case cases[] = {
        {"three plain quads", {draw(a), draw(a), draw(a)}, {"A:3"}},
        {"alpha alone never splits", {draw(a), draw(a, &halfAlpha), draw(a)}, {"A:3"}},
        {"a colour multiplier splits, and so does going back",
         {draw(a), draw(a), draw(a), draw(a, &redHalf), draw(a)},
         {"A:3", "Ac:1", "A:1"}},
        {"an offset makes a coloured batch of its own", {draw(a), draw(a, &offset)}, {"A:1", "Ao:1"}},
        {"A, B, A gives three batches", {draw(a), draw(b), draw(a)}, {"A:1", "B:1", "A:1"}},
        {"two shader objects split", {draw(a, nullptr, shaderA.get()), draw(a, nullptr, shaderB.get())}, {"A:1", "A:1"}},
        {"one shader object does not", {draw(a, nullptr, shaderA.get()), draw(a, nullptr, shaderA.get())}, {"A:2"}},
        {"blend and smoothing split",
         {draw(a), draw(a, nullptr, nullptr, platform::BlendMode::ADD), draw(a, nullptr, nullptr,
                                                                             platform::BlendMode::NORMAL, true)},
         {"A:1", "A:1", "A:1"}},
    };
    for (const Case& c : cases) {
        // One camera serves all cases, so items from earlier cases come back here. A batch that
        // was coloured before must read as plain again, or a stray c or o would show up in the
        // strings.
        cam->clearDrawStack();
        for (auto& d : c.draws) d();
        EXPECT_EQ(batches(*cam, a), c.expected) << c.what;
    }
}

TEST_F(QuadBatchTest, ACameraKeepsItsClearedBatchesForTheSamePlacesInItsNextFrame) {
    auto a = graphic(0xFFFF0000), b = graphic(0xFF00FF00);
    auto cam = rt::make<PxCamera>();
    // Spares left by an earlier test would make the check for an empty list below fail.
    PxCamera::_storageTilesHead = nullptr;
    cam->drawPixels(frameOf(a), nullptr, platform::Matrix());
    for (int i = 0; i < 40; ++i) cam->drawPixels(frameOf(b), nullptr, platform::Matrix());
    // Plain pointers are enough for the later comparison: the camera keeps the items alive across
    // the clear, so a new item cannot have taken an old address.
    const std::vector<PxDrawBaseItem*> first = stackOf(*cam);
    ASSERT_EQ(first.size(), 2u);
    const size_t bigCapacity = static_cast<PxDrawQuadsItem*>(first[1])->rects.capacity();
    cam->clearDrawStack();
    EXPECT_FALSE(cam->_headOfDrawStack);
    EXPECT_FALSE(cam->_currentDrawItem);
    EXPECT_FALSE(PxCamera::_storageTilesHead) << "nothing is given away while the camera may draw again";
    ASSERT_EQ(cam->_keptTiles.size(), 2u);
    for (const auto& kept : cam->_keptTiles) {
        EXPECT_FALSE(kept->graphics) << "kept items let go of their texture";
        EXPECT_TRUE(kept->rects.empty());
    }

    // Other textures in the same places: the same items, each at its place,
    // so the large batch's storage serves the large batch again.
    cam->drawPixels(frameOf(b), nullptr, platform::Matrix());
    for (int i = 0; i < 40; ++i) cam->drawPixels(frameOf(a), nullptr, platform::Matrix());
    EXPECT_EQ(stackOf(*cam), first);
    EXPECT_EQ(batches(*cam, a), (std::vector<std::string>{"B:1", "A:40"}));
    EXPECT_EQ(static_cast<PxDrawQuadsItem*>(first[1])->rects.capacity(), bigCapacity);
    cam->clearDrawStack();
}

TEST_F(QuadBatchTest, BatchesACameraStopsUsingOrIsDestroyedWithGoToTheOtherCameras) {
    auto a = graphic(0xFFFF0000), b = graphic(0xFF00FF00), c = graphic(0xFF0000FF);
    auto one = rt::make<PxCamera>(), two = rt::make<PxCamera>();
    PxCamera::_storageTilesHead = nullptr;
    // Clearing happens at the start, so the returned items are still in the stack when the caller
    // looks at them, and what one frame left unused is dealt with by the next call.
    auto frame = [](PxCamera& cam, const std::vector<rt::Ref<PxGraphic>>& draws) {
        cam.clearDrawStack();
        for (const auto& g : draws) cam.drawPixels(frameOf(g), nullptr, platform::Matrix());
        return stackOf(cam);
    };
    const std::vector<PxDrawBaseItem*> three = frame(*one, {a, b, c});
    // The clear inside this call keeps all three items; the single draw then takes the first and
    // leaves two waiting.
    const std::vector<PxDrawBaseItem*> fewer = frame(*one, {a});
    EXPECT_EQ(fewer, std::vector<PxDrawBaseItem*>{three[0]});
    EXPECT_TRUE(spareTiles().empty()) << "a batch skipped for one frame stays until the next clear";
    // This clear finds two items that went through a whole frame without being drawn and moves
    // them to the spare list, while the one in use stays with the camera.
    frame(*one, {a});
    std::vector<PxDrawBaseItem*> spares = spareTiles(), unused{three[1], three[2]};
    std::sort(spares.begin(), spares.end());
    std::sort(unused.begin(), unused.end());
    EXPECT_EQ(spares, unused) << "the batches it stopped using are the others' to take";

    // Two cameras drawing at once never share an item.
    const std::vector<PxDrawBaseItem*> other = frame(*two, {c, a, b});
    // Camera two needed three items, one more than the two spares. Camera one still has its single
    // kept item for the first batch and, with the spare list empty, gets a new one for the second.
    const std::vector<PxDrawBaseItem*> mine = frame(*one, {b, c});
    for (PxDrawBaseItem* item : mine)
        EXPECT_EQ(std::count(other.begin(), other.end(), item), 0) << "one item in two cameras' stacks";
    EXPECT_EQ(mine[0], three[0]);
    EXPECT_TRUE(spareTiles().empty());

    // A destroyed camera's batches, drawn and kept alike, serve the others.
    two->destroy();
    EXPECT_EQ(spareTiles().size(), 3u);
    EXPECT_TRUE(two->_keptTiles.empty());
    // Five batches use up exactly what is there: two items kept by this camera and three spares.
    // Each spare must therefore appear once, neither missing nor linked twice into the stack.
    const std::vector<PxDrawBaseItem*> after = frame(*one, {a, b, c, a, b});
    for (PxDrawBaseItem* item : other)
        EXPECT_EQ(std::count(after.begin(), after.end(), item), 1) << "a spare of the destroyed camera is reused";
    one->clearDrawStack();
    // The head is static, so spares left here would carry over into whichever test runs next.
    PxCamera::_storageTilesHead = nullptr;
}

TEST_F(QuadBatchTest, ACameraDroppedMidFrameLetsItsBatchesGo) {
    auto a = graphic(0xFFFF0000), b = graphic(0xFF00FF00);
    auto cam = rt::make<PxCamera>();
    PxCamera::_storageTilesHead = nullptr;
    cam->drawPixels(frameOf(a), nullptr, platform::Matrix());
    cam->drawPixels(frameOf(b), nullptr, platform::Matrix());
    // Weak references watch the items without keeping them alive. The second is reached through
    // the first one's next, so both must be taken before the camera goes.
    rt::Weak<PxDrawBaseItem> first(cam->_headOfDrawStack), second(cam->_headOfDrawStack->next);
    // destroy is not called: dropping the last reference alone must free the chain. Had the items
    // moved to the static spare list instead, they would still be alive below.
    cam = nullptr;
    EXPECT_FALSE(first.get());
    EXPECT_FALSE(second.get());
}

TEST_F(QuadBatchTest, ABatchHoldsQuadsInTheLayoutTheShaderReads) {
    auto a = graphic(0xFFFF0000);
    auto frame = PxImageFrame::fromGraphic(a, PxRect::weak(1, 2, 3, 2))->getByIndex(0);
    const platform::Matrix m(2, 0, 0, 3, 10, 20);
    const ColorTransform halfAlpha(1, 1, 1, 0.5), tint(0.5, 0.25, 1, 0.5, 1, 2, 3, 4);

    auto plain = rt::make<PxDrawQuadsItem>();
    plain->addQuad(frame, m, &halfAlpha);
    EXPECT_EQ(plain->rects, (std::vector<double>{1, 2, 3, 2}));
    EXPECT_EQ(plain->transforms, (std::vector<double>{2, 0, 0, 3, 10, 20}));
    EXPECT_EQ(plain->alphas, (std::vector<double>{0.5})) << "one alpha a quad";
    EXPECT_TRUE(plain->colorMultipliers.empty());
    EXPECT_FALSE(plain->hasColorArrays);
    EXPECT_EQ(plain->get_numVertices(), 0);
    EXPECT_EQ(plain->get_numTriangles(), 0);

    auto offsetsOnly = rt::make<PxDrawQuadsItem>();
    // The flag is set by hand, without a camera. It alone makes addQuad fill both colour arrays,
    // so a quad with a null transform still writes four ones and four zeros; without them, later
    // quads would read values at the wrong place.
    offsetsOnly->hasColorOffsets = true;
    offsetsOnly->addQuad(frame, m, &tint);
    offsetsOnly->addQuad(frame, m, nullptr);
    // The tint's alpha of 0.5 is left out of the multipliers, where the fourth value stays 1. It
    // is already in alphas and would otherwise count twice, giving 0.25.
    EXPECT_EQ(offsetsOnly->colorMultipliers, (std::vector<double>{0.5, 0.25, 1, 1, 1, 1, 1, 1}))
        << "alpha travels through alphas only; a quad without a transform is neutral";
    EXPECT_EQ(offsetsOnly->colorOffsets, (std::vector<double>{1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(offsetsOnly->alphas, (std::vector<double>{0.5, 1}));

    const size_t capacity = offsetsOnly->rects.capacity();
    offsetsOnly->reset();
    EXPECT_TRUE(offsetsOnly->rects.empty());
    EXPECT_TRUE(offsetsOnly->colorOffsets.empty());
    EXPECT_EQ(offsetsOnly->rects.capacity(), capacity) << "storage is kept for the next frame";

    PxDrawBaseItem::drawCalls = 0;
    auto cam = rt::make<PxCamera>();
    plain->reset();
    // With a graphic set, it is the empty rects and not a missing texture that stops render.
    plain->graphics = a;
    plain->render(cam.get());
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 0) << "an empty batch draws nothing";
    EXPECT_TRUE(cam->canvas->graphics().empty());
}

TEST_F(QuadBatchTest, RenderHandsTheBatchToTheCanvasThroughTheShader) {
    auto a = graphic(0xFFFF0000);
    auto cam = rt::make<PxCamera>();
    PxDrawBaseItem::drawCalls = 0;
    const ColorTransform redHalf(0.5, 1, 1, 1);
    cam->drawPixels(frameOf(a), nullptr, platform::Matrix(), &redHalf);
    // Set after the quad was queued and still in time, because the filter is chosen during render.
    cam->set_antialiasing(true);
    cam->render();
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 1);
    const PxGraphicsShader& s = *a->shader;
    EXPECT_EQ(s.bitmap->input, a->bitmap);
    EXPECT_EQ(s.bitmap->filter, platform::ShaderFilterMode::LINEAR) << "smoothing follows the camera";
    EXPECT_EQ(s.hasTransform->value, std::vector<bool>{true});
    EXPECT_EQ(s.hasColorTransform->value, std::vector<bool>{true});
    const platform::Graphics& g = cam->canvas->graphics();
    const auto& cmds = g.commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, platform::Graphics::CmdKind::BLEND);
    EXPECT_EQ(cmds[1].kind, platform::Graphics::CmdKind::FILL);
    EXPECT_EQ(cmds[2].kind, platform::Graphics::CmdKind::QUADS);
    // The batch's arrays went over as they were, each per-quad array named
    // by the shader parameter it feeds.
    const platform::Graphics::QuadArrays* handed = g.handedQuads(cmds[2]);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->rects.size(), 4u);
    EXPECT_EQ(handed->transforms.size(), 6u);
    const std::pair<const platform::ShaderParameterBase*, std::vector<double>> expected[] = {
        {s.alpha.get(), {1}}, {s.colorMultiplier.get(), {0.5, 1, 1, 1}}, {s.colorOffset.get(), {0, 0, 0, 0}}};
    for (const auto& [parameter, values] : expected) {
        bool found = false;
        for (const auto& q : handed->perQuad) {
            if (q.parameter != parameter->index) continue;
            found = true;
            EXPECT_EQ(q.values, values) << parameter->name;
        }
        EXPECT_TRUE(found) << parameter->name;
    }
    EXPECT_TRUE(cam->_headTiles->rects.empty()) << "the batch got storage back, not its quads";
}

TEST_F(QuadBatchTest, APlainBatchCarriesNoColourArraysLeftOnTheSharedShader) {
    auto a = graphic(0xFFFF0000);
    auto cam = rt::make<PxCamera>();
    const ColorTransform redHalf(0.5, 1, 1, 1);
    // The coloured quad has to come first: both batches use the graphic's shader, so values set
    // for the first could still be there when the second is filled.
    cam->drawPixels(frameOf(a), nullptr, platform::Matrix(), &redHalf);
    cam->drawPixels(frameOf(a), nullptr, platform::Matrix());
    cam->render();

    // Values the canvas recorded for the colour attributes of each batch:
    // in its fill's snapshot and beside its quads.
    const platform::Graphics& g = cam->canvas->graphics();
    const PxGraphicsShader& s = *a->shader;
    auto colour = [&](int parameter) {
        const auto* p = s.parameters()[static_cast<size_t>(parameter)].get();
        return p == s.colorMultiplier.get() || p == s.colorOffset.get();
    };
    std::vector<size_t> colourValues;
    // n gathers values from a fill up to the quads that follow it, where it is stored and zeroed,
    // so each entry covers one batch in drawing order.
    size_t n = 0;
    for (const auto& cmd : g.commands()) {
        if (cmd.kind == platform::Graphics::CmdKind::FILL) {
            for (const auto& snap : g.fill(cmd.fill).params)
                if (colour(snap.parameter)) n += snap.count;
        } else if (const auto* handed = g.handedQuads(cmd)) {
            for (const auto& q : handed->perQuad)
                if (q.parameter >= 0 && colour(q.parameter)) n += q.values.size();
            colourValues.push_back(n);
            n = 0;
        }
    }
    // Eight is four multipliers plus four offsets for the one coloured quad.
    EXPECT_EQ(colourValues, (std::vector<size_t>{8, 0}))
        << "the plain batch after a coloured one of the same graphic hands no colour values to the canvas";
    EXPECT_EQ(s.hasColorTransform->value, std::vector<bool>{false});
}

} // namespace
