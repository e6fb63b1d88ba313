/*
 * Reveals or erases a string by moving one counter, _length, and showing the prefix plus that many
 * characters of _finalText. start() and erase() choose the direction; update() turns elapsed time
 * into steps, composes the text and calls onComplete() or onErased() when the counter reaches its
 * end. With autoErase, onComplete() leads into _erasing, by way of _waiting if waitTime is above
 * 0. skip() displays nothing itself: it moves the counter and update() shows the result.
 */
#include "pixie/addons/text/PxTypeText.h"

#include "pixie/PxG.h"
#include "pixie/addons/text/TypeSound.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/text/TextField.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cmath>

std::string PxTypeText::helperString;

PxTypeText::PxTypeText(double X, double Y, int32_t width, const std::string& text, int32_t size, bool embeddedFont)
    : PxText(X, Y, width, std::string(), size, embeddedFont), _finalText(text) {}

int32_t PxTypeText::finalLength() const { return rt::utf8Length(_finalText); }

// Without forceRestart, typing goes on from the current _length. A missing delay, key list or
// callback keeps the earlier one, but autoErase is overwritten on every call, so leaving it out
// turns it off.
void PxTypeText::start(std::optional<double> newDelay, bool forceRestart, bool newAutoErase,
                       const rt::Ref<rt::Array>& newSkipKeys, rt::Callback<void()> callback) {
    if (newDelay) delay = *newDelay;
    _typing = true;
    _erasing = paused = _waiting = false;
    if (forceRestart) {
        set_text("");
        _length = 0;
    }
    autoErase = newAutoErase;
    if (newSkipKeys) skipKeys = newSkipKeys;
    if (callback) completeCallback = std::move(callback);
    insertBreakLines();
    if (useDefaultSound) loadDefaultSound();
}

// Unlike in start(), the callback is replaced even by an empty one, so it must be passed each time
// it is wanted. forceRestart first shows the whole final text, without the prefix until the next
// update().
void PxTypeText::erase(std::optional<double> newDelay, bool forceRestart, const rt::Ref<rt::Array>& newSkipKeys,
                       rt::Callback<void()> callback) {
    _typing = false;
    _erasing = true;
    paused = _waiting = false;
    if (newDelay) eraseDelay = *newDelay;
    if (forceRestart) {
        _length = finalLength();
        set_text(_finalText);
    }
    if (newSkipKeys) skipKeys = newSkipKeys;
    eraseCallback = std::move(callback);
    if (useDefaultSound) loadDefaultSound();
}

void PxTypeText::skip() {
    if (_erasing || _waiting) {
        _length = 0;
        _waiting = false;
    } else if (_typing) {
        _length = finalLength();
    }
}

// Drops typing, erasing or waiting under way without running a callback; typing begins again only
// with start().
void PxTypeText::resetText(const std::string& newText) {
    set_text("");
    _finalText = newText;
    _typing = _erasing = paused = _waiting = false;
    _length = 0;
}

void PxTypeText::setTypingVariation(double amount, bool on) {
    _typingVariation = on;
    _typeVarPercent = std::clamp(amount, 0.0, 1.0);
}

PxText* PxTypeText::applyMarkup(const std::string& input, const rt::Ref<rt::Array>& rules) {
    PxText::applyMarkup(input, rules);
    resetText(text);
    return this;
}

// Tries the spaces from last to first: if a line break in place of one leaves the line count
// unchanged, the text wraps there anyway and the break stays. For "aaa bbb ccc" wrapping after
// bbb, a break at the second space keeps two lines, while one at the first gives three and is
// dropped. The prefix is laid out too, since it takes room on the first line. Each space tried
// costs two layouts.
void PxTypeText::insertBreakLines() {
    const std::string saved = text;
    // Spaces are single bytes, so byte positions serve; a space at the very
    // start is never replaced.
    size_t pos = _finalText.size();
    while (pos > 0) {
        const size_t found = _finalText.rfind(' ', pos - 1);
        if (found == std::string::npos || found == 0) break;
        pos = found;
        set_text(prefix + _finalText);
        const int linesBefore = textField ? textField->numLines() : 0;
        std::string candidate = _finalText;
        candidate[pos] = '\n';
        set_text(prefix + candidate);
        const int linesAfter = textField ? textField->numLines() : 0;
        if (linesBefore == linesAfter) _finalText = std::move(candidate);
    }
    set_text(saved);
}

void PxTypeText::loadDefaultSound() {
    if (!PxG::sound) return;
    _sound = PxG::sound->load(rt::Dynamic(rt::make<TypeSound>()));
}

void PxTypeText::stopSounds() {
    if (!sounds) return;
    for (size_t i = 0; i < sounds->items.size(); ++i)
        if (rt::Ref<PxSound> s = sounds->items[i]) s->stop();
}

void PxTypeText::update(double elapsed) {
    rt::Ref<PxTypeText> keep(this); // a callback may drop the owner's handle
    // Runs before the text is composed, so a skip shows in this same update, even while paused.
    if (skipKeys && skipKeys->length() > 0 && PxG::keys && PxG::keys->anyJustPressed(skipKeys)) skip();

    if (_waiting && !paused) {
        _waitTimer -= elapsed;
        if (_waitTimer <= 0) {
            _waiting = false;
            _erasing = true;
        }
    }

    const int32_t total = finalLength();
    if (!_waiting && !paused) {
        if (_length < total && _typing) _timer += elapsed;
        if (_length > 0 && _erasing) _timer += elapsed;
    }

    if (_typing || _erasing) {
        bool stepped = false;
        double d = delay;
        // Bounded at both ends: a delay a script set below 0 turns the step
        // count around, and a tiny one makes it too large for an int.
        // A delay of 0 over a frame of 0 gives 0 / 0: the step reaches its end.
        auto within = [total](double n, int32_t end) {
            return std::isnan(n) ? end : static_cast<int32_t>(std::clamp<double>(n, 0, total));
        };
        if (_typing && _timer >= delay) {
            // Several characters can be due at once: a timer of 0.12 with a delay of 0.05 reveals
            // 2, and without typing variation the remaining 0.02 counts towards the next step.
            _length = within(_length + std::floor(_timer / delay), total);
            stepped = true;
        }
        if (_erasing && _timer >= eraseDelay) {
            _length = within(_length - std::floor(_timer / eraseDelay), 0);
            d = eraseDelay;
            stepped = true;
        }
        if (stepped) {
            if (_typingVariation) {
                // The timer restarts near zero instead of at the remainder: with a delay of 0.05
                // and a variation of 0.5, spread is 0.0125, so the next step falls due after
                // 0.0375 to 0.0625.
                const double spread = d * _typeVarPercent * 0.5;
                _timer = PxG::random ? PxG::random->float_(-spread, spread) : 0;
            } else {
                _timer = std::fmod(_timer, d);
            }
            // useDefaultSound takes precedence over the list. Unless finishSounds is set, the
            // whole list is stopped before one entry is picked at random.
            if (sounds && !useDefaultSound) {
                if (!finishSounds) stopSounds();
                if (rt::Ref<PxSound>* pick = PxG::random ? PxG::random->getObject(sounds->items) : nullptr)
                    if (rt::Ref<PxSound> s = *pick) s->play(!finishSounds);
            } else if (useDefaultSound) {
                if (rt::Ref<PxSound> s = _sound) s->play(!finishSounds);
            }
        }
    }

    // The buffer is shared by all instances, so it is rebuilt here from the start, and this method
    // does not read it again once a callback has run.
    helperString.assign(prefix);
    helperString.append(_finalText, 0, rt::utf8Offset(_finalText, _length));

    if (showCursor) {
        _cursorTimer += elapsed;
        // The next character to type: one in front of a line break would
        // make a wrap of its own.
        const int32_t at = rt::utf8Length(helperString);
        const int32_t prefixLength = rt::utf8Length(prefix);
        const int32_t next = at < prefixLength ? rt::codePointAt(prefix, at)
                                               : rt::codePointAt(_finalText, at - prefixLength);
        // The cursor is hidden in the first half of each cycle and shown in the second: from 0.25
        // to 0.5 at the default speed.
        if (_cursorTimer > cursorBlinkSpeed * 0.5 && next != '\n' && !cursorCharacter.empty())
            helperString.append(cursorCharacter, 0, rt::utf8Offset(cursorCharacter, 1));
        if (_cursorTimer > cursorBlinkSpeed) _cursorTimer = 0;
    }

    // The text is set again only when it differs from the shown one, and the end of typing or
    // erasing is noticed only in such an update.
    if (helperString != text) {
        set_text(helperString);
        if (_length >= total && _typing && !_waiting && !_erasing) onComplete();
        if (_length == 0 && _erasing && !_typing && !_waiting) onErased();
    }

    PxSprite::update(elapsed);
}

// The typing state is settled before the callback, which may therefore call erase(); autoErase is
// read afterwards, so the callback can still change it.
void PxTypeText::onComplete() {
    _timer = 0;
    _typing = false;
    if (useDefaultSound) {
        if (rt::Ref<PxSound> s = _sound) s->stop();
    } else {
        stopSounds();
    }
    if (completeCallback) completeCallback();
    if (autoErase) {
        if (waitTime <= 0) {
            _erasing = true;
        } else {
            _waitTimer = waitTime;
            _waiting = true;
        }
    }
}

// _erasing is cleared first, so a callback that calls start() or erase() keeps the state it sets.
void PxTypeText::onErased() {
    _timer = 0;
    _erasing = false;
    if (eraseCallback) eraseCallback();
}

PX_REGISTER(PxTypeText, "pixie.addons.text.PxTypeText") {
    using T = PxTypeText;
    const rt::Dynamic none, f(false), t(true);
    r.field("delay", &T::delay);
    r.field("eraseDelay", &T::eraseDelay);
    r.field("showCursor", &T::showCursor);
    r.field("cursorCharacter", &T::cursorCharacter);
    r.field("cursorBlinkSpeed", &T::cursorBlinkSpeed);
    r.field("prefix", &T::prefix);
    r.field("autoErase", &T::autoErase);
    r.field("waitTime", &T::waitTime);
    r.field("paused", &T::paused);
    r.field("sounds", &T::sounds);
    r.field("useDefaultSound", &T::useDefaultSound);
    r.field("finishSounds", &T::finishSounds);
    r.field("skipKeys", &T::skipKeys);
    r.field("completeCallback", &T::completeCallback);
    r.field("eraseCallback", &T::eraseCallback);
    r.field("_finalText", &T::_finalText);
    r.field("_timer", &T::_timer);
    r.field("_waitTimer", &T::_waitTimer);
    r.field("_length", &T::_length);
    r.field("_typing", &T::_typing);
    r.field("_erasing", &T::_erasing);
    r.field("_waiting", &T::_waiting);
    r.field("_cursorTimer", &T::_cursorTimer);
    r.field("_typingVariation", &T::_typingVariation);
    r.field("_typeVarPercent", &T::_typeVarPercent);
    r.field("_sound", &T::_sound);
    r.staticField("helperString", &T::helperString);
    r.method("start", &T::start, {none, f, f, none, none});
    r.method("erase", &T::erase, {none, f, none, none});
    r.method("skip", &T::skip);
    r.method("resetText", &T::resetText);
    r.method("setTypingVariation", &T::setTypingVariation, {rt::Dynamic(0.5), t});
    r.method("insertBreakLines", &T::insertBreakLines);
    r.method("loadDefaultSound", &T::loadDefaultSound);
    r.method("onComplete", &T::onComplete);
    r.method("onErased", &T::onErased);
    r.constructor<double, double, int32_t, std::string, int32_t, bool>(
        {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(""), rt::Dynamic(8), t});
}
