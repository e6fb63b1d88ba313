// Script texts by tag, and the text rows that restyle any text of the play
// screen by name (a script text's tag first, then the screen's field, also
// while the game-over screen is up). Setters that find nothing do nothing
// and getters answer nil, -1 or 0; none of these rows reports a message.
#include "source/TambloLua/CallbackBodies.h"
#include "source/TambloLua/ObjectLookup.h"

#include "pixie/PxBasic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "platform/assets/Files.h"
#include "runtime/Text.h"
#include "source/ModchartText.h"
#include "source/Paths.h"
#include "source/PlayState.h"

#include <algorithm>
#include <string>

namespace tamblolua::cb {

namespace {

// Null becomes the text "null". Rows where a missing argument should mean empty text therefore
// test isNull before calling this.
std::string textOf(const rt::Dynamic& value) { return value.isString() ? value.asString() : value.toString(); }

// This is wider than the sprite rows' function of the same name: 0.5 is true, and so is any text,
// even "" or "false". Only false, 0 and null are false.
bool truthy(const rt::Dynamic& value) {
    if (value.isBool()) return value.asBool();
    return value.isNumber() ? value.asFloat() != 0 : !value.isNull();
}

rt::Ref<PxText> textNamed(const rt::Dynamic& name) { return TambloLua::getTextObject(textOf(name)); }

// The Ref lets removeLuaText go on using a text after its list and its tag have let go of it. Only
// the registry is searched, not the fields of the play screen.
rt::Ref<ModchartText> scriptText(const std::string& tag) {
    rt::Ref<PlayState> s = PlayState::instance.lock();
    if (!s || !s->modchartTexts || s->modchartTexts->size() == 0) return nullptr;
    return rt::Ref<ModchartText>(s->modchartTexts->get(rt::Dynamic(tag)).as<ModchartText>());
}

// What the script text goes into: the game object (the game-over screen
// while the player is dead).
PxTypedGroupBase* gameObjectList() { return dynamic_cast<PxTypedGroupBase*>(TambloLua::getInstance().get()); }

} // namespace

rt::Dynamic makeLuaText(TambloLua&, rt::Args args) {
    std::string tag = textOf(args[0]);
    // "score.label" is registered as "scorelabel". scriptText does not strip dots, so addLuaText
    // and removeLuaText need the tag without them.
    tag.erase(std::remove(tag.begin(), tag.end(), '.'), tag.end());
    // The old holder of the tag is dropped before the new text is registered; after that, the call
    // would hit the new text.
    TambloLua::resetTextTag(tag);
    rt::Ref<PlayState> s = PlayState::instance.lock();
    if (!s || !s->modchartTexts) return {};
    const std::string text = args[1].isNull() ? std::string() : textOf(args[1]);
    auto made = rt::make<ModchartText>(args[3].asFloat(), args[4].asFloat(), text, args[2].asInt());
    // The text is now known by its tag but not yet shown. It waits for addLuaText, and the setters
    // can already restyle it.
    s->modchartTexts->set(rt::Dynamic(tag), rt::Dynamic(made));
    return {};
}

rt::Dynamic addLuaText(TambloLua&, rt::Args args) {
    rt::Ref<ModchartText> text = scriptText(textOf(args[0]));
    // The flag keeps a second call from adding the text to the list again; removeLuaText clears
    // it, so a text taken off can be shown once more.
    if (!text || text->wasAdded) return {};
    if (PxTypedGroupBase* list = gameObjectList()) list->add(text.get());
    text->wasAdded = true;
    return {};
}

rt::Dynamic removeLuaText(TambloLua&, rt::Args args) {
    const std::string tag = textOf(args[0]);
    rt::Ref<ModchartText> text = scriptText(tag);
    if (!text) return {};
    // A missing argument counts as false: the text then leaves the screen but keeps its tag. When
    // it is true, the order is kill, leave the list, destroy, and only then free the tag.
    const bool destroy = truthy(args[1]);
    if (destroy) text->kill();
    if (text->wasAdded) {
        if (PxTypedGroupBase* list = gameObjectList()) list->remove(text.get(), true);
        text->wasAdded = false;
    }
    if (destroy) {
        text->destroy();
        if (rt::Ref<PlayState> s = PlayState::instance.lock()) s->modchartTexts->remove(rt::Dynamic(tag));
    }
    return {};
}

rt::Dynamic setTextString(TambloLua&, rt::Args args) {
    // A missing string empties the text; without the null test the word "null" would appear on
    // screen.
    if (rt::Ref<PxText> text = textNamed(args[0])) text->set_text(args[1].isNull() ? std::string() : textOf(args[1]));
    return {};
}

rt::Dynamic setTextSize(TambloLua&, rt::Args args) {
    if (rt::Ref<PxText> text = textNamed(args[0])) text->set_size(args[1].asInt());
    return {};
}

rt::Dynamic setTextWidth(TambloLua&, rt::Args args) {
    if (rt::Ref<PxText> text = textNamed(args[0])) text->set_fieldWidth(args[1].asFloat());
    return {};
}

rt::Dynamic setTextBorder(TambloLua&, rt::Args args) {
    if (rt::Ref<PxText> text = textNamed(args[0])) {
        text->set_borderSize(args[1].asInt());
        text->set_borderColor(colorFromText(textOf(args[2])));
    }
    return {};
}

rt::Dynamic setTextColor(TambloLua&, rt::Args args) {
    if (rt::Ref<PxText> text = textNamed(args[0])) text->set_color(colorFromText(textOf(args[1])));
    return {};
}

// The mods' font of that file name, else the game's. The name is script
// text: one that would lead out of the game's folders leaves the font as it is.
rt::Dynamic setTextFont(TambloLua&, rt::Args args) {
    rt::Ref<PxText> text = textNamed(args[0]);
    if (!text) return {};
    const std::string file = textOf(args[1]);
    // The check covers the same "fonts/" key that builds the path below, so what was checked is
    // what gets opened.
    if (!Paths::keyStaysInside("fonts/" + file, "setTextFont")) return {};
    std::string path = Paths::modFolders("fonts/" + file);
    // For "a.ttf" the mods' file is used if it exists, otherwise "assets/fonts/a.ttf". The second
    // path is passed on without testing that it exists.
    if (!platform::files::exists(path)) path = "assets/fonts/" + file;
    text->set_font(path);
    return {};
}

rt::Dynamic setTextItalic(TambloLua&, rt::Args args) {
    if (rt::Ref<PxText> text = textNamed(args[0])) text->set_italic(args[1].asBool());
    return {};
}

rt::Dynamic setTextAlignment(TambloLua&, rt::Args args) {
    rt::Ref<PxText> text = textNamed(args[0]);
    if (!text) return {};
    // " Right " becomes "right" and is kept. A missing value, or another word such as "justify",
    // ends as "left", so set_alignment only ever gets one of three words from here.
    const std::string wanted = args[1].isNull() ? std::string() : rt::toLower(rt::trim(textOf(args[1])));
    text->set_alignment(wanted == "center" || wanted == "right" ? wanted : std::string("left"));
    return {};
}

rt::Dynamic getTextString(TambloLua&, rt::Args args) {
    rt::Ref<PxText> text = textNamed(args[0]);
    // An empty string means the text exists and is empty; nil means no text has that name.
    return text ? rt::Dynamic(text->text) : rt::Dynamic();
}

rt::Dynamic getTextSize(TambloLua&, rt::Args args) {
    rt::Ref<PxText> text = textNamed(args[0]);
    return rt::Dynamic(text ? text->get_size() : -1);
}

rt::Dynamic getTextFont(TambloLua&, rt::Args args) {
    rt::Ref<PxText> text = textNamed(args[0]);
    return text ? rt::Dynamic(text->get_font()) : rt::Dynamic();
}

rt::Dynamic getTextWidth(TambloLua&, rt::Args args) {
    rt::Ref<PxText> text = textNamed(args[0]);
    // setTextWidth passes a 0 on unchanged, so an answer of 0 does not by itself tell a script
    // that the text is missing.
    return rt::Dynamic(text ? text->get_fieldWidth() : 0.0);
}

} // namespace tamblolua::cb

void TambloLua::resetTextTag(const std::string& tag) {
    // makeLuaText calls this with the dots already stripped, so the tag matches the form under
    // which texts are registered.
    tamblolua::dropTagged<ModchartText>(&PlayState::modchartTexts, tag);
}
