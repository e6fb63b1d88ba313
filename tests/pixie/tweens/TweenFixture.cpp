#include "TweenFixture.h"

namespace tweentest {
PX_REGISTER(TweenTarget, "test.tweens.TweenTarget") {
    r.property("alpha", &TweenTarget::alpha, nullptr, &TweenTarget::set_alpha);
    r.field("alphaWrites", &TweenTarget::alphaWrites);
    r.property("color", &TweenTarget::color, nullptr, &TweenTarget::set_color);
    r.field("scale", &TweenTarget::scale);
    r.field("label", &TweenTarget::label);
    r.field("flag", &TweenTarget::flag);
}
} // namespace tweentest
