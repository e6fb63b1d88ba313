/*
 * Builds per-user folder paths as strings from the environment and the password database, without
 * touching the disk. Both folder functions end their result in "/", so a name can be appended
 * directly.
 */
#include "platform/assets/Storage.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string safeComponent(const std::string& name) {
    // An empty name would drop a folder level and ".." would climb one. Inside a longer name dots
    // are harmless once separators go: "a/../b" becomes "a_.._b".
    if (name.empty() || name == "." || name == "..") return "_";
    std::string out = name;
    for (char& c : out)
        if (c == '/' || c == '\\') c = '_';
    return out;
}

} // namespace

std::string userDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withSlash(xdg);
    return withSlash(homeFolder()) + ".local/share/";
}

std::string applicationStorageFolder(const std::string& company, const std::string& file) {
    return userDataFolder() + safeComponent(company) + "/" + safeComponent(file) + "/";
}

} // namespace platform
