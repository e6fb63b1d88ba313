/*
 * Turns asset manifests from JSON into entries and back, and decides whether a path stays within
 * permitted folders. Parsing judges entry paths by their text alone and fills in a missing type
 * from the file's extension and folder. The check for files on disk goes further: it resolves the
 * links in the path and in each root, then compares the two results part by part. The game-folder
 * check is that same check with a fixed set of roots.
 */
#include "platform/assets/Manifest.h"

#include "runtime/Error.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

namespace {

// A missing key and a value that is not a string both give an empty string, so parse handles them
// as one case. The value passed in must be a JSON object, which parse checks before each use.
std::string member(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

} // namespace

bool isContainedRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // Parts are compared whole, so "a..b" passes. For "a/.." the parts are "a" at 0 to 1 and ".."
    // at 2 to 4, which is refused; for "a/b" start ends at 4, past the size of 3, and the loop
    // stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

namespace fs = std::filesystem;

// The path with every symbolic link followed, as far as the disk has it;
// the rest is joined as text (weakly_canonical, except that a dangling link
// is followed to where it points, since opening it for writing would create
// its target). None for a loop of links or a part that cannot be examined.
std::optional<fs::path> resolved(const fs::path& path) {
    std::error_code ec;
    fs::path at;
    if (path.is_absolute()) {
        at = "/";
    } else {
        // The working folder as the system gives it has no links left.
        at = fs::current_path(ec);
        if (ec) return std::nullopt;
    }
    const fs::path parts = path.relative_path();
    std::deque<fs::path> rest(parts.begin(), parts.end());
    bool onDisk = true;
    int links = 0;
    while (!rest.empty()) {
        const fs::path part = rest.front();
        rest.pop_front();
        if (part.empty() || part == ".") continue;
        // Such parts can come from a link's target. Links before this point are already followed,
        // so dropping the last name gives the real parent, and "/" stays "/".
        if (part == "..") {
            at = at.parent_path();
            continue;
        }
        fs::path next = at / part;
        if (onDisk) {
            const fs::file_status status = fs::symlink_status(next, ec);
            // Tested before ec, since a missing name can set the error code as well. It is an
            // expected case, such as a file about to be created, and not a failure.
            if (status.type() == fs::file_type::not_found) {
                onDisk = false;
            } else if (ec) {
                return std::nullopt;
            } else if (fs::is_symlink(status)) {
                // Links in a loop would refill rest forever, so the 41st link met on the whole way
                // ends the search.
                if (++links > 40) return std::nullopt;
                const fs::path target = fs::read_symlink(next, ec);
                if (ec) return std::nullopt;
                if (target.is_absolute()) at = "/";
                const fs::path relative = target.relative_path();
                // The target's parts go in front of what is still to be walked, and a relative
                // target starts from the folder holding the link because at has not moved. With at
                // "/g/mods", a link "a" to "../x" and "f.png" left, rest becomes "..", "x",
                // "f.png" and the result is "/g/x/f.png".
                rest.insert(rest.begin(), relative.begin(), relative.end());
                continue;
            }
        }
        at = std::move(next);
    }
    return at;
}

// Comparing whole parts keeps "/g/mods2/f" from counting as below "/g/mods", which a plain text
// prefix would allow.
bool below(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue; // a root's trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    for (; p != path.end(); ++p)
        if (!p->empty()) return true;
    return false;
}

} // namespace

bool staysInsideFolders(std::string_view path, std::initializer_list<std::string_view> roots) {
    if (path.empty() || path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    // The text check above cannot see links: if "mods/x" links to "/data", then "mods/x/f.png"
    // resolves to "/data/f.png" and matches no root under "mods".
    const std::optional<fs::path> where = resolved(fs::path(path));
    if (!where) return false;
    for (std::string_view root : roots) {
        // An empty root would resolve to the working folder itself and admit everything in it.
        // staysInsideGameFolders passes one when the program's own location cannot be read.
        if (root.empty()) continue;
        const std::optional<fs::path> folder = resolved(fs::path(root));
        if (folder && below(*where, *folder)) return true;
    }
    return false;
}

bool staysInsideGameFolders(std::string_view path) {
    // The program's own content counts too, where a game folder links to it
    // (a folder that shares one build's assets).
    static const std::string programAssets = [] {
        // Worked out once, on the first call, whereas the relative roots "mods" and "assets" are
        // resolved against the working folder on each call.
        std::error_code ec;
        const fs::path program = fs::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : (program.parent_path() / "assets").string();
    }();
    return staysInsideFolders(path, {"mods", "assets", programAssets});
}

std::string assetTypeForPath(std::string_view path) {
    size_t slash = path.rfind('/');
    // The dot is searched for in the last part only, so "v1.2/readme" has no extension and ends up
    // as "BINARY".
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    std::string ext = dot == std::string_view::npos ? std::string() : rt::toLower(file.substr(dot + 1));
    if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "gif") return "IMAGE";
    if (ext == "ogg" || ext == "wav" || ext == "mp3") {
        // The added slash lets a path that starts with the folder match too: "music/a.ogg" becomes
        // "/music/a.ogg". Unlike the extension, folder names are matched with their case as
        // written.
        std::string p = "/" + std::string(path);
        bool music = p.find("/music/") != std::string::npos || p.find("/songs/") != std::string::npos;
        return music ? "MUSIC" : "SOUND";
    }
    if (ext == "ttf" || ext == "otf") return "FONT";
    static const char* const textExts[] = {"txt", "json", "xml", "lua", "frag", "vert", "hx", "csv", "md", "ini", "fnt"};
    for (const char* t : textExts)
        if (ext == t) return "TEXT";
    return "BINARY";
}

// Faults in the overall structure throw, while a faulty entry is skipped and the rest are kept in
// their order.
Manifest Manifest::parse(std::string_view json) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError())
        throw rt::Error(std::string("Invalid asset manifest: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                        " at offset " + std::to_string(doc.GetErrorOffset()));
    if (!doc.IsObject()) throw rt::Error("Invalid asset manifest: not an object");
    Manifest m;
    m.name = member(doc, "name");
    auto assets = doc.FindMember("assets");
    // A manifest without "assets" is valid and has just its name.
    if (assets == doc.MemberEnd()) return m;
    if (!assets->value.IsArray()) throw rt::Error("Invalid asset manifest: \"assets\" is not an array");
    for (const rapidjson::Value& item : assets->value.GetArray()) {
        if (!item.IsObject()) continue;
        AssetEntry e{member(item, "id"), member(item, "type"), member(item, "path"), member(item, "resource")};
        if (e.id.empty() || (e.path.empty() && e.resource.empty())) {
            PX_TRACE("manifest " + m.name + ": entry without id or location dropped");
            continue;
        }
        // An entry with only a resource must bypass this check, because isContainedRelativePath
        // refuses an empty path.
        if (!e.path.empty() && !isContainedRelativePath(e.path)) {
            PX_TRACE("manifest " + m.name + ": path \"" + e.path + "\" leaves the library folder; dropped");
            continue;
        }
        // An entry without a path is typed by its id, so "ui/button.png" held as a resource still
        // becomes "IMAGE".
        if (e.type.empty()) e.type = assetTypeForPath(e.path.empty() ? e.id : e.path);
        m.assets.push_back(std::move(e));
    }
    return m;
}

std::string Manifest::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent('\t', 1);
    w.StartObject();
    w.Key("name");
    w.String(name.c_str(), rapidjson::SizeType(name.size()));
    w.Key("assets");
    w.StartArray();
    for (const AssetEntry& e : assets) {
        w.StartObject();
        w.Key("id");
        w.String(e.id.c_str(), rapidjson::SizeType(e.id.size()));
        w.Key("type");
        w.String(e.type.c_str(), rapidjson::SizeType(e.type.size()));
        // Leaving out an empty location loses nothing, since parse reads a missing key as an empty
        // string.
        if (!e.path.empty()) {
            w.Key("path");
            w.String(e.path.c_str(), rapidjson::SizeType(e.path.size()));
        }
        if (!e.resource.empty()) {
            w.Key("resource");
            w.String(e.resource.c_str(), rapidjson::SizeType(e.resource.size()));
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    std::string out(buffer.GetString(), buffer.GetSize());
    out += '\n';
    return out;
}

} // namespace platform
