// The play screen's side of the scripts: dispatching hooks and globals to
// the running hosts, closing and removing them, and finding the script
// files set-up starts (global, stage, character, note-type, event and song
// scripts).
#include "source/PlayState.h"

#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "runtime/Error.h"
#include "source/Paths.h"
#include "source/TambloLua.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Results compare by value: any number equal to Function_Continue goes on;
// none, text, flags and tables all differ from it.
bool isContinue(const rt::Dynamic& result) {
    return result.isNumber() && result.asFloat() == TambloLua::Function_Continue;
}

TambloLua* hostAt(const rt::Ref<rt::Array>& list, size_t i) {
    return dynamic_cast<TambloLua*>(list->items[i].asObject());
}

bool isRunning(const rt::Ref<rt::Array>& list, const std::string& path) {
    for (size_t i = 0; list && i < list->items.size(); ++i)
        if (TambloLua* host = hostAt(list, i); host && host->scriptName == path) return true;
    return false;
}

void removeFirst(const rt::Ref<rt::Array>& list, const TambloLua* host) {
    if (!list) return;
    auto& items = list->items;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->asObject() == host) {
            items.erase(it);
            return;
        }
}

// Undoes the dispatch depth however the dispatch is left.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

} // namespace

rt::Dynamic PlayState::callOnLuas(const std::string& event, const rt::Ref<rt::Array>& args) {
    // Only a script can nest a dispatch (a hook calling a callback that
    // dispatches again), so the error lands in that script's Lua code and
    // unwinds it instead of recursing until the stack runs out.
    if (luaDispatchDepth_ >= kMaxLuaDispatchDepth)
        throw rt::Error("hook \"" + event + "\" called from inside itself too deeply");
    DepthGuard nested(luaDispatchDepth_);

    rt::Dynamic result(TambloLua::Function_Continue);
    const rt::Ref<rt::Array> callArgs = args ? args : rt::make<rt::Array>();
    const size_t count = luaArray ? luaArray->items.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        if (!luaArray || i >= luaArray->items.size()) continue;
        // Held while it runs: the script may take itself off the list.
        rt::Ref<TambloLua> script(hostAt(luaArray, i));
        if (!script) continue;
        rt::Dynamic ret = script->call(event, callArgs);
        if (!isContinue(ret)) result = ret;
    }

    for (size_t i = 0; closeLuas && i < closeLuas->items.size(); ++i) {
        rt::Ref<TambloLua> script(hostAt(closeLuas, i));
        if (!script) continue;
        removeFirst(luaArray, script.get());
        // A closer still inside its own code (it closed, then called back
        // into a dispatch) has its state closed once that code returns.
        script->stop();
    }
    return result;
}

void PlayState::setOnLuas(const std::string& variable, const rt::Dynamic& arg) {
    for (size_t i = 0; luaArray && i < luaArray->items.size(); ++i)
        if (TambloLua* script = hostAt(luaArray, i)) script->set(variable, arg);
}

void PlayState::removeLua(const rt::Ref<TambloLua>& lua) {
    if (!luaArray || preventLuaRemove) return;
    removeFirst(luaArray, lua.get());
}

void PlayState::startCharacterLua(const std::string& name) {
    const std::string path = Paths::findScriptFile("characters/" + name + ".lua");
    if (path.empty() || isRunning(luaArray, path)) return;
    luaArray->push(rt::Dynamic(rt::make<TambloLua>(path)));
}

void PlayState::startLuaFile(const std::string& key) {
    const std::string path = Paths::findScriptFile(key);
    if (!path.empty()) luaArray->push(rt::Dynamic(rt::make<TambloLua>(path)));
}

// The folder `key` of the current mod, then of "mods/", then of "assets/":
// every ".lua" file, by name so runs repeat, a name taken once.
void PlayState::startLuasInFolders(const std::string& key) {
    if (!Paths::keyStaysInside(key, "script folders")) return;
    std::vector<std::string> folders;
    if (!Paths::currentModDirectory.empty()) folders.push_back(Paths::mods(Paths::currentModDirectory + "/" + key));
    folders.push_back(Paths::mods(key));
    folders.push_back(Paths::getPreloadPath(key));
    std::set<std::string> loaded;
    for (const std::string& folder : folders) {
        if (!platform::staysInsideGameFolders(folder) || !platform::files::isDirectory(folder)) continue;
        std::vector<std::string> names = platform::files::readDirectory(folder);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (!name.ends_with(".lua") || !loaded.insert(name).second) continue;
            luaArray->push(rt::Dynamic(rt::make<TambloLua>(folder + name)));
        }
    }
}

void PlayState::startNoteTypeAndEventLuas() {
    if (noteTypeMap)
        for (const rt::Dynamic& type : noteTypeMap->keys()) startLuaFile("custom_notetypes/" + type.toString() + ".lua");
    if (eventPushedMap)
        for (const rt::Dynamic& event : eventPushedMap->keys()) startLuaFile("custom_events/" + event.toString() + ".lua");
}
