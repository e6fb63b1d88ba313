#include "pixie/util/PxColorTransformUtil.h"

// The display kit's colour transform is a plain value on the C++ side and
// has no class of its own in the registry yet, so the helpers are C++ calls
// only; the class is registered so scripts find it by name.
PX_REGISTER(PxColorTransformUtil, "pixie.util.PxColorTransformUtil") {}
