#include "source/DialogueBoxVelkin.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"

DialogueBoxVelkin::DialogueBoxVelkin(const rt::Dynamic& dialogueList, const std::optional<std::string>&)
    : dialogueList(dialogueList) {}

void DialogueBoxVelkin::update(double elapsed) {
    PxSpriteGroup::update(elapsed);
    if (finished_) return;
    finished_ = true;
    kill();
    if (finishThing) finishThing();
}

rt::Dynamic DialogueBoxVelkin::parseDialogue(const std::string& path) {
    std::optional<std::string> text;
    if (platform::files::exists(path)) text = platform::files::readText(path);
    else text = platform::assets::getText(path);
    if (text) {
        try {
            rt::Dynamic root = rt::Json::parseFile(*text, path);
            if (root.isAnon()) return root;
            PX_TRACE(path + ": a dialogue file holds one JSON object");
        } catch (const rt::JsonError& e) {
            PX_TRACE(e.what());
        }
    }
    auto empty = rt::make<rt::Anon>();
    empty->set("dialogue", rt::Dynamic(rt::make<rt::Array>()));
    return rt::Dynamic(empty);
}

PX_REGISTER(DialogueBoxVelkin, "DialogueBoxVelkin") {
    r.field("dialogueList", &DialogueBoxVelkin::dialogueList);
    r.field("finishThing", &DialogueBoxVelkin::finishThing);
    r.field("nextDialogueThing", &DialogueBoxVelkin::nextDialogueThing);
    r.field("skipDialogueThing", &DialogueBoxVelkin::skipDialogueThing);
    r.staticMethod("parseDialogue", &DialogueBoxVelkin::parseDialogue);
    r.constructor<rt::Dynamic, std::optional<std::string>>({rt::Dynamic(), rt::Dynamic()});
}
