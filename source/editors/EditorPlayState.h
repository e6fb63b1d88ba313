#pragma once
// STAND-IN for the chart editor's test play, which is not built yet: only
// what its note-type scripts reach exists so far: the running instance, the
// fields scripts read and write by name, and the start of the custom
// note-type scripts. The real state replaces this one in place (same path,
// same registered name "editors.EditorPlayState").
#include "source/MusicBeatState.h"

#include <cstdint>

class Note;
class NoteSplash;
class PxSound;
class PxSprite;
class PxText;
class StrumNote;
template <class T>
class PxTypedGroup;

class EditorPlayState : public MusicBeatState {
    PX_CLASS(EditorPlayState, MusicBeatState)
public:
    // The running test play, or null; weak, so a state that is gone reads null.
    static rt::Weak<EditorPlayState> instance;

    rt::Ref<PxSprite> strumLine;
    rt::Ref<PxTypedGroup<PxSprite>> comboGroup;
    rt::Ref<PxTypedGroup<StrumNote>> strumLineNotes;
    rt::Ref<PxTypedGroup<StrumNote>> opponentStrums;
    rt::Ref<PxTypedGroup<StrumNote>> playerStrums;
    rt::Ref<PxTypedGroup<NoteSplash>> grpNoteSplashes;
    rt::Ref<PxTypedGroup<Note>> notes;
    rt::Ref<rt::Array> unspawnNotes;
    bool generatedMusic = false;
    rt::Ref<PxSound> vocals;
    double startOffset = 0;
    double startPos = 0;
    rt::Ref<PxText> scoreTxt;
    rt::Ref<PxText> stepTxt;
    rt::Ref<PxText> beatTxt;
    double timerToStart = 0;
    rt::Ref<rt::Map> noteTypeMap;
    rt::Ref<rt::Array> keysArray;
    int32_t songHits = 0;
    int32_t songMisses = 0;
    bool startingSong = true;
    int32_t combo = 0;
    double COMBO_X = 0;
    double COMBO_Y = 0;

    EditorPlayState();

    void create() override;

    // For every note type in noteTypeMap whose "custom_notetypes/<type>.lua"
    // exists in the mods, one editor script host, stopped and dropped 0.1 s
    // later; then noteTypeMap is emptied. The number of hosts started.
    int32_t startNoteTypeScripts();
};
