#pragma once
// A script host for the play screen's tests: it records every hook call and
// every global handed to it, and answers hooks from a table (Function_Continue
// when a hook has no answer), so vetoes and hook arguments can be checked
// without a Lua file.
#include "source/PlayState.h"
#include "source/TambloLua.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace playtest {

class ScriptTestHost : public TambloLua {
public:
    struct Call {
        std::string event;
        rt::Ref<rt::Array> args;
    };

    ScriptTestHost() : TambloLua("") {}

    rt::Dynamic call(const std::string& event, const rt::Ref<rt::Array>& args) override {
        calls.push_back({event, args});
        if (auto it = reply.find(event); it != reply.end()) return it->second(args);
        if (auto it = answers.find(event); it != answers.end()) return it->second;
        return rt::Dynamic(Function_Continue);
    }

    void set(const std::string& variable, const rt::Dynamic& data) override { globals[variable] = data; }

    // How many times `event` was called.
    int count(const std::string& event) const {
        int n = 0;
        for (const Call& c : calls) n += c.event == event;
        return n;
    }

    // Adds a new host to the screen's script list and returns it.
    static rt::Ref<ScriptTestHost> attach(PlayState& screen) {
        auto host = rt::make<ScriptTestHost>();
        screen.luaArray->push(rt::Dynamic(host));
        return host;
    }

    // Attached before set-up, a host that vetoes "onStartCountdown": the
    // screen stays built, with no receptors and the clock standing at
    // -5000 ms, for tests of what set-up leaves.
    static rt::Ref<ScriptTestHost> holdCountdown(PlayState& screen) {
        rt::Ref<ScriptTestHost> host = attach(screen);
        host->answers["onStartCountdown"] = rt::Dynamic(Function_Stop);
        return host;
    }

    std::map<std::string, rt::Dynamic> answers;
    std::map<std::string, std::function<rt::Dynamic(const rt::Ref<rt::Array>&)>> reply;
    std::map<std::string, rt::Dynamic> globals;
    std::vector<Call> calls;
};

} // namespace playtest
