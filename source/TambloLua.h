#pragma once
// The host of one Lua script file: its own LuaJIT state, the gameplay
// globals published into it, the callbacks bound into it and the hooks
// gameplay calls on it. Definitions are split by concern in source/TambloLua/
// (values crossing between Lua and the game, the sandbox, the globals, the
// callback table and its binding).
#include "runtime/Reflect.h"
#include "source/TambloLua/LuaCore.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct lua_State;
class ChromaticAberrationEffect;
class PxSprite;
class PxText;

class TambloLua : public rt::Object, public tamblolua::LuaCore {
    PX_CLASS(TambloLua, rt::Object)
public:
    // Hook results: only Function_Stop vetoes.
    static const int32_t Function_Stop;
    static const int32_t Function_Continue;

    // One row of the callback table: a name bound as a global function, the
    // kinds its arguments are converted to, their defaults, the kind of its
    // result and the game code that runs.
    struct Callback {
        enum class Kind : uint8_t { Text, Integer, Number, Flag, Any };
        enum class Result : uint8_t { None, Text, Integer, Number, Flag, Any };
        // Arguments arrive converted to their kinds, one per declared kind.
        using Body = rt::Dynamic (*)(TambloLua& host, rt::Args args);

        const char* name;
        std::vector<Kind> kinds;
        // By argument position; a null entry (or none) means no default.
        std::vector<rt::Dynamic> defaults;
        Result result = Result::None;
        Body body = nullptr;
        // Bound only while the shaders setting is on.
        bool shadersOnly = false;
    };

    // The rows every host binds, in binding order (a later row of the same
    // name replaces an earlier one). Rows live as long as the program: states
    // keep pointers to them.
    static const std::vector<Callback>& callbacks();

    // A host for a script file: loads and runs it, publishes the globals,
    // binds the callbacks and calls its onCreate. A host made with no path
    // has nothing to run and no state.
    explicit TambloLua(const std::string& scriptPath = "");
    ~TambloLua() override;
    TambloLua(const TambloLua&) = delete;
    TambloLua& operator=(const TambloLua&) = delete;

    // The script's state (lua) and the protected entry (enter) are the
    // shared core's.
    // The path the script was loaded from; "" until the load succeeds.
    std::string scriptName;
    bool gonnaClose = false;
    rt::Ref<rt::Map> accessedProps;

    // Virtual so the play screen's tests can answer hooks without a Lua file.
    virtual rt::Dynamic call(const std::string& name, const rt::Ref<rt::Array>& args);
    virtual void set(const std::string& name, const rt::Dynamic& value);
    void stop();
    bool getBool(const std::string& name);
    void luaTrace(const std::string& text, bool ignoreCheck = false, bool deprecated = false);

    // What the property callbacks resolve names against: the game-over
    // screen while the player is dead, else the play screen.
    static rt::Ref<rt::Object> getInstance();
    // The script text of that tag, else the play screen's field of that
    // name, when it is a text sprite.
    static rt::Ref<PxText> getTextObject(const std::string& name);
    // A new chromatic aberration (offset 0), whatever the name.
    static rt::Ref<ChromaticAberrationEffect> shaderFromString(const std::string& name);

    // Objects named by scripts (TambloLua/ObjectLookup.cpp). A name is a
    // script sprite's tag, then (withTexts) a script text's tag, then a field
    // of getInstance(); null when none of them holds anything.
    static rt::Dynamic getObjectDirectly(const std::string& name, bool withTexts = true);
    // The holder of a dotted path's last part (two parts or more): the
    // object named by part 0, then each part but the last read on it.
    static rt::Dynamic getPropertyLoopThingWhatever(const std::vector<std::string>& parts, bool withTexts = true);
    // A dotted path read, or written, relative to holder.
    static rt::Dynamic getGroupStuff(const rt::Dynamic& holder, const std::string& path);
    static void setGroupStuff(const rt::Dynamic& holder, const std::string& path, const rt::Dynamic& value);

    // Script sprites (TambloLua/SpriteCallbacks.cpp). resetSpriteTag takes
    // the sprite under the tag off the play screen, destroys it and forgets
    // the tag; loadFrames gives a sprite the frames of an atlas chosen by
    // the sprite type ("texture", "texture_noaa", "packer" and their
    // aliases; anything else an XML atlas). An image key that would leave
    // the mods and assets folders finds nothing.
    static void resetSpriteTag(const std::string& tag);
    static void loadFrames(PxSprite* sprite, const std::string& image, const std::string& spriteType);

    // Script texts, tweens and timers by tag (TambloLua/TextCallbacks.cpp,
    // TweenCallbacks.cpp). resetTextTag takes the tag's text off the play
    // screen and destroys it; cancelTween and cancelTimer stop the tag's
    // tween or timer without its completion. All forget the tag.
    static void resetTextTag(const std::string& tag);
    static void cancelTween(const std::string& tag);
    static void cancelTimer(const std::string& tag);
    // What a tween animates: the game object's field named by the path's
    // first part, a script sprite of that tag over it, a script text over
    // both, then the rest of the path read from there (blanks ignored).
    // Cancels the tag's tween first. Null when a step finds nothing.
    static rt::Dynamic tweenShit(const std::string& tag, const std::string& path);
    // The ease of that name (case and surrounding blanks ignored), else linear.
    using Ease = double (*)(double);
    static Ease getPxEaseByString(const std::string& name);

    // Binds rows into this host's state (construction binds callbacks()).
    // The rows must outlive the state.
    void bindCallbacks(const std::vector<Callback>& rows);

    // The globals a new script finds, in the order they are set, with the
    // values they start with now (chart and play-screen values are nil
    // without a chart or a play screen).
    static std::vector<std::pair<std::string, rt::Dynamic>> startGlobals();

private:
    void publishGlobals();
};
