#include "pixie/system/frontEnds/SoundFrontEnd.h"

PX_REGISTER(SoundFrontEnd, "pixie.system.frontEnds.SoundFrontEnd") {
    r.field("volume", &SoundFrontEnd::volume);
    r.field("muted", &SoundFrontEnd::muted);
    r.method("update", &SoundFrontEnd::update);
    r.method("destroy", &SoundFrontEnd::destroy, {rt::Dynamic(false)});
    r.method("onFocus", &SoundFrontEnd::onFocus);
    r.method("onFocusLost", &SoundFrontEnd::onFocusLost);
}
