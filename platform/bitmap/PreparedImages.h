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
// Starts filling a width x height bitmap (transparent) with one colour
// (0xAARRGGBB, kept as given) on the worker, for a large one the coming
// screen makes (a backdrop). Sizes a bitmap cannot have are not prepared.
void prepareSolid(int width, int height, uint32_t argb);
// That bitmap, taken out of the store, when one was prepared; else null.
rt::Ref<BitmapData> takeSolid(int width, int height, uint32_t argb);
// Makes the bitmaps of results the worker has finished since the last call
// (main thread: bitmaps are made there) and returns them, each once, so the
// renderer can make their textures before a screen takes them. The store
// keeps them until taken or dropped; a later take still checks the file.
std::vector<rt::Ref<BitmapData>> adoptFinished();
// Waits for the worker and frees every result not taken.
void dropPrepared();
// Waits until every file handed over is decoded (tests: the loaders never
// need it, they wait for the one file they take).
void finishPrepared();
// How many files are prepared or in flight (for tests).
size_t preparedCount();

} // namespace platform::images
