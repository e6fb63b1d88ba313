#include "source/editors/EditorPlayState.h"

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxTimer.h"
#include "platform/assets/Files.h"
#include "source/Note.h"
#include "source/NoteSplash.h"
#include "source/Paths.h"
#include "source/StrumNote.h"
#include "source/editors/EditorLua.h"

rt::Weak<EditorPlayState> EditorPlayState::instance;

EditorPlayState::EditorPlayState()
    : comboGroup(rt::make<PxTypedGroup<PxSprite>>()), strumLineNotes(rt::make<PxTypedGroup<StrumNote>>()),
      opponentStrums(rt::make<PxTypedGroup<StrumNote>>()), playerStrums(rt::make<PxTypedGroup<StrumNote>>()),
      grpNoteSplashes(rt::make<PxTypedGroup<NoteSplash>>()), notes(rt::make<PxTypedGroup<Note>>()),
      unspawnNotes(rt::make<rt::Array>()), noteTypeMap(rt::make<rt::Map>()), keysArray(rt::make<rt::Array>()) {}

void EditorPlayState::create() {
    instance = this;
    MusicBeatState::create();
    startNoteTypeScripts();
}

int32_t EditorPlayState::startNoteTypeScripts() {
    int32_t started = 0;
    for (const rt::Dynamic& type : noteTypeMap->keys()) {
        // Note-type names come from chart text: a name that would leave the
        // mods folder finds nothing.
        const std::string key = "custom_notetypes/" + type.toString() + ".lua";
        if (!Paths::keyStaysInside(key, "note type script")) continue;
        const std::string path = Paths::modFolders(key);
        if (!platform::files::exists(path)) continue;
        auto host = rt::make<EditorLua>(path);
        ++started;
        // The timer holds the host's only handle: it stops and drops it.
        rt::make<PxTimer>()->start(0.1, [host](PxTimer*) { host->stop(); });
    }
    noteTypeMap->clear();
    return started;
}

namespace {
rt::Ref<EditorPlayState> readInstance() { return EditorPlayState::instance.lock(); }
rt::Ref<EditorPlayState> writeInstance(const rt::Ref<EditorPlayState>& value) {
    EditorPlayState::instance = value.get();
    return value;
}
} // namespace

PX_REGISTER(EditorPlayState, "editors.EditorPlayState") {
    using E = EditorPlayState;
    r.staticProperty("instance", &readInstance, &writeInstance);
    r.field("strumLine", &E::strumLine);
    r.field("comboGroup", &E::comboGroup);
    r.field("strumLineNotes", &E::strumLineNotes);
    r.field("opponentStrums", &E::opponentStrums);
    r.field("playerStrums", &E::playerStrums);
    r.field("grpNoteSplashes", &E::grpNoteSplashes);
    r.field("notes", &E::notes);
    r.field("unspawnNotes", &E::unspawnNotes);
    r.field("generatedMusic", &E::generatedMusic);
    r.field("vocals", &E::vocals);
    r.field("startOffset", &E::startOffset);
    r.field("startPos", &E::startPos);
    r.field("scoreTxt", &E::scoreTxt);
    r.field("stepTxt", &E::stepTxt);
    r.field("beatTxt", &E::beatTxt);
    r.field("timerToStart", &E::timerToStart);
    r.field("noteTypeMap", &E::noteTypeMap);
    r.field("keysArray", &E::keysArray);
    r.field("songHits", &E::songHits);
    r.field("songMisses", &E::songMisses);
    r.field("startingSong", &E::startingSong);
    r.field("combo", &E::combo);
    r.field("COMBO_X", &E::COMBO_X);
    r.field("COMBO_Y", &E::COMBO_Y);
    r.method("startNoteTypeScripts", &E::startNoteTypeScripts);
    r.constructor<>();
}
