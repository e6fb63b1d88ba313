/*
 * Builds a stage prop in one of two forms, chosen by whether a list of animations is given. The
 * animated form remembers its first animation in idleAnim and dance() replays it; the still form
 * leaves idleAnim empty, so dance() does nothing there.
 */
#include "source/BGSprite.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/PxGraphic.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

BGSprite::BGSprite(const std::optional<std::string>& image, double x, double y, double scrollX, double scrollY,
                   const std::optional<std::vector<std::string>>& animations, bool loop)
    : PxSprite(x, y) {
    if (animations) {
        set_frames(Paths::getSparrowAtlas(image));
        for (const std::string& name : *animations) {
            animation->addByPrefix(name, name, 24, loop);
            // True only for the first name: {"a", "b"} registers both but starts and remembers
            // "a". An empty list loads the atlas and leaves no idle.
            if (!idleAnim) {
                idleAnim = name;
                animation->play(name);
            }
        }
    } else if (image) {
        loadGraphic(rt::Dynamic(Paths::image(image)));
        // Turned off only for the still form, since an animated prop needs its updates to advance
        // frames.
        active = false;
    }
    scrollFactor->set(scrollX, scrollY);
    antialiasing = ClientPrefs::globalAntialiasing;
}

void BGSprite::dance(bool force) {
    if (idleAnim) animation->play(*idleAnim, force);
}

PX_REGISTER(BGSprite, "BGSprite") {
    r.field("idleAnim", &BGSprite::idleAnim);
    r.method("dance", &BGSprite::dance, {rt::Dynamic(false)});
    r.constructor<std::optional<std::string>, double, double, double, double, std::optional<std::vector<std::string>>,
                  bool>({rt::Dynamic(), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(),
                         rt::Dynamic(false)});
}
