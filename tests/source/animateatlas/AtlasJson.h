/*
 * Builds JSON text by plain concatenation, from the inside out: element strings go into a
 * keyframe, keyframes into a layer, layers into a symbol, and symbols into the animation document.
 * The sprite map is a second document, made from a list of structs. Arguments that carry JSON are
 * pasted in as they come, so a malformed piece first shows up when the whole text is parsed. Names
 * are quoted but not escaped, so they must hold no quote or backslash.
 */
#pragma once
// Small animation-tool atlas files written in code: the symbol, layer,
// keyframe and element objects of Animation.json and the sprites of
// spritemap.json, as text, so each test states exactly the timeline it
// needs.
#include <initializer_list>
#include <string>
#include <vector>

namespace atlasjson {

inline std::string join(const std::vector<std::string>& parts) {
    std::string out;
    // The comma goes before the second and later parts, so an empty list gives an empty string and
    // the array around it reads [].
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
}
inline std::string q(const std::string& s) { return "\"" + s + "\""; }
inline std::string num(double v) {
    // std::to_string writes six decimals: 0.5 is 0.500000 and comes out as 0.5, while 10 is
    // 10.000000 and loses its zeros down to the point, then the point. The point is what keeps the
    // zero of the 10 itself from being erased.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// The 2D part of a Matrix3D (a, b, c, d, tx, ty).
inline std::string matrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0) {
    // The translation goes to m30 and m31, and c to m10: the values are listed row by row with tx
    // and ty in the last row.
    return "{\"m00\":" + num(a) + ",\"m01\":" + num(b) + ",\"m02\":0,\"m03\":0,\"m10\":" + num(c) +
           ",\"m11\":" + num(d) + ",\"m12\":0,\"m13\":0,\"m20\":0,\"m21\":0,\"m22\":1,\"m23\":0,\"m30\":" +
           num(tx) + ",\"m31\":" + num(ty) + ",\"m32\":0,\"m33\":1}";
}

// extra: more keys of the instance, e.g. "\"color\":{...}".
inline std::string instance(const std::string& symbol, int firstFrame = 0, const std::string& loop = "loop",
                            const std::string& type = "graphic", const std::string& m = matrix(),
                            const std::string& extra = "") {
    return "{\"SYMBOL_Instance\":{\"SYMBOL_name\":" + q(symbol) + ",\"Instance_Name\":\"i\",\"symbolType\":" +
           q(type) + ",\"firstFrame\":" + std::to_string(firstFrame) + ",\"loop\":" + q(loop) +
           ",\"transformationPoint\":{\"x\":0,\"y\":0},\"Matrix3D\":" + m + (extra.empty() ? "" : "," + extra) +
           "}}";
}
inline std::string atlasSprite(const std::string& name, double x = 0, double y = 0) {
    return "{\"ATLAS_SPRITE_instance\":{\"name\":" + q(name) + ",\"Position\":{\"x\":" + num(x) + ",\"y\":" +
           num(y) + "}}}";
}
inline std::string keyframe(int index, int duration, const std::vector<std::string>& elements = {},
                            const std::string& label = "") {
    // Without a label the name key is left out altogether, so the reader meets a missing name and
    // not an empty one.
    return "{" + (label.empty() ? std::string() : "\"name\":" + q(label) + ",") +
           "\"index\":" + std::to_string(index) + ",\"duration\":" + std::to_string(duration) + ",\"elements\":[" +
           join(elements) + "]}";
}
inline std::string layer(const std::string& name, const std::vector<std::string>& frames) {
    return "{\"Layer_name\":" + q(name) + ",\"Frames\":[" + join(frames) + "]}";
}
inline std::string symbol(const std::string& name, const std::vector<std::string>& layers) {
    return "{\"SYMBOL_name\":" + q(name) + ",\"TIMELINE\":{\"LAYERS\":[" + join(layers) + "]}}";
}
// metadata: the text of "metadata" (empty: none).
inline std::string animation(const std::string& main, const std::vector<std::string>& symbols = {},
                             const std::string& metadata = "{\"framerate\":24}") {
    return "{\"ANIMATION\":" + main + ",\"SYMBOL_DICTIONARY\":{\"Symbols\":[" + join(symbols) + "]}" +
           (metadata.empty() ? std::string() : ",\"metadata\":" + metadata) + "}";
}

struct Sprite {
    std::string name;
    int x, y, w, h;
    bool rotated = false;
};
inline std::string spritemap(const std::vector<Sprite>& sprites) {
    std::vector<std::string> parts;
    for (const Sprite& s : sprites)
        parts.push_back("{\"SPRITE\":{\"name\":" + q(s.name) + ",\"x\":" + std::to_string(s.x) + ",\"y\":" +
                        std::to_string(s.y) + ",\"w\":" + std::to_string(s.w) + ",\"h\":" + std::to_string(s.h) +
                        ",\"rotated\":" + (s.rotated ? "true" : "false") + "}}");
    return "{\"ATLAS\":{\"SPRITES\":[" + join(parts) + "]},\"meta\":{\"app\":\"test\"}}";
}

} // namespace atlasjson
