/*
 * Loads the click from the resource that resourceName names, reading it at each construction, so a
 * changed name takes effect with the next object.
 */
#include "pixie/addons/text/TypeSound.h"

#include "platform/assets/Resources.h"
#include "platform/audio/EngineSounds.h"

std::string TypeSound::resourceName = platform::engine_sounds::kTypeSoundResource;

TypeSound::TypeSound() {
    const std::vector<uint8_t> bytes = platform::resourceBytes(resourceName);
    loadCompressedDataFromByteArray(bytes.data(), bytes.size());
}

PX_REGISTER(TypeSound, "pixie.addons.text.TypeSound") {
    r.staticField("resourceName", &TypeSound::resourceName);
    r.constructor<>();
}
