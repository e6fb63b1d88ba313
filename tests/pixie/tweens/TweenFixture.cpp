/*
 * Registers the test sprite's extra fields so that tweens find them by name.
 */
#include "TweenFixture.h"

namespace tweentest {
PX_REGISTER(TweenTarget, "test.tweens.TweenTarget") {
    r.field("alphaWrites", &TweenTarget::alphaWrites);
    r.field("label", &TweenTarget::label);
    r.field("flag", &TweenTarget::flag);
}
} // namespace tweentest
