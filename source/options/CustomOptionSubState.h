#pragma once
// The custom settings page: the camera following the singer's animation and
// the after-image on double notes.
#include "source/options/BaseOptionsMenu.h"

class CustomOptionSubState : public BaseOptionsMenu {
    PX_CLASS(CustomOptionSubState, BaseOptionsMenu)
public:
    CustomOptionSubState();
};
