#pragma once
// Sounds read ahead on a worker thread, for a screen about to be made (the
// play screen's miss and hit sounds and its song tracks, while the fade to
// it runs). prepare() hands the files to one worker, which decodes a short
// sound whole and reads only a long one's headers, as Sound::fromFile does;
// fromFile takes a prepared result by the file's path before reading the
// file itself, waiting for it when its read is still running. The sound
// object is made on the main thread when it is taken.
//
// A result is used only while the file is the one the worker read; one
// that failed, went stale or was never prepared makes fromFile read the
// file as it always does. What nobody took is dropped by dropPrepared().
#include "platform/audio/Sound.h"

#include <string>
#include <vector>

namespace platform::sounds {

// Starts reading `files` (paths as fromFile is given them) in this order on
// a worker; files already prepared or in flight are skipped. Main thread.
void prepare(const std::vector<std::string>& files);
// The sound read for `file` (null when none was prepared, its read failed
// or the file changed since), taken out of the store. Main thread.
rt::Ref<Sound> takePrepared(const std::string& file);
// Waits for the worker and frees every result not taken.
void dropPrepared();
// Waits until every file handed over is read (tests).
void finishPrepared();
// How many files are prepared or in flight (for tests).
size_t preparedCount();

} // namespace platform::sounds
