#pragma once
// A text that types its final text out one character at a time and can
// erase it again, with an optional blinking cursor, a fixed prefix, typing
// sounds (one per step, however many characters the step reveals), skip
// keys, a random rhythm, an automatic erase after a wait, and completion
// callbacks. Characters are code points.
//
// start() pre-wraps the final text: every space at which the whole text
// wraps becomes a line break, so a partly typed line never jumps when a
// word grows too long for it.
#include "pixie/system/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Callback.h"

#include <cstdint>
#include <optional>
#include <string>

class PxTypeText : public PxText {
    PX_CLASS(PxTypeText, PxText)
public:
    using Sounds = rt::Ref<PxArray<PxSound>>;

    // The text composed by the latest update of any instance.
    static std::string helperString;

    PxTypeText(double x, double y, int32_t width, const std::string& text, int32_t size = 8, bool embeddedFont = true);

    // --- fields, in the order scripts list them ---------------------------
    double delay = 0.05;
    double eraseDelay = 0.02;
    bool showCursor = false;
    std::string cursorCharacter = "|";
    double cursorBlinkSpeed = 0.5;
    std::string prefix;
    bool autoErase = false;
    double waitTime = 1.0;
    bool paused = false;
    // Null or empty: typing is silent.
    Sounds sounds;
    bool useDefaultSound = false;
    bool finishSounds = false;
    // Key codes whose just-press skips.
    rt::Ref<rt::Array> skipKeys;
    rt::Callback<void()> completeCallback;
    rt::Callback<void()> eraseCallback;
    std::string _finalText;
    double _timer = 0;
    double _waitTimer = 0;
    int32_t _length = 0;
    bool _typing = false;
    bool _erasing = false;
    bool _waiting = false;
    double _cursorTimer = 0;
    bool _typingVariation = false;
    double _typeVarPercent = 0.5;
    rt::Ref<PxSound> _sound;

    void start(std::optional<double> delay = std::nullopt, bool forceRestart = false, bool autoErase = false,
               const rt::Ref<rt::Array>& skipKeys = nullptr, rt::Callback<void()> callback = nullptr);
    void erase(std::optional<double> delay = std::nullopt, bool forceRestart = false,
               const rt::Ref<rt::Array>& skipKeys = nullptr, rt::Callback<void()> callback = nullptr);
    void skip();
    void resetText(const std::string& text);
    void setTypingVariation(double amount = 0.5, bool on = true);

    PxText* applyMarkup(const std::string& input, const rt::Ref<rt::Array>& rules) override;
    void update(double elapsed) override;

    void insertBreakLines();
    void loadDefaultSound();
    void onComplete();
    void onErased();

private:
    int32_t finalLength() const;
    void stopSounds();
};
