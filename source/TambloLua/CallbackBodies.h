#pragma once
// The bodies of the callback table's rows, by concern in the files beside
// Callbacks.cpp. Internal to the script host.
#include "source/TambloLua.h"

namespace tamblolua::cb {

using Body = TambloLua::Callback::Body;

// A row whose body is not built yet: the script gets a Lua error naming
// the callback ("<name>: not available yet").
rt::Dynamic notYet(TambloLua& host, rt::Args args);

// Gameplay rows fixed with the table (GameCallbacks.cpp).
rt::Dynamic clearUnusedMemory(TambloLua& host, rt::Args args);
rt::Dynamic addScore(TambloLua& host, rt::Args args);
rt::Dynamic addMisses(TambloLua& host, rt::Args args);
rt::Dynamic addHits(TambloLua& host, rt::Args args);
rt::Dynamic setScore(TambloLua& host, rt::Args args);
rt::Dynamic setMisses(TambloLua& host, rt::Args args);
rt::Dynamic setHits(TambloLua& host, rt::Args args);
rt::Dynamic setHealth(TambloLua& host, rt::Args args);
rt::Dynamic addHealth(TambloLua& host, rt::Args args);
rt::Dynamic getHealth(TambloLua& host, rt::Args args);
rt::Dynamic precacheImage(TambloLua& host, rt::Args args);
rt::Dynamic precacheSound(TambloLua& host, rt::Args args);
rt::Dynamic precacheMusic(TambloLua& host, rt::Args args);
rt::Dynamic startCountdown(TambloLua& host, rt::Args args);
rt::Dynamic endSong(TambloLua& host, rt::Args args);
rt::Dynamic restartSong(TambloLua& host, rt::Args args);
rt::Dynamic getSongPosition(TambloLua& host, rt::Args args);
rt::Dynamic cameraSetTarget(TambloLua& host, rt::Args args);
rt::Dynamic setRatingPercent(TambloLua& host, rt::Args args);
rt::Dynamic setRatingName(TambloLua& host, rt::Args args);
rt::Dynamic setRatingFC(TambloLua& host, rt::Args args);
rt::Dynamic getTextFromFile(TambloLua& host, rt::Args args);
rt::Dynamic clearEffects(TambloLua& host, rt::Args args);
rt::Dynamic changePresence(TambloLua& host, rt::Args args);

// Objects by name and path, draw order, overlap, pixels, positions and
// debugPrint (ObjectCallbacks.cpp).
rt::Dynamic getProperty(TambloLua& host, rt::Args args);
rt::Dynamic setProperty(TambloLua& host, rt::Args args);
rt::Dynamic getPropertyFromGroup(TambloLua& host, rt::Args args);
rt::Dynamic setPropertyFromGroup(TambloLua& host, rt::Args args);
rt::Dynamic removeFromGroup(TambloLua& host, rt::Args args);
rt::Dynamic updateHitboxFromGroup(TambloLua& host, rt::Args args);
rt::Dynamic getPropertyFromClass(TambloLua& host, rt::Args args);
rt::Dynamic setPropertyFromClass(TambloLua& host, rt::Args args);
rt::Dynamic getObjectOrder(TambloLua& host, rt::Args args);
rt::Dynamic setObjectOrder(TambloLua& host, rt::Args args);
rt::Dynamic objectsOverlap(TambloLua& host, rt::Args args);
rt::Dynamic getPixelColor(TambloLua& host, rt::Args args);
rt::Dynamic getMidpointX(TambloLua& host, rt::Args args);
rt::Dynamic getMidpointY(TambloLua& host, rt::Args args);
rt::Dynamic getGraphicMidpointX(TambloLua& host, rt::Args args);
rt::Dynamic getGraphicMidpointY(TambloLua& host, rt::Args args);
rt::Dynamic getScreenPositionX(TambloLua& host, rt::Args args);
rt::Dynamic getScreenPositionY(TambloLua& host, rt::Args args);
rt::Dynamic debugPrint(TambloLua& host, rt::Args args);

} // namespace tamblolua::cb
