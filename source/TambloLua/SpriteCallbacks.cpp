// The rows of script sprites: making them under a tag, their graphics,
// atlases and animations, putting them on screen and taking them off, the
// display settings any sprite by name takes (size, scale, hitbox, scroll,
// camera, blend, centring) and the older rows that work on sprite tags only
// and announce their successors. Names resolve by the rules in
// ObjectLookup.cpp; problems reach the script only through its own luaTrace.
#include "source/TambloLua/CallbackBodies.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/Boyfriend.h"
#include "source/ClientPrefs.h"
#include "source/GameOverSubstate.h"
#include "source/ModchartSprite.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/TambloLua/ObjectLookup.h"
#include "source/animateatlas/AtlasFrameMaker.h"

#include <string>

namespace tamblolua::cb {

namespace {

// A text argument as a name; a missing one is the text "null", as it reads
// in messages, and names nothing.
std::string nameOf(const rt::Dynamic& arg) { return arg.isString() ? arg.asString() : arg.toString(); }

// An image key a script gave: a missing or empty one asks for no graphic.
bool hasKey(const rt::Dynamic& key) { return key.isString() && !key.asString().empty(); }

// A number is compared as an integer, and text, null or another object is false. The text "true"
// therefore does not switch a flag on here.
bool truthy(const rt::Dynamic& value) {
    if (value.isBool()) return value.asBool();
    return value.isNumber() && value.asInt() != 0;
}

// The graphic of an image key, or null: a key leaving the mods and assets
// folders is a missing image.
rt::Dynamic imageOf(const std::string& key) {
    // The key is checked before Paths::image sees it, so a refused key never reaches the image
    // loader. Callers pass the resulting null on to loadGraphic like the result of a picture that
    // was not found.
    if (!Paths::keyStaysInside(key, "script image")) return {};
    return rt::Dynamic(Paths::image(key));
}

// The play screen is held weakly, so this is null while none is alive. Callers test the result
// before using it, and the strong reference keeps the screen alive while they do.
rt::Ref<PlayState> play() { return PlayState::instance.lock(); }

// The sprite registered under a tag, or null.
ModchartSprite* registered(const std::string& tag) {
    // The result is a plain pointer that owns nothing. A row that may drop the sprite from the
    // registry or a list while still using it, as removeLuaSprite does, must wrap it in a Ref
    // first.
    rt::Ref<PlayState> s = play();
    if (!s || !s->modchartSprites || s->modchartSprites->size() == 0) return nullptr;
    return s->modchartSprites->get(rt::Dynamic(tag)).as<ModchartSprite>();
}

// "Sprite tag or field": the text registry is not consulted.
PxSprite* spriteOrField(const std::string& name) {
    // Also null when the name finds something that is not a PxSprite, so callers need one test for
    // both cases.
    return TambloLua::getObjectDirectly(name, false).as<PxSprite>();
}

// The cast of a null reference gives null as well, so callers can pass the result of getInstance
// straight in and test only the list.
PxTypedGroupBase* asList(const rt::Ref<rt::Object>& object) { return dynamic_cast<PxTypedGroupBase*>(object.get()); }

int32_t indexIn(PxTypedGroupBase* list, const PxBasic* member) {
    // The answer is -1 when the list, the member or the list's own array is missing. Callers hand
    // the index to insert without testing it.
    return list && member && list->members ? list->members->indexOf(member) : -1;
}

// A list holding only the camera a script names.
rt::Ref<PxCameraList> onlyCamera(const std::string& name) {
    // An unknown camera name gives an empty list, not null, so set_cameras always receives a list
    // object.
    auto list = rt::make<PxCameraList>();
    if (rt::Ref<PxCamera> camera = cameraFromString(name)) list->push(camera);
    return list;
}

// The indices text "0,1,2, 3": trimmed, split at ",", each piece an integer
// (a piece without digits is 0).
rt::Ref<rt::Array> indicesOf(const std::string& text) {
    // For "0,1,2, 3" the pieces are "0", "1", "2" and " 3", giving 0, 1, 2, 3. With "4,x,6" the
    // middle piece fails to parse and the result is 4, 0, 6.
    auto out = rt::make<rt::Array>();
    for (const std::string& piece : rt::split(rt::trimView(text), ",")) {
        int32_t value = 0;
        // The reset covers whatever a failed parse left in value. Pushing 0 instead of skipping
        // the piece keeps the later indices at their places in the sequence.
        if (!rt::parseInt(piece, value)) value = 0;
        out->push(rt::Dynamic(value));
    }
    return out;
}

// The shared work of the animation rows: a new animation plays at once only
// on a sprite that plays none yet.
void playIfIdle(PxSprite& sprite, const std::string& name) {
    // This has to run after the animation was added, since it plays it by name. With "idle" added
    // first and "walk" second, "idle" starts and "walk" waits for an explicit play.
    if (!sprite.animation->get_curAnim()) sprite.animation->play(name, true);
}

// Both the current row and the older luaSprite row pass their arguments through unchanged, so the
// positions a[1] to a[4] are shared by the two and cannot be moved for one alone.
void addByPrefix(PxSprite& sprite, rt::Args a) {
    const std::string name = nameOf(a[1]);
    sprite.animation->addByPrefix(name, nameOf(a[2]), rt::toInt(a[3].asFloat()), truthy(a[4]));
    playIfIdle(sprite, name);
}

void addByIndices(PxSprite& sprite, rt::Args a) {
    const std::string name = nameOf(a[1]);
    // The indices take position 3 here, which moves the number read by toInt to a[4]. The last
    // flag is fixed at false, while addByPrefix takes its own from the script.
    sprite.animation->addByIndices(name, nameOf(a[2]), indicesOf(nameOf(a[3])), "", rt::toInt(a[4].asFloat()), false);
    playIfIdle(sprite, name);
}

void couldntFind(TambloLua& host, const std::string& name) { host.luaTrace("Couldnt find object: " + name); }
void doesntExist(TambloLua& host, const std::string& name) { host.luaTrace("Object " + name + " doesn't exist!"); }
void noSuchTag(TambloLua& host, const std::string& tag) {
    host.luaTrace("Lua sprite with tag: " + tag + " doesn't exist!");
}

// The older rows: the notice first (shown only with deprecation warnings
// on), then the registered sprite of the tag, or null.
ModchartSprite* deprecatedTag(TambloLua& host, const char* row, const char* successor, const std::string& tag) {
    // The lookup comes after the notice and does not affect it, so a script hears about the old
    // row even when its tag names nothing.
    host.luaTrace(std::string(row) + " is deprecated! Use " + successor + " instead", false, true);
    return registered(tag);
}

void makeSprite(rt::Args args, bool animated) {
    std::string tag = nameOf(args[0]);
    // Dots are dropped, so "my.sprite" is registered as "mysprite". The lookup in registered
    // compares the tag as given, so later tag rows must use the form without dots.
    std::erase(tag, '.');
    // This must come before the new sprite is registered below. Run after that, it would act on
    // the new sprite instead of the one that held the tag before.
    TambloLua::resetSpriteTag(tag);
    auto sprite = rt::make<ModchartSprite>(args[2].asFloat(), args[3].asFloat());
    // Without a key the sprite is still made and registered, ready for makeGraphic or loadGraphic
    // later. args[4], the atlas type, is read only for an animated sprite.
    if (hasKey(args[1])) {
        if (animated) TambloLua::loadFrames(sprite.get(), args[1].asString(), nameOf(args[4]));
        else sprite->loadGraphic(imageOf(args[1].asString()));
    }
    sprite->antialiasing = ClientPrefs::globalAntialiasing;
    // Registering does not put the sprite on screen; addLuaSprite does that in a separate step,
    // which lets a script set the sprite up first.
    if (rt::Ref<PlayState> s = play()) s->modchartSprites->set(rt::Dynamic(tag), rt::Dynamic(sprite));
    sprite->active = true;
}

} // namespace

// --- making and loading ------------------------------------------------------------------------

rt::Dynamic makeLuaSprite(TambloLua&, rt::Args args) {
    makeSprite(args, false);
    return {};
}

rt::Dynamic makeAnimatedLuaSprite(TambloLua&, rt::Args args) {
    makeSprite(args, true);
    return {};
}

rt::Dynamic loadGraphic(TambloLua&, rt::Args args) {
    // Unlike spriteOrField, this lookup does not pass the false that shuts out the text registry.
    auto* sprite = TambloLua::getObjectDirectly(nameOf(args[0])).as<PxSprite>();
    // A missing or empty key leaves the present graphic alone, whereas a key refused by imageOf
    // still calls loadGraphic, with null.
    if (sprite && hasKey(args[1])) sprite->loadGraphic(imageOf(args[1].asString()));
    return {};
}

rt::Dynamic loadFrames(TambloLua&, rt::Args args) {
    auto* sprite = TambloLua::getObjectDirectly(nameOf(args[0])).as<PxSprite>();
    // A missing type arrives as the text "null", which matches no named type in
    // TambloLua::loadFrames and so selects the Sparrow atlas.
    if (sprite && hasKey(args[1])) TambloLua::loadFrames(sprite, args[1].asString(), nameOf(args[2]));
    return {};
}

rt::Dynamic makeGraphic(TambloLua&, rt::Args args) {
    if (PxSprite* sprite = spriteOrField(nameOf(args[0])))
        sprite->makeGraphic(args[1].asInt(), args[2].asInt(), colorFromText(nameOf(args[3])));
    return {};
}

// --- animations ------------------------------------------------------------------------------

rt::Dynamic addAnimationByPrefix(TambloLua&, rt::Args args) {
    // A name that finds no sprite is passed over without a message, unlike in updateHitbox and the
    // size rows below.
    if (PxSprite* sprite = spriteOrField(nameOf(args[0]))) addByPrefix(*sprite, args);
    return {};
}

rt::Dynamic addAnimationByIndices(TambloLua&, rt::Args args) {
    if (PxSprite* sprite = spriteOrField(nameOf(args[0]))) addByIndices(*sprite, args);
    return {};
}

rt::Dynamic objectPlayAnimation(TambloLua&, rt::Args args) {
    if (PxSprite* sprite = spriteOrField(nameOf(args[0])))
        sprite->animation->play(nameOf(args[1]), truthy(args[2]), false, rt::toInt(args[3].asFloat()));
    return {};
}

// --- on screen and off -----------------------------------------------------------------------

rt::Dynamic addLuaSprite(TambloLua&, rt::Args args) {
    // The Ref keeps the sprite alive while it is handed to a list. The wasAdded test below makes a
    // second call do nothing, so the sprite is not put into a list twice.
    rt::Ref<ModchartSprite> sprite(registered(nameOf(args[0])));
    rt::Ref<PlayState> s = play();
    if (!sprite || !s || sprite->wasAdded) return {};
    // In front means the end of the current screen's list, so the order of these calls is also the
    // order of the sprites among themselves.
    if (truthy(args[1])) {
        if (PxTypedGroupBase* list = asList(TambloLua::getInstance())) list->add(sprite.get());
    } else if (s->isDead) {
        // Just behind the character of the game-over screen.
        if (rt::Ref<GameOverSubstate> over = GameOverSubstate::instance.lock())
            over->insert(indexIn(over.get(), over->boyfriend.get()), sprite.get());
    } else {
        // Behind the first character group: the player's group is tested
        // before the opponent's, which is not compared when it wins.
        int32_t position = indexIn(s.get(), s->gfGroup.get());
        // With the groups at gf 5, bf 3 and dad 1, the sprite goes to 3, since dad is not compared
        // once bf wins. With gf 2, bf 4 and dad 1, bf loses, dad is compared and the sprite goes
        // to 1.
        if (const int32_t bf = indexIn(s.get(), s->boyfriendGroup.get()); bf < position) position = bf;
        else if (const int32_t dad = indexIn(s.get(), s->dadGroup.get()); dad < position) position = dad;
        s->insert(position, sprite.get());
    }
    // removeLuaSprite reads this flag to decide whether a list has to be searched, and clears it
    // so that the sprite can be added again.
    sprite->wasAdded = true;
    return {};
}

rt::Dynamic removeLuaSprite(TambloLua&, rt::Args args) {
    const std::string tag = nameOf(args[0]);
    // The Ref is needed because the list and the registry may both let go of the sprite below,
    // while it is still being used.
    rt::Ref<ModchartSprite> sprite(registered(tag));
    if (!sprite) return {};
    // Without destroy the sprite only leaves the screen: it keeps its tag and its state, and
    // addLuaSprite can show it again.
    const bool destroy = truthy(args[1]);
    if (destroy) sprite->kill();
    if (sprite->wasAdded) {
        if (PxTypedGroupBase* list = asList(TambloLua::getInstance())) list->remove(sprite.get(), true);
        sprite->wasAdded = false;
    }
    if (destroy) {
        // The sprite is destroyed only after it has left the list, so the screen does not go on
        // holding a destroyed member. The tag goes last, which frees the name for a new sprite.
        sprite->destroy();
        if (rt::Ref<PlayState> s = play()) s->modchartSprites->remove(rt::Dynamic(tag));
    }
    return {};
}

// --- display settings ------------------------------------------------------------------------

rt::Dynamic updateHitbox(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    if (PxSprite* sprite = spriteOrField(name)) sprite->updateHitbox();
    else couldntFind(host, name);
    return {};
}

rt::Dynamic setGraphicSize(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    PxSprite* sprite = spriteOrField(name);
    if (!sprite) {
        couldntFind(host, name);
        return {};
    }
    sprite->setGraphicSize(args[1].asInt(), rt::toInt(args[2].asFloat()));
    // The hitbox is computed after the resize so that it follows the new size; in the opposite
    // order it would keep the old one.
    sprite->updateHitbox();
    return {};
}

rt::Dynamic scaleObject(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    PxSprite* sprite = spriteOrField(name);
    if (!sprite) {
        couldntFind(host, name);
        return {};
    }
    // The factors replace the present scale and are not multiplied with it: calling the row twice
    // with 2, 2 leaves the scale at 2, not 4.
    sprite->scale->set(args[1].asFloat(), args[2].asFloat());
    sprite->updateHitbox();
    return {};
}

rt::Dynamic setScrollFactor(TambloLua&, rt::Args args) {
    // The cast asks for PxObject, the type that carries scrollFactor, so this row is not limited
    // to sprites. A name that finds nothing is passed over silently.
    if (auto* object = TambloLua::getObjectDirectly(nameOf(args[0]), false).as<PxObject>())
        object->scrollFactor->set(args[1].asFloat(), args[2].asFloat());
    return {};
}

rt::Dynamic setObjectCamera(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    auto* object = TambloLua::getObjectDirectly(name).as<PxObject>();
    if (!object) {
        doesntExist(host, name);
        return rt::Dynamic(false);
    }
    // The object's whole camera list is replaced, so it is no longer drawn by the cameras it had
    // before. An argument that is not text is looked up as an empty name.
    object->set_cameras(onlyCamera(args[1].isString() ? args[1].asString() : std::string()));
    return rt::Dynamic(true);
}

rt::Dynamic setBlendMode(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    PxSprite* sprite = spriteOrField(name);
    if (!sprite) {
        doesntExist(host, name);
        return rt::Dynamic(false);
    }
    // The true returned below says that the sprite was found, not that the blend name was
    // recognised.
    sprite->set_blend(blendModeFromString(args[1].isString() ? args[1].asString() : std::string()));
    return rt::Dynamic(true);
}

rt::Dynamic screenCenter(TambloLua& host, rt::Args args) {
    const std::string name = nameOf(args[0]);
    auto* sprite = TambloLua::getObjectDirectly(name).as<PxSprite>();
    if (!sprite) {
        doesntExist(host, name);
        return {};
    }
    // Case and outer spaces do not matter, so " X " reads as "x" and moves the sprite sideways
    // only. An axis that is missing or is neither "x" nor "y" passes both tests below and centres
    // both ways.
    const std::string axis = args[1].isString() ? rt::toLower(rt::trimView(args[1].asString())) : std::string();
    // On a screen 1280 wide, a sprite 300 wide gets x = (1280 - 300) / 2 = 490.
    if (axis != "y") sprite->set_x((PxG::width - sprite->get_width()) / 2);
    if (axis != "x") sprite->set_y((PxG::height - sprite->get_height()) / 2);
    return {};
}

// --- the older sprite rows -------------------------------------------------------------------

rt::Dynamic luaSpriteMakeGraphic(TambloLua& host, rt::Args args) {
    // Only a registered tag is found here. A field of the play screen, which makeGraphic accepts
    // by name, is ignored by this row.
    if (ModchartSprite* sprite = deprecatedTag(host, "luaSpriteMakeGraphic", "makeGraphic", nameOf(args[0])))
        sprite->makeGraphic(args[1].asInt(), args[2].asInt(), colorFromText(nameOf(args[3])));
    return {};
}

rt::Dynamic luaSpriteAddAnimationByPrefix(TambloLua& host, rt::Args args) {
    if (ModchartSprite* sprite =
            deprecatedTag(host, "luaSpriteAddAnimationByPrefix", "addAnimationByPrefix", nameOf(args[0])))
        addByPrefix(*sprite, args);
    return {};
}

rt::Dynamic luaSpriteAddAnimationByIndices(TambloLua& host, rt::Args args) {
    if (ModchartSprite* sprite =
            deprecatedTag(host, "luaSpriteAddAnimationByIndices", "addAnimationByIndices", nameOf(args[0])))
        addByIndices(*sprite, args);
    return {};
}

rt::Dynamic luaSpritePlayAnimation(TambloLua& host, rt::Args args) {
    // The start frame that objectPlayAnimation reads from args[3] is not taken here, so play uses
    // its own defaults for the rest.
    if (ModchartSprite* sprite = deprecatedTag(host, "luaSpritePlayAnimation", "objectPlayAnimation", nameOf(args[0])))
        sprite->animation->play(nameOf(args[1]), truthy(args[2]));
    return {};
}

rt::Dynamic setLuaSpriteCamera(TambloLua& host, rt::Args args) {
    const std::string tag = nameOf(args[0]);
    ModchartSprite* sprite = deprecatedTag(host, "setLuaSpriteCamera", "setObjectCamera", tag);
    if (!sprite) {
        // A script with deprecation warnings on gets two messages for an unknown tag: the notice
        // from deprecatedTag, then this one.
        noSuchTag(host, tag);
        return rt::Dynamic(false);
    }
    sprite->set_cameras(onlyCamera(args[1].isString() ? args[1].asString() : std::string()));
    return rt::Dynamic(true);
}

rt::Dynamic setLuaSpriteScrollFactor(TambloLua& host, rt::Args args) {
    if (ModchartSprite* sprite = deprecatedTag(host, "setLuaSpriteScrollFactor", "setScrollFactor", nameOf(args[0])))
        sprite->scrollFactor->set(args[1].asFloat(), args[2].asFloat());
    return {};
}

rt::Dynamic scaleLuaSprite(TambloLua& host, rt::Args args) {
    if (ModchartSprite* sprite = deprecatedTag(host, "scaleLuaSprite", "scaleObject", nameOf(args[0]))) {
        sprite->scale->set(args[1].asFloat(), args[2].asFloat());
        sprite->updateHitbox();
    }
    return {};
}

rt::Dynamic getPropertyLuaSprite(TambloLua& host, rt::Args args) {
    ModchartSprite* sprite = deprecatedTag(host, "getPropertyLuaSprite", "getProperty", nameOf(args[0]));
    if (!sprite) return {};
    // The path starts at the sprite itself, so args[1] names a property without repeating the tag.
    return readPath(rt::Dynamic(sprite), nameOf(args[1]));
}

rt::Dynamic setPropertyLuaSprite(TambloLua& host, rt::Args args) {
    const std::string tag = nameOf(args[0]);
    ModchartSprite* sprite = deprecatedTag(host, "setPropertyLuaSprite", "setProperty", tag);
    // An unknown tag is reported on writing, while getPropertyLuaSprite just answers nil for one.
    if (!sprite) noSuchTag(host, tag);
    else writePath(rt::Dynamic(sprite), nameOf(args[1]), args[2]);
    return {};
}

} // namespace tamblolua::cb

// --- helpers of the host ---------------------------------------------------------------------

void TambloLua::resetSpriteTag(const std::string& tag) {
    // The member pointer tells dropTagged which of the play screen's registries to work on; texts
    // use the same helper with their own registry and type.
    tamblolua::dropTagged<ModchartSprite>(&PlayState::modchartSprites, tag);
}

void TambloLua::loadFrames(PxSprite* sprite, const std::string& image, const std::string& spriteType) {
    if (!sprite) return;
    // The folder, its ".xml" or ".txt" and the picture are all named by the key.
    if (!Paths::keyStaysInside(image, "script atlas")) {
        // A refused key clears the frames instead of keeping the old ones, so it looks like a
        // missing atlas and not like a call that was ignored.
        sprite->set_frames(nullptr);
        return;
    }
    // " TextureAtlas " becomes "textureatlas" and selects the first branch. The "_noaa" names use
    // the same maker with its last flag set, and whatever matches no name, "sparrow" included,
    // ends in the Sparrow branch.
    const std::string type = rt::toLower(rt::trimView(spriteType));
    rt::Ref<PxFramesCollection> frames;
    if (type == "texture" || type == "textureatlas" || type == "tex")
        frames = AtlasFrameMaker::construct(image, nullptr, false);
    else if (type == "texture_noaa" || type == "textureatlas_noaa" || type == "tex_noaa")
        frames = AtlasFrameMaker::construct(image, nullptr, true);
    else if (type == "packer" || type == "packeratlas" || type == "pac")
        frames = Paths::getPackerAtlas(image);
    else
        frames = Paths::getSparrowAtlas(image);
    sprite->set_frames(frames);
}
