// Save slots of scripts, by a name of their own choosing, bound for the
// length of one song on the play screen. The engine's slot cleans names and
// folders and keeps every file inside the per-user data folder; a slot it
// refuses to bind stays under its name, unbound: reads answer nil, writes
// and flushes do nothing, and nobody is told.
#include "source/TambloLua/CallbackBodies.h"

#include "pixie/util/PxSave.h"
#include "source/PlayState.h"

#include <string>

namespace tamblolua::cb {

namespace {

std::string nameOf(const rt::Dynamic& arg) { return arg.isString() ? arg.asString() : arg.toString(); }

// The slot under that name, or null after telling the script (debug mode).
rt::Ref<PxSave> slot(TambloLua& host, const rt::Dynamic& name) {
    rt::Ref<PlayState> s = PlayState::instance.lock();
    rt::Ref<PxSave> save;
    if (s && s->modchartSaves) save = rt::Ref<PxSave>(s->modchartSaves->get(rt::Dynamic(nameOf(name))).as<PxSave>());
    if (!save) host.luaTrace("Save file not initialized: " + nameOf(name));
    return save;
}

} // namespace

rt::Dynamic initSaveData(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    rt::Ref<PlayState> s = PlayState::instance.lock();
    if (!s || !s->modchartSaves) return {};
    if (s->modchartSaves->exists(rt::Dynamic(name))) {
        host.luaTrace("Save file already initialized: " + name);
        return {};
    }
    auto save = rt::make<PxSave>();
    // None as the name binds nothing; a folder of none stays none.
    save->bind(args[0].isNull() ? std::string() : name, args[1]);
    s->modchartSaves->set(rt::Dynamic(name), rt::Dynamic(save));
    return {};
}

rt::Dynamic flushSaveData(TambloLua& host, rt::Args args) {
    if (rt::Ref<PxSave> save = slot(host, args[0])) save->flush();
    return {};
}

rt::Dynamic getDataFromSave(TambloLua& host, rt::Args args) {
    rt::Ref<PxSave> save = slot(host, args[0]);
    if (!save || !save->data) return {};
    return save->data->get(nameOf(args[1]));
}

rt::Dynamic setDataFromSave(TambloLua& host, rt::Args args) {
    rt::Ref<PxSave> save = slot(host, args[0]);
    if (save && save->data) save->data->set(nameOf(args[1]), args[2]);
    return {};
}

} // namespace tamblolua::cb
