#pragma once
// A falling note: a tap note, or one piece of a long note. A long note is a
// head followed by a chain of sustain pieces, each its own Note linked to
// the piece before it through prevNote. The note loads its skin, applies
// its type and keeps its hit-window flags; gameplay creates, moves and
// judges it.
//
// prevNote of a note with nothing before it is the note itself. That link
// is not stored (it would keep the note alive forever): the storage holds
// null and get_prevNote() answers the note itself, by name too.
#include "pixie/PxSprite.h"
#include "runtime/SharedText.h"
#include "runtime/SlabPool.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

class ColorSwap;

class Note : public PxSprite {
    PX_CLASS(Note, PxSprite)
public:
    using Text = std::optional<std::string>;

    // Lane spacing in pixels (160 at the notes' 0.7 scale).
    static double swagWidth;
    static int32_t PURP_NOTE;
    static int32_t BLUE_NOTE;
    static int32_t GREEN_NOTE;
    static int32_t RED_NOTE;

    Note(double strumTime, int32_t noteData, const rt::Ref<Note>& prevNote, bool sustainNote = false,
         bool inEditor = false);
    // A note as the constructor makes it. Inside an open RememberSkins scope
    // the first note of each lane and kind (tap or sustain piece, in the
    // editor or not) is kept as a pattern, and each later one is a copy of
    // it (see the state copy below) given its own time and note before,
    // which the constructor's sustain piece changes as it always does.
    static rt::Ref<Note> make(double strumTime, int32_t noteData, const rt::Ref<Note>& prevNote,
                              bool sustainNote = false, bool inEditor = false);
    // A chart's sustain piece that the next piece, made right after it,
    // turns into a middle piece (see the constructor): made as that middle
    // piece at once, a copy of a middle pattern of its own, and left as it
    // is by the next piece. Only where nothing changes the piece in between
    // but what leaves its skin alone (see typeKeepsSkin); where no pattern
    // can be had, the piece make makes.
    static rt::Ref<Note> makeMiddlePiece(double strumTime, int32_t noteData, const rt::Ref<Note>& prevNote);
    // Whether giving a note this type leaves its skin, clips and size as
    // they were.
    static bool typeKeepsSkin(const rt::SharedText& type);
    // from's state, as PxSprite's copy makes it, with a colour swap of its
    // own (see ColorSwap::deferredCopy). For make's patterns: only for a
    // note copyable() accepts.
    // With fromKept, from is one of make's patterns: the copy's controller
    // is owed (see PxSprite's state copy).
    Note(const Note& from, StateCopy tag, bool useGraphic, bool fromKept = false);
    // Whether the copy above makes a note equal to this one (besides
    // PxSprite's conditions: its swap still deferred, no shader put in
    // place, no camera list or scratch parts made).
    bool copyableNote() const;
    // Lets go of the chain before it one note at a time: a chart's notes
    // link back to the start, and releasing them one destructor inside the
    // next would overflow the stack on a long chart.
    ~Note() override;
    // A chart's notes are made one after the other and go together: slabs
    // keep them side by side in memory (see rt::SlabPool).
    RT_SLAB_ALLOCATION(Note, 32)

    // What the note pass and a note's draw read or write every frame, side
    // by side: a dense chart has thousands of live notes, and each field
    // elsewhere in the object would be one more line to fetch per note.
    double strumTime = 0;
    double distance = 2000;
    double offsetX = 0;
    double offsetY = 0;
    double offsetAngle = 0;
    double multAlpha = 1;
    double earlyHitMult = 0.5;
    rt::Ref<Note> prevNote; // null: the note itself (see get_prevNote)
    int32_t noteData = 0;
    bool mustPress = false;
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    bool ignoreNote = false;
    bool hitByOpponent = false;
    bool isSustainNote = false;
    bool inEditor = false;
    bool copyX = true;
    bool copyY = true;
    bool copyAngle = true;
    bool copyAlpha = true;

private:
    // The swap whose first shader `shader` still has to take; null once it
    // has (or once something else was put there). Until then a drawn note
    // draws with the stock shader of its swap's values that every such
    // note shares (ColorSwap::sharedShader), placed in `shader` and noted
    // here, so that a shader put there by anything else is left alone.
    rt::Ref<ColorSwap> shaderFrom_;
    const PxGraphicsShader* sharedShader_ = nullptr;

public:
    // What only a hit, the chart editor's event labels or a script reads
    // or writes, kept apart and made when first asked for (hitRecord): a
    // chart's thousands of queued notes are written one after the other,
    // and most of them never need it. A note without one reads these
    // initial values (hitValues), by name too.
    struct HitRecord {
        rt::SharedString eventName;
        rt::SharedString eventVal1;
        rt::SharedString eventVal2;
        int32_t eventLength = 0;
        double noteSplashHue = 0;
        double noteSplashSat = 0;
        double noteSplashBrt = 0;
        double hitHealth = 0.023;
        double missHealth = 0.0475;
        std::string rating = "unknown";
        double ratingMod = 0;
        double lastNoteOffsetXForPixelAutoAdjusting = 0;
        double lastNoteScaleToo = 1;
    };
    // The note's record, made now if it has none yet.
    HitRecord& hitRecord() {
        if (!hit_) makeHitRecord();
        return *hit_;
    }
    // What the record holds, or the initial values while there is none.
    const HitRecord& hitValues() const { return hit_ ? *hit_ : kNoHitRecord; }
    // Whether the record was made (for tests: reads never make it).
    bool hasHitRecord() const { return hit_ != nullptr; }
    // A record field by name, Field pointing at it: a read never makes
    // the record, a write does.
    template <auto Field>
    using HitField = std::remove_cvref_t<decltype(std::declval<HitRecord&>().*Field)>;
    template <auto Field>
    HitField<Field> readHit() const {
        return hitValues().*Field;
    }
    template <auto Field>
    void writeHit(HitField<Field> value) {
        hitRecord().*Field = std::move(value);
    }

    // The rest in order of size, without holes: a chart's notes are written
    // one after the other, and every byte a note leaves out is memory the
    // chart's making does not write. (Scripts list the fields in
    // registration order, not this one.)
    int32_t row = 0;

private:
    // Draws left until a note the cameras last took is asked again whether
    // any of them still would before its draw (a hint only: the draw
    // itself asks each camera in any case). A note seen once mostly stays
    // in view until it is hit or missed.
    uint8_t cameraRecheckIn_ = 0;

public:
    bool noteWasHit = false;
    bool gfNote = false;
    bool noteSplashDisabled = false;
    bool ratingDisabled = false;
    bool noAnimation = false;
    bool hitCausesMiss = false;
    bool hitsoundDisabled = false;

private:
    // Made a middle piece ahead of the piece after it (makeMiddlePiece):
    // that piece's constructor change is done already.
    bool shapedAhead_ = false;

public:
    double originalHeightForCalcs = 6;
    double sustainLength = 0;
    // The texts, each one shared string (see rt::SharedText): null is an
    // unset type, splash or skin.
    rt::SharedText noteType;

private:
    // The colour shift; a chart's notes of one lane share one until a note
    // first hands its own out or changes it (ColorSwap::sharedByNotes):
    // read it through colorSwap(), as scripts do.
    rt::Ref<ColorSwap> colorSwap_;

public:
    rt::SharedText noteSplashTexture;
    rt::SharedText texture;

private:
    std::unique_ptr<HitRecord> hit_;
    static const HitRecord kNoHitRecord;
    void makeHitRecord();
    // The splash's colour shift kept for a hit: a note whose record is
    // not made yet and that takes the initial values needs none made.
    void keepSplashShift(double hue, double saturation, double brightness);

public:

    // The note's colour shift, its own (made now from the one it shares,
    // if it still shares one), as a read by name gives it.
    const rt::Ref<ColorSwap>& colorSwap() {
        ownColorSwap();
        return colorSwap_;
    }
    rt::Ref<ColorSwap> read_colorSwap();
    void write_colorSwap(const rt::Ref<ColorSwap>& value);
    // Whether the note still shares its colour shift with others (for
    // tests: reads through colorSwap() end that).
    bool sharesColorSwap() const;

    Note* get_prevNote() { return prevNote ? prevNote.get() : this; }
    rt::Ref<Note> read_prevNote() { return rt::Ref<Note>(get_prevNote()); }
    rt::Ref<Note> set_prevNote(const rt::Ref<Note>& value);

    Text set_noteType(const Text& value);
    // What set_noteType does, without handing a copy of the text back: the
    // chart's loop sets the type of every note and reads nothing back.
    void applyNoteType(const Text& value);
    void applyNoteType(const std::string& value);
    // The same with a type held already: the note shares its string.
    void applyNoteType(const rt::SharedText& value);
    Text set_texture(const Text& value);

    void reloadNote(const Text& prefix = std::nullopt, const Text& texture = std::nullopt,
                    const Text& suffix = std::nullopt);
    void loadNoteAnims();
    void loadPixelNoteAnims();

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

    // The sprite's shader by name: the colour shift's, made on first ask
    // (a queued note is not drawn for a long while, and many never are by
    // the time a song ends early).
    rt::Ref<PxGraphicsShader> read_shader();
    void write_shader(const rt::Ref<PxGraphicsShader>& value);

    // While one is open, notes remember the skins they load by name: a
    // chart's thousands of notes ask for the same few. Only for work that
    // runs no scripts and changes no files or caches meanwhile; close()
    // (or the end of the scope) forgets them.
    class RememberSkins {
    public:
        RememberSkins();
        ~RememberSkins() { close(); }
        RememberSkins(const RememberSkins&) = delete;
        RememberSkins& operator=(const RememberSkins&) = delete;
        void close();

    private:
        bool open_ = true;
    };

    // The direction's colour name ("purple", "blue", "green", "red") of a
    // lane, any side.
    static const char* colorOf(int32_t lane);

private:
    // The constructor's change to the sustain piece before this one, which
    // becomes a middle piece.
    void shapePieceBefore();
    // That change made to this piece: its middle clip, stretched by the
    // factor middleStretch gives.
    void shapeAsMiddle(double stretch);
    // The stretch of a middle piece at the current tempo and scroll speed,
    // the piece after it of this height (a pixel stage's reads it).
    static double middleStretch(double nextHeight);
    // The middle piece a lane's end pattern becomes at the current stretch,
    // kept beside make's patterns; null where none can be had.
    static const Note* middlePattern(int32_t lane);
    // A copy of one of make's patterns given its own time and note before,
    // the piece before reshaped as the constructor's sustain piece does.
    static rt::Ref<Note> copyOfPattern(const Note& pattern, double strumTime, const rt::Ref<Note>& prevNote);
    void takeShader();
    // Gives the note a swap of its own in place of a shared one, where the
    // colour shift or the shader's source still is one.
    void ownColorSwap();
    // The shader a draw uses while the swap's own is not taken: the shared
    // one for its values, else the swap's own.
    void pickShader();
};
