#include "source/TitleState.h"

rt::Ref<rt::Array> TitleState::muteKeys;
rt::Ref<rt::Array> TitleState::volumeDownKeys;
rt::Ref<rt::Array> TitleState::volumeUpKeys;

PX_REGISTER(TitleState, "TitleState") {
    r.staticField("muteKeys", &TitleState::muteKeys);
    r.staticField("volumeDownKeys", &TitleState::volumeDownKeys);
    r.staticField("volumeUpKeys", &TitleState::volumeUpKeys);
}
