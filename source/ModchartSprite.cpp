/*
 * Copies the antialiasing setting once, at construction, and exposes the sprite and its flag by
 * name.
 */
#include "source/ModchartSprite.h"

#include "source/ClientPrefs.h"

ModchartSprite::ModchartSprite(double x, double y) : PxSprite(x, y) { antialiasing = ClientPrefs::globalAntialiasing; }

PX_REGISTER(ModchartSprite, "ModchartSprite") {
    r.field("wasAdded", &ModchartSprite::wasAdded);
    r.constructor<double, double>({rt::Dynamic(0), rt::Dynamic(0)});
}
