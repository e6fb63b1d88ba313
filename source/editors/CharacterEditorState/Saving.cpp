// The character editor's image reload, its built-in template and the save
// of the character file.
#include "source/editors/CharacterEditorState.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/Paths.h"
#include "source/animateatlas/AtlasFrameMaker.h"

namespace {

// Two numbers of a list, 0 for what is missing or not a number.
std::vector<double> pair(const rt::Dynamic& value) {
    // The result has two entries even when the value is no list at all, which loadTemplate relies
    // on when it indexes positionArray directly.
    rt::Array* list = value.asArray();
    return {list ? list->get(0).asNumber(0) : 0, list ? list->get(1).asNumber(0) : 0};
}

// Serves both the number lists and the whole-number lists of saveCharacter. An empty vector
// becomes an empty list, so the key is still written.
template <class T>
rt::Dynamic listOf(const std::vector<T>& values) {
    auto list = rt::make<rt::Array>();
    for (T v : values) list->push(rt::Dynamic(v));
    return rt::Dynamic(list);
}

} // namespace

// Writes the JSON by hand, with the keys in the same order as saveCharacter sets them. A key added
// to the format has to be added in both places and read in loadTemplate.
std::string CharacterEditorState::templateText() {
    std::string animations;
    const char* const records[][2] = {{"idle", "Dad idle dance"},
                                      {"singLEFT", "Dad Sing Note LEFT"},
                                      {"singDOWN", "Dad Sing Note DOWN"},
                                      {"singUP", "Dad Sing Note UP"},
                                      {"singRIGHT", "Dad Sing Note RIGHT"}};
    for (const auto& record : records) {
        // The comma goes before each record but the first, because JSON allows none after the
        // last.
        if (!animations.empty()) animations += ",\n";
        animations += std::string("\t\t{\n\t\t\t\"offsets\": [\n\t\t\t\t0,\n\t\t\t\t0\n\t\t\t],\n") +
                      "\t\t\t\"indices\": [],\n\t\t\t\"fps\": 24,\n\t\t\t\"anim\": \"" + record[0] +
                      "\",\n\t\t\t\"loop\": false,\n\t\t\t\"name\": \"" + record[1] + "\"\n\t\t}";
    }
    return "{\n\t\"animations\": [\n" + animations +
           "\n\t],\n\t\"no_antialiasing\": false,\n\t\"image\": \"characters/DADDY_DEAREST\",\n"
           "\t\"position\": [\n\t\t0,\n\t\t0\n\t],\n\t\"healthicon\": \"face\",\n\t\"flip_x\": false,\n"
           "\t\"healthbar_colors\": [\n\t\t161,\n\t\t161,\n\t\t161\n\t],\n"
           "\t\"camera_position\": [\n\t\t0,\n\t\t0\n\t],\n\t\"sing_duration\": 6.1,\n\t\"scale\": 1\n}";
}

void CharacterEditorState::reloadCharacterImage() {
    // The name of the playing animation is noted before the frames are exchanged, since the clips
    // are built anew below and the old one cannot be asked afterwards.
    PxAnimation* shown = char_->animation ? char_->animation->get_curAnim() : nullptr;
    const std::string lastAnim = shown ? shown->name : std::string();

    const std::string image = char_->imageFile;
    const std::string base = "images/" + image;
    rt::Ref<PxFramesCollection> frames;
    // The typed name is the user's, but a file's name came from a mod: it
    // must not reach outside the game's folders.
    if (Paths::keyStaysInside(base, "Character editor image")) {
        try {
            // The files on disk decide the atlas format: an Animation.json in a folder of that
            // name, then a .txt beside the image, and otherwise the Sparrow format without a
            // further check.
            if (Paths::fileExists(base + "/Animation.json", std::string("TEXT")))
                frames = AtlasFrameMaker::construct(image);
            else if (Paths::fileExists(base + ".txt", std::string("TEXT")))
                frames = Paths::getPackerAtlas(image);
            else
                frames = Paths::getSparrowAtlas(image);
        } catch (const rt::Error& e) {
            // A damaged atlas leaves the character without frames; the
            // label then marks its animations.
            PX_TRACE(image + ": " + e.what());
            frames = nullptr;
        }
    }
    // The frames are null here if the name was refused or the atlas failed to load. They must be
    // set before the records are added again, because addToController finds its clips in them.
    char_->set_frames(frames);

    if (!char_->animationsArray.empty()) {
        for (const rt::Ref<CharacterAnimationEntry>& record : char_->animationsArray)
            addToController(*char_, *record);
    } else {
        // Without any records the character gets one "idle" clip, so that there is something to
        // try to play.
        char_->quickAnimAdd("idle", "BF idle dance");
    }
    // Playback resumes by name, as the clips are new. If nothing was playing before, dance
    // chooses.
    if (!lastAnim.empty()) char_->playAnim(lastAnim, true);
    else char_->dance();

    // The list is null until the Animations tab has been built, and the image may be reloaded
    // before that.
    if (ghostDropDown) ghostDropDown->set_selectedLabel(std::string());
    reloadGhost();
}

void CharacterEditorState::loadTemplate() {
    const rt::Dynamic parsed = rt::Json::parse(TemplateCharacter);
    // The character and the ghost each get records of their own from fromJson, so editing one does
    // not change the other.
    for (Character* c : {char_.get(), ghostChar.get()}) {
        c->animOffsets->clear();
        c->animationsArray.clear();
        if (rt::Array* list = parsed.field("animations").asArray())
            for (const rt::Dynamic& entry : list->items)
                c->animationsArray.push_back(CharacterAnimationEntry::fromJson(entry));
        for (const rt::Ref<CharacterAnimationEntry>& record : c->animationsArray) {
            // Offsets missing from a record count as 0, for x and y separately.
            const double x = record->offsets.size() > 0 ? record->offsets[0] : 0;
            const double y = record->offsets.size() > 1 ? record->offsets[1] : 0;
            c->addOffset(record->anim, x, y);
        }
        if (!c->animationsArray.empty()) c->playAnim(c->animationsArray[0]->anim, true);

        c->singDuration = parsed.field("sing_duration").asNumber(0);
        c->positionArray = pair(parsed.field("position"));
        c->cameraPosition = pair(parsed.field("camera_position"));
        c->imageFile = parsed.field("image").toString();
        c->jsonScale = parsed.field("scale").asNumber(1);
        c->noAntialiasing = parsed.field("no_antialiasing").asBool();
        c->originalFlipX = parsed.field("flip_x").asBool();
        c->healthIcon = parsed.field("healthicon").toString();
        // The channels are appended below, so without clearing, the old colours would stay in the
        // first three slots and go on being used.
        c->healthColorArray.clear();
        if (rt::Array* colors = parsed.field("healthbar_colors").asArray())
            for (const rt::Dynamic& channel : colors->items) c->healthColorArray.push_back(channel.asInt());
        c->setPosition(c->positionArray[0] + OFFSET_X + 100, c->positionArray[1]);
    }
    // The order matters: reloading the image adds the clips from the new records and reads the new
    // image name, and the options then copy the finished values into the widgets.
    reloadCharacterImage();
    reloadCharacterDropDown();
    reloadCharacterOptions();
    resetHealthBarColor();
    updatePointerPos();
    genBoyOffsets();
}

void CharacterEditorState::saveCharacter() {
    // Every record is written in the order "Add/Update" makes them, offsets
    // first, whichever way the file that gave it listed its keys.
    auto animations = rt::make<rt::Array>();
    for (const rt::Ref<CharacterAnimationEntry>& record : char_->animationsArray) {
        auto entry = rt::make<rt::Anon>();
        entry->set("offsets", listOf(record->offsets));
        entry->set("indices", listOf(record->indices));
        entry->set("fps", rt::Dynamic(record->fps));
        entry->set("anim", rt::Dynamic(record->anim));
        entry->set("loop", rt::Dynamic(record->loop));
        entry->set("name", rt::Dynamic(record->name));
        animations->push(rt::Dynamic(entry));
    }
    auto document = rt::make<rt::Anon>();
    document->set("animations", rt::Dynamic(animations));
    document->set("no_antialiasing", rt::Dynamic(char_->noAntialiasing));
    document->set("image", rt::Dynamic(char_->imageFile));
    document->set("position", listOf(char_->positionArray));
    document->set("healthicon", rt::Dynamic(char_->healthIcon));
    // The file gets originalFlipX and not flipX, which is inverted for a player; otherwise the
    // same character would be saved differently depending on the Playable Character box.
    document->set("flip_x", rt::Dynamic(char_->originalFlipX));
    document->set("healthbar_colors", listOf(char_->healthColorArray));
    document->set("camera_position", listOf(char_->cameraPosition));
    document->set("sing_duration", rt::Dynamic(char_->singDuration));
    document->set("scale", rt::Dynamic(char_->jsonScale));
    // The suggested file name comes from the character chosen in the Settings tab, so "bf" gives
    // "bf.json", whatever the image is called.
    files.save(rt::Dynamic(document), daAnim + ".json");
}
