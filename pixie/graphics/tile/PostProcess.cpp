/*
 * Registers the class and its setUniform for lookup by name.
 */
#include "pixie/graphics/tile/PostProcess.h"

PX_REGISTER(PostProcess, "pixie.graphics.tile.PostProcess") { r.method("setUniform", &PostProcess::setUniform); }
