// Scripts name save slots of their own (name and folder), and whatever file
// is found under that name is read back: any bytes bind with empty or read
// data, values read and write, and the slot flushes, without a crash; a
// name or folder that would climb out of the save folder binds nothing.
//
// Input: the slot's name up to the first newline, its folder up to the
// second, then the file's bytes.
#include "FuzzDataFolder.h"
#include "PlayFuzz.h"

#include "pixie/util/PxSharedObject.h"
#include "runtime/Error.h"
#include "platform/assets/Storage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

std::string_view lineOf(std::string_view& text) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::useOwnDataFolder("script_saves", [] {});
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string name(lineOf(text)), folder(lineOf(text));
    const rt::Dynamic path = folder == "nil" ? rt::Dynamic() : rt::Dynamic(folder);
    PxSharedObject::resetCache();
    auto save = rt::make<PxSave>();
    try {
        if (!save->bind(name, path) || !save->_sharedObject) return 0;
    } catch (const rt::Error&) {
        return 0; // a script sees this as a Lua error
    }
    // The slot's file: it must lie inside the user's data folder.
    const std::string file = PxSharedObject::getPath(save->_sharedObject->localPath, save->_sharedObject->name);
    const std::filesystem::path root = std::filesystem::weakly_canonical(platform::userDataFolder());
    const std::filesystem::path where = std::filesystem::weakly_canonical(file);
    if (where.string().compare(0, root.string().size(), root.string()) != 0) std::abort();
    playfuzz::writeFile(file, text.data(), text.size());

    PxSharedObject::resetCache();
    save = rt::make<PxSave>();
    save->bind(name, path);
    if (!save->data) std::abort();
    for (const char* key : {"score", "", "a.b", "__proto__"}) (void)save->data->get(key);
    save->data->set("score", rt::Dynamic(42));
    try {
        save->flush();
    } catch (const rt::Error&) {
        // A value read back that cannot be written again is reported, not
        // written half.
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root, ec);
    return 0;
}
