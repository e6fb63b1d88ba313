#pragma once
// The keyboard machinery: listens to the stage's "keyDown" and "keyUp",
// keeps one PxInput per key code, owns the four key lists (pressed,
// released, justPressed, justReleased) and answers every key query.
//
// Its listeners go onto the stage when it is made, before any game code adds
// its own, so a game listener of the same priority already finds the key's
// new state (a first key-down reads JUST_PRESSED, a repeat PRESSED). A
// manager made before any stage exists (tests) starts listening when the
// game reaches its stage, still before the first state is created.
//
// Taps: by the key table a key pressed and released between two steps is
// seen only as just released. Where `keepTaps` answers true (the game's
// menus) such a release waits instead: the key reads JUST_PRESSED for the
// next step and JUST_RELEASED for the one after, so a short tap still
// counts as a press. Only the keyboard's own listeners do this;
// updateKeyStates and the keys themselves keep the table's rule.
#include "pixie/input/IPxInputManager.h"
#include "pixie/input/PxBaseKeyList.h"
#include "pixie/input/PxInput.h"
#include "platform/display/EventDispatcher.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace platform {
class KeyboardEvent;
class Stage;
} // namespace platform

class PxKeyManager : public rt::Object, public IPxInputManager {
    PX_CLASS(PxKeyManager, rt::Object)
public:
    using KeyListFactory = std::function<rt::Ref<PxBaseKeyList>(int32_t status, PxKeyManager* manager)>;

    // Without a factory the lists are plain PxBaseKeyLists.
    explicit PxKeyManager(const KeyListFactory& createKeyList = nullptr);
    ~PxKeyManager() override;

    bool enabled = true;
    // Keys whose stage events end at this manager's listener; may be null.
    rt::Ref<rt::Array> preventDefaultKeys;
    rt::Ref<PxBaseKeyList> pressed;
    rt::Ref<PxBaseKeyList> justPressed;
    rt::Ref<PxBaseKeyList> released;
    rt::Ref<PxBaseKeyList> justReleased;
    std::vector<rt::Ref<PxInput>> _keyListArray;
    std::unordered_map<int32_t, rt::Ref<PxInput>> _keyListMap;

    // The priority of the manager's stage listeners: above every game
    // listener (priority 0), so a listener that asks whether its key was
    // just pressed sees the event's own press, whichever was added first.
    static constexpr int kListenerPriority = 1000;

    // Asked at each key-up whose press no step has seen yet; null or false
    // keeps the table's rule for that release.
    std::function<bool()> keepTaps;

    // Adds the key listeners to the stage unless already listening to one.
    void listenTo(platform::Stage* stage);
    // Takes the key listeners off the stage (listenTo adds them again).
    void stopListening();

    virtual void onKeyUp(platform::KeyboardEvent& event);
    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual int32_t resolveKeyCode(const platform::KeyboardEvent& event);
    void handlePreventDefaultKeys(int32_t keyCode, platform::KeyboardEvent& event);

    PxInput* getKey(int32_t keyCode) const;
    bool checkStatus(int32_t keyCode, int32_t status) const;
    // False for a code that names no key.
    bool checkStatusUnsafe(int32_t keyCode, int32_t status) const;
    bool checkKeyArrayState(const rt::Ref<rt::Array>& keys, int32_t state) const;
    bool anyPressed(const rt::Ref<rt::Array>& keys) const;
    bool anyJustPressed(const rt::Ref<rt::Array>& keys) const;
    bool anyJustReleased(const rt::Ref<rt::Array>& keys) const;
    int32_t firstPressed() const;
    int32_t firstJustPressed() const;
    int32_t firstJustReleased() const;
    rt::Ref<rt::Array> getIsDown() const;
    bool inKeyArray(const rt::Ref<rt::Array>& keys, const platform::KeyboardEvent& event);
    void updateKeyStates(int32_t keyCode, bool down);

    // Whether some key's state satisfies the status (the lists' ANY).
    bool anyKeyHas(int32_t status) const;
    // The list asked about a status, or null outside -1..2.
    PxBaseKeyList* listFor(int32_t status) const;

    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Drops the keys and takes the listeners off the stage: a destroyed
    // manager answers no query and hears no key.
    void destroy() override;

    // Scripts read the keys as a new array and a new map.
    rt::Ref<rt::Array> get__keyListArray() const;
    rt::Ref<rt::Map> get__keyListMap() const;

protected:
    // Appends a key and files it under its code.
    void addKey(const rt::Ref<PxInput>& key);

private:
    int32_t firstWith(int32_t status) const;
    static bool holds(const std::vector<rt::Ref<PxInput>>& keys, const PxInput* key);
    static void drop(std::vector<rt::Ref<PxInput>>& keys, const PxInput* key);

    // Tapped keys whose release waits for the next step to see their press,
    // and those whose press that step showed, released at the next update.
    std::vector<rt::Ref<PxInput>> tapsWaiting_;
    std::vector<rt::Ref<PxInput>> tapsShown_;

    rt::Weak<platform::EventDispatcher> stage_;
    platform::ListenerId downListener_ = 0;
    platform::ListenerId upListener_ = 0;
};
