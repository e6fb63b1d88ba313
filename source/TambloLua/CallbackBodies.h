#pragma once
// The bodies of the callback table's rows, by concern in the files beside
// Callbacks.cpp. Internal to the script host.
#include "source/TambloLua.h"

namespace tamblolua::cb {

using Body = TambloLua::Callback::Body;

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
// Screen effects: one new effect a call, handed to the play screen with the
// camera name as given (EffectCallbacks.cpp).
rt::Dynamic addChromaticAbberationEffect(TambloLua& host, rt::Args args);
rt::Dynamic addScanlineEffect(TambloLua& host, rt::Args args);
rt::Dynamic addGrainEffect(TambloLua& host, rt::Args args);
rt::Dynamic addTiltshiftEffect(TambloLua& host, rt::Args args);
rt::Dynamic addVCREffect(TambloLua& host, rt::Args args);
rt::Dynamic addGlitchEffect(TambloLua& host, rt::Args args);
rt::Dynamic addPulseEffect(TambloLua& host, rt::Args args);
rt::Dynamic addDistortionEffect(TambloLua& host, rt::Args args);
rt::Dynamic addInvertEffect(TambloLua& host, rt::Args args);
rt::Dynamic addGreyscaleEffect(TambloLua& host, rt::Args args);
rt::Dynamic add3DEffect(TambloLua& host, rt::Args args);
rt::Dynamic addBloomEffect(TambloLua& host, rt::Args args);
rt::Dynamic changePresence(TambloLua& host, rt::Args args);

// The song itself: back to the menu, another chart, a dialogue file, a
// video (SongCallbacks.cpp).
rt::Dynamic exitSong(TambloLua& host, rt::Args args);
rt::Dynamic loadSong(TambloLua& host, rt::Args args);
rt::Dynamic startDialogue(TambloLua& host, rt::Args args);
rt::Dynamic startVideo(TambloLua& host, rt::Args args);

// Objects by name and path, draw order, overlap, pixels, positions and
// debugPrint (ObjectCallbacks.cpp).
rt::Dynamic getProperty(TambloLua& host, rt::Args args);
rt::Dynamic setProperty(TambloLua& host, rt::Args args);
// The Lua entry a row is bound with in place of the generic one, or null:
// getProperty and setProperty, which scripts call in their tightest loops,
// read a text path straight from the Lua string and hand anything else to
// the generic entry; results and errors are the generic entry's.
using LuaEntry = int (*)(lua_State*);
LuaEntry directEntry(Body body, LuaEntry generic);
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

// Script sprites: making, graphics, frames and animations, adding and
// removing, display settings and the deprecated sprite rows
// (SpriteCallbacks.cpp).
rt::Dynamic loadGraphic(TambloLua& host, rt::Args args);
rt::Dynamic loadFrames(TambloLua& host, rt::Args args);
rt::Dynamic makeLuaSprite(TambloLua& host, rt::Args args);
rt::Dynamic makeAnimatedLuaSprite(TambloLua& host, rt::Args args);
rt::Dynamic makeGraphic(TambloLua& host, rt::Args args);
rt::Dynamic addAnimationByPrefix(TambloLua& host, rt::Args args);
rt::Dynamic addAnimationByIndices(TambloLua& host, rt::Args args);
rt::Dynamic objectPlayAnimation(TambloLua& host, rt::Args args);
rt::Dynamic setScrollFactor(TambloLua& host, rt::Args args);
rt::Dynamic addLuaSprite(TambloLua& host, rt::Args args);
rt::Dynamic setGraphicSize(TambloLua& host, rt::Args args);
rt::Dynamic scaleObject(TambloLua& host, rt::Args args);
rt::Dynamic updateHitbox(TambloLua& host, rt::Args args);
rt::Dynamic removeLuaSprite(TambloLua& host, rt::Args args);
rt::Dynamic setObjectCamera(TambloLua& host, rt::Args args);
rt::Dynamic setBlendMode(TambloLua& host, rt::Args args);
rt::Dynamic screenCenter(TambloLua& host, rt::Args args);
rt::Dynamic luaSpriteMakeGraphic(TambloLua& host, rt::Args args);
rt::Dynamic luaSpriteAddAnimationByPrefix(TambloLua& host, rt::Args args);
rt::Dynamic luaSpriteAddAnimationByIndices(TambloLua& host, rt::Args args);
rt::Dynamic luaSpritePlayAnimation(TambloLua& host, rt::Args args);
rt::Dynamic setLuaSpriteCamera(TambloLua& host, rt::Args args);
rt::Dynamic setLuaSpriteScrollFactor(TambloLua& host, rt::Args args);
rt::Dynamic scaleLuaSprite(TambloLua& host, rt::Args args);
rt::Dynamic getPropertyLuaSprite(TambloLua& host, rt::Args args);
rt::Dynamic setPropertyLuaSprite(TambloLua& host, rt::Args args);

// Gameplay control: colour numbers, characters by kind, events by hand,
// camera effects and random draws (GameplayCallbacks.cpp).
rt::Dynamic getColorFromHex(TambloLua& host, rt::Args args);
rt::Dynamic addCharacterToList(TambloLua& host, rt::Args args);
rt::Dynamic triggerEvent(TambloLua& host, rt::Args args);
rt::Dynamic getCharacterX(TambloLua& host, rt::Args args);
rt::Dynamic setCharacterX(TambloLua& host, rt::Args args);
rt::Dynamic getCharacterY(TambloLua& host, rt::Args args);
rt::Dynamic setCharacterY(TambloLua& host, rt::Args args);
rt::Dynamic characterPlayAnim(TambloLua& host, rt::Args args);
rt::Dynamic characterDance(TambloLua& host, rt::Args args);
rt::Dynamic cameraShake(TambloLua& host, rt::Args args);
rt::Dynamic cameraFlash(TambloLua& host, rt::Args args);
rt::Dynamic cameraFade(TambloLua& host, rt::Args args);
rt::Dynamic getRandomInt(TambloLua& host, rt::Args args);
rt::Dynamic getRandomFloat(TambloLua& host, rt::Args args);
rt::Dynamic getRandomBool(TambloLua& host, rt::Args args);

// Script texts and the text rows by name (TextCallbacks.cpp).
rt::Dynamic makeLuaText(TambloLua& host, rt::Args args);
rt::Dynamic addLuaText(TambloLua& host, rt::Args args);
rt::Dynamic removeLuaText(TambloLua& host, rt::Args args);
rt::Dynamic setTextString(TambloLua& host, rt::Args args);
rt::Dynamic setTextSize(TambloLua& host, rt::Args args);
rt::Dynamic setTextWidth(TambloLua& host, rt::Args args);
rt::Dynamic setTextBorder(TambloLua& host, rt::Args args);
rt::Dynamic setTextColor(TambloLua& host, rt::Args args);
rt::Dynamic setTextFont(TambloLua& host, rt::Args args);
rt::Dynamic setTextItalic(TambloLua& host, rt::Args args);
rt::Dynamic setTextAlignment(TambloLua& host, rt::Args args);
rt::Dynamic getTextString(TambloLua& host, rt::Args args);
rt::Dynamic getTextSize(TambloLua& host, rt::Args args);
rt::Dynamic getTextFont(TambloLua& host, rt::Args args);
rt::Dynamic getTextWidth(TambloLua& host, rt::Args args);

// Tweens and timers by tag (TweenCallbacks.cpp).
rt::Dynamic doTweenX(TambloLua& host, rt::Args args);
rt::Dynamic doTweenY(TambloLua& host, rt::Args args);
rt::Dynamic doTweenAngle(TambloLua& host, rt::Args args);
rt::Dynamic doTweenAlpha(TambloLua& host, rt::Args args);
rt::Dynamic doTweenZoom(TambloLua& host, rt::Args args);
rt::Dynamic doTweenColor(TambloLua& host, rt::Args args);
rt::Dynamic noteTweenX(TambloLua& host, rt::Args args);
rt::Dynamic noteTweenY(TambloLua& host, rt::Args args);
rt::Dynamic noteTweenAngle(TambloLua& host, rt::Args args);
rt::Dynamic noteTweenDirection(TambloLua& host, rt::Args args);
rt::Dynamic noteTweenAlpha(TambloLua& host, rt::Args args);
rt::Dynamic runTimer(TambloLua& host, rt::Args args);
rt::Dynamic cancelTween(TambloLua& host, rt::Args args);
rt::Dynamic cancelTimer(TambloLua& host, rt::Args args);

// Music and tagged sounds (SoundCallbacks.cpp).
rt::Dynamic playMusic(TambloLua& host, rt::Args args);
rt::Dynamic playSound(TambloLua& host, rt::Args args);
rt::Dynamic stopSound(TambloLua& host, rt::Args args);
rt::Dynamic pauseSound(TambloLua& host, rt::Args args);
rt::Dynamic resumeSound(TambloLua& host, rt::Args args);
rt::Dynamic soundFadeIn(TambloLua& host, rt::Args args);
rt::Dynamic soundFadeOut(TambloLua& host, rt::Args args);
rt::Dynamic soundFadeCancel(TambloLua& host, rt::Args args);
rt::Dynamic getSoundVolume(TambloLua& host, rt::Args args);
rt::Dynamic setSoundVolume(TambloLua& host, rt::Args args);
rt::Dynamic getSoundTime(TambloLua& host, rt::Args args);
rt::Dynamic setSoundTime(TambloLua& host, rt::Args args);
rt::Dynamic musicFadeIn(TambloLua& host, rt::Args args);
rt::Dynamic musicFadeOut(TambloLua& host, rt::Args args);

// Keys, mouse buttons and the mouse position (InputCallbacks.cpp).
rt::Dynamic keyJustPressed(TambloLua& host, rt::Args args);
rt::Dynamic keyPressed(TambloLua& host, rt::Args args);
rt::Dynamic keyReleased(TambloLua& host, rt::Args args);
rt::Dynamic mouseClicked(TambloLua& host, rt::Args args);
rt::Dynamic mousePressed(TambloLua& host, rt::Args args);
rt::Dynamic mouseReleased(TambloLua& host, rt::Args args);
rt::Dynamic getMouseX(TambloLua& host, rt::Args args);
rt::Dynamic getMouseY(TambloLua& host, rt::Args args);

// Script save slots (SaveCallbacks.cpp).
rt::Dynamic initSaveData(TambloLua& host, rt::Args args);
rt::Dynamic flushSaveData(TambloLua& host, rt::Args args);
rt::Dynamic getDataFromSave(TambloLua& host, rt::Args args);
rt::Dynamic setDataFromSave(TambloLua& host, rt::Args args);

} // namespace tamblolua::cb
