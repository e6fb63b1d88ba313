#pragma once
// Images decoded ahead on a worker thread, for a screen about to be made
// (the play screen, while the fade to it runs). prepare() hands the files to
// one worker; the loaders (BitmapData::fromFile, an asset library's
// getBitmap) take a prepared result by the file's path before reading the
// file themselves, waiting for it when its decode is still running. Only
// plain pixel data crosses threads: the bitmap object is made on the main
// thread when it is taken.
//
// A result is used only while the file is the one the worker read (same
// size and modification time); one that failed, went stale or was never
// prepared makes the loader read the file as it always does, so what a
// screen shows never depends on whether the preparing ran. What nobody
// took is dropped by dropPrepared().
#include "platform/bitmap/BitmapData.h"

#include <string>
#include <vector>

namespace platform::images {

// Starts decoding `files` (paths on disk) in this order on a worker; files
// already prepared or in flight are skipped. Main thread only.
void prepare(const std::vector<std::string>& files);
// The bitmap decoded for `file` (null when none was prepared, its decode
// failed or the file changed since), taken out of the store. Main thread.
rt::Ref<BitmapData> takePrepared(const std::string& file);
// Waits for the worker and frees every result not taken.
void dropPrepared();
// Waits until every file handed over is decoded (tests: the loaders never
// need it, they wait for the one file they take).
void finishPrepared();
// How many files are prepared or in flight (for tests).
size_t preparedCount();

} // namespace platform::images
