/*
 * Keeps a list of sounds and passes pausing, resuming and volume changes on to them. Membership is
 * recorded on both sides, in the strong list here and in each sound's weak group pointer, so add
 * and remove have to deal with both.
 */
#include "pixie/system/PxSoundGroup.h"

#include "pixie/system/PxSound.h"

PxSoundGroup::PxSoundGroup(double volume) : sounds(rt::make<PxArray<PxSound>>()), volume(volume) {}

PxSoundGroup::~PxSoundGroup() = default;

bool PxSoundGroup::add(PxSound* sound) {
    if (!sound || sounds->indexOf(sound) >= 0) return false;
    // Listed before set_group runs, so a nested add of the same sound would stop at the membership
    // test above.
    sounds->push(rt::Ref<PxSound>(sound));
    sound->set_group(this);
    return true;
}

bool PxSoundGroup::remove(PxSound* sound) {
    const int32_t i = sounds->indexOf(sound);
    if (i < 0) return false;
    // The list may hold the last strong reference, so this one keeps the sound alive until
    // set_group is done. A sound that already points to another group keeps that group.
    rt::Ref<PxSound> keep(sound);
    sounds->items.erase(sounds->items.begin() + i);
    if (sound->get_group() == this) sound->set_group(nullptr);
    return true;
}

void PxSoundGroup::pause() {
    // By index and re-reading the length: pausing runs no callbacks today,
    // but members may leave while it runs.
    for (int32_t i = 0; i < sounds->length(); ++i)
        if (PxSound* s = sounds->at(i)) s->pause();
}

void PxSoundGroup::resume() {
    for (int32_t i = 0; i < sounds->length(); ++i)
        if (PxSound* s = sounds->at(i)) s->resume();
}

double PxSoundGroup::set_volume(double value) {
    // Stored before the loop, so members refresh with the new factor.
    volume = value;
    for (int32_t i = 0; i < sounds->length(); ++i)
        if (PxSound* s = sounds->at(i)) s->updateTransform();
    return value;
}

PX_REGISTER(PxSoundGroup, "pixie.system.PxSoundGroup") {
    r.field("sounds", &PxSoundGroup::sounds);
    r.property("volume", &PxSoundGroup::volume, &PxSoundGroup::get_volume, &PxSoundGroup::set_volume);
    r.method("add", &PxSoundGroup::add);
    r.method("remove", &PxSoundGroup::remove);
    r.method("pause", &PxSoundGroup::pause);
    r.method("resume", &PxSoundGroup::resume);
    r.constructor<double>({rt::Dynamic(1.0)});
}
