/*
 * Keeps a store of sounds decoded ahead of need, filled by prepare() and emptied by takePrepared()
 * or dropPrepared(); the plain decoded data becomes a sound object only when it is taken.
 */
#include "platform/audio/PreparedSounds.h"

#include "platform/assets/PreparedFiles.h"

namespace platform::sounds {
namespace {

assets::PreparedStore<Sound::Decoded>& store() {
    static assets::PreparedStore<Sound::Decoded> s;
    return s;
}

} // namespace

void prepare(const std::vector<std::string>& files) {
    // Read now: a test may change it on the main thread while the worker runs.
    const double streamAbove = Sound::streamAboveMs;
    for (const std::string& file : files)
        store().add(file, true, [streamAbove](const std::string& path, Sound::Decoded& out) {
            return Sound::decodeFile(path, streamAbove, out);
        });
}

// A null result is no error: Sound::fromFile then decodes the file itself. The samples are moved
// out, not copied.
rt::Ref<Sound> takePrepared(const std::string& file) {
    std::optional<Sound::Decoded> decoded = store().take(file);
    if (!decoded) return nullptr;
    return Sound::fromDecoded(std::move(*decoded), file);
}

void dropPrepared() { store().drop(); }
void finishPrepared() { store().finish(); }
size_t preparedCount() { return store().count(); }

} // namespace platform::sounds
