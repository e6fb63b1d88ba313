#pragma once
// The lane colours of notes, receptors and splashes: one shared texture per
// skin, shifted in hue, saturation and brightness at draw time. Each of
// those sprites owns a ColorSwap and draws with its shader; setting a value
// writes it straight into the shader's uTime, so recolouring a recycled
// sprite costs three numbers and no texture work.
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "runtime/Reflect.h"
#include "runtime/SlabPool.h"

#include <cstdint>
#include <string>

// The engine's shader with an HSV shift (uTime = hue in turns, saturation
// added, brightness as a relative change) and an optional white outline
// around the opaque part.
class ColorSwapShader : public PxGraphicsShader {
    PX_CLASS(ColorSwapShader, PxGraphicsShader)
public:
    explicit ColorSwapShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;
    // Two colour shifts with the stock program and the same values draw the
    // same pixels, so the camera may put their quads in one batch. Asked for
    // every note drawn: each shift keeps an id of its values (equal values,
    // equal ids) and two ids are compared, without reading the values.
    bool drawsLike(const PxGraphicsShader& other) const override;
    // The id is worked out again once either parameter's version moved
    // (see ShaderParameterBase::touch) or the parameters or the program are
    // others.

    rt::Ref<platform::ShaderParameter<double>> uTime;
    rt::Ref<platform::ShaderParameter<bool>> awesomeOutline;

private:
    void bindOwnParameters();

    // The id of the values (0: none, never like another), made from these
    // two parameter objects at these versions.
    uint64_t lookId() const;

    // In the order lookId reads them while nothing was written, next to
    // the parameters: a frame asks every note's shader, so the answer
    // should cost as few cache lines as it can.
    uint64_t stockVersion_ = 0; // sourceVersion() while the program is the stock one
    mutable const void* lookTime_ = nullptr;
    mutable const void* lookOutline_ = nullptr;
    mutable uint64_t look_ = 0;
    mutable uint64_t lookTouches_ = 0; // ShaderParameterBase::touches() when the look was last confirmed
    mutable uint64_t lookTimeVersion_ = 0;
    mutable uint64_t lookOutlineVersion_ = 0;
};

class ColorSwap : public rt::Object {
    PX_CLASS(ColorSwap, rt::Object)
public:
    ColorSwap();
    // A swap whose shader is made when first asked for (by name, through
    // shaderNow or firstShader), with the values set by then: a chart's
    // thousands of notes wait until they are drawn. Until then `shader`
    // holds null, so C++ reads it through shaderNow().
    struct Deferred {};
    explicit ColorSwap(Deferred) noexcept;
    // A swap whose shader is still to be made copies into a new one as
    // deferred, with the same values; null for any other (its shader would
    // have to be copied too).
    rt::Ref<ColorSwap> deferredCopy() const;
    bool copiesDeferred() const noexcept { return deferred_ && !shader && !first_; }
    // A deferred swap that many notes hold until one of them first hands
    // it out or changes it, and that never leaves them: each note takes a
    // deferredCopy of its own then (see Note::colorSwap). Only for a swap
    // no one else holds yet; for good once set.
    void shareAmongNotes() noexcept { sharedByNotes_ = true; }
    bool sharedByNotes() const noexcept { return sharedByNotes_; }
    // One per note: kept side by side with the notes made with them.
    RT_SLAB_ALLOCATION(ColorSwap, 128)

private:
    // First, beside the values: what a drawn note reads of its swap while
    // the swap is deferred (see sharedShader).
    bool deferred_ = false;
    bool sharedByNotes_ = false;

public:
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    rt::Ref<ColorSwapShader> shader;

    double set_hue(double value);
    double set_saturation(double value);
    double set_brightness(double value);

    // The shader as it stands now (made first if it was deferred).
    const rt::Ref<ColorSwapShader>& shaderNow();
    // The shader this swap made for itself, even if another was assigned
    // since: what a sprite made with it draws with.
    rt::Ref<ColorSwapShader> firstShader();

    // While the swap is deferred: a stock colour shift with its values now,
    // one object for every deferred swap of equal values, which a sprite
    // made with the swap may draw with until something asks for the swap's
    // own (it draws the same pixels, and no one can reach it to change it).
    // Null once the swap made its shader, and for a NaN value (a shift
    // that batches with no other).
    ColorSwapShader* sharedShader() const;

    rt::Ref<ColorSwapShader> read_shader() { return shaderNow(); }
    void write_shader(const rt::Ref<ColorSwapShader>& value);

private:
    void store(size_t component, double value);
    void makeShader();

    rt::Ref<ColorSwapShader> first_; // kept only for a deferred swap
};

// Gives swap the player's colour setting of a lane (ClientPrefs::arrowHSV,
// degrees and percent): hue / 360, saturation / 100, brightness / 100. A
// lane without a setting (a negative lane) gets no shift.
void applyLaneColor(ColorSwap& swap, int32_t lane);
// The three values applyLaneColor gives a lane, and giving them.
struct LaneShift {
    double hue = 0, saturation = 0, brightness = 0;
};
LaneShift laneShiftOf(int32_t lane);
void applyLaneShift(ColorSwap& swap, const LaneShift& shift);
