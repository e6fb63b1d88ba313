#pragma once
// The chart editor: one section of the chart in `PlayState.SONG` on a grid
// (an event column and eight lane columns, the next section dimmed below
// it), the instrumental as the engine's music and the vocals as a sound of
// their own under a play line, and the tab panel at the right.
//
// Definitions are split by concern in source/editors/ChartingState/:
// Create.cpp (the screen's set-up and the built-in lists), Sections.cpp
// (time and grid y, section starts, steps, moving between sections, zoom,
// the icons), Grid.cpp (the grid layer and the note, sustain, event and
// label sprites), Editing.cpp (placing, selecting and deleting notes and
// events), Update.cpp (the frame: clicks, keys, vortex), Playback.cpp
// (status text, receptor flashes, hitsounds, metronome), Saving.cpp and
// Files.cpp (chart, events and autosave; character files), Audio.cpp (the
// two tracks and the waveform), the pages' SongTab.cpp, SectionTab.cpp,
// NoteTab.cpp, EventsTab.cpp, ChartingTab.cpp, and WidgetEvents.cpp (what
// the pages' edits do to the chart).
#include "source/MusicBeatState.h"
#include "source/editors/EditorFileDialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
namespace audio {
class AudioBuffer;
}
} // namespace platform

class AttachedPxText;
class AttachedSprite;
class HealthIcon;
class Note;
class PxObject;
class PxSound;
class PxSprite;
class PxText;
class PxTypedButton;
class PxUICheckBox;
class PxUIDropDownMenuCustom;
class PxUIInputText;
class PxUINumericStepper;
class PxUITabMenu;
class Song;
class StrumNote;
template <class T>
class PxTypedGroup;

class ChartingState : public MusicBeatState {
    PX_CLASS(ChartingState, MusicBeatState)
public:
    ChartingState();
    ~ChartingState() override;

    // Side of one grid cell, pixels; notes drawn by the editor are this size.
    static int32_t GRID_SIZE;
    // The section shown; kept from one visit to the next.
    static int32_t curSection;
    // The song key shown at the end of the last set-up.
    static std::string lastSong;
    static bool vortex;
    static int32_t curQuant;
    // The note types the editor offers, in order; a chart storing a type
    // as a number indexes this list.
    static std::vector<std::string> noteTypeList;

    // --- the chart and what the editor keeps of it --------------------------------
    rt::Ref<Song> _song;
    // The selected note row or event row of `_song` itself, or null.
    rt::Ref<rt::Array> curSelectedNote;
    int32_t curEventSelected = 0;
    double tempBpm = 0;
    // Note type name -> number, and number -> name.
    rt::Ref<rt::Map> noteTypeMap;
    rt::Ref<rt::Map> noteTypeIntMap;
    int32_t currentType = 0;
    int32_t sectionToCopy = 0;
    rt::Ref<rt::Array> notesCopied;
    bool ignoreWarnings = false;
    // [name, description] rows of the events offered, the empty one first.
    rt::Ref<rt::Array> eventStuff;
    std::string currentSongName;
    std::string text;
    std::vector<double> zoomList{0.5, 1, 2, 4, 8, 12, 16, 24};
    int32_t curZoom = 1;
    // Vortex snap sizes in steps.
    std::vector<double> quants{4, 2, 4.0 / 3.0, 1, 0.5};
    int32_t gridMult = 2;
    int32_t CAM_OFFSET = 360;

    // --- what is on screen ----------------------------------------------------------
    // The five-tab panel: Song, Section, Note, Events, Charting.
    rt::Ref<PxUITabMenu> UI_box;
    rt::Ref<PxText> bpmTxt;
    rt::Ref<PxText> zoomTxt;
    rt::Ref<PxObject> camPos;
    rt::Ref<PxSprite> strumLine;
    rt::Ref<PxTypedGroup<StrumNote>> strumLineNotes;
    rt::Ref<AttachedSprite> quant;
    rt::Ref<PxSprite> dummyArrow;
    rt::Ref<PxTypedGroup<PxSprite>> gridLayer;
    rt::Ref<PxSprite> gridBG;
    rt::Ref<PxSprite> waveformSprite;
    rt::Ref<PxTypedGroup<Note>> curRenderedNotes;
    rt::Ref<PxTypedGroup<PxSprite>> curRenderedSustains;
    rt::Ref<PxTypedGroup<AttachedPxText>> curRenderedNoteType;
    rt::Ref<PxTypedGroup<Note>> nextRenderedNotes;
    rt::Ref<PxTypedGroup<PxSprite>> nextRenderedSustains;
    rt::Ref<HealthIcon> leftIcon;
    rt::Ref<HealthIcon> rightIcon;
    // The help lines under the panel, in order.
    std::vector<rt::Ref<PxText>> helpLines;

    // --- audio ------------------------------------------------------------------------
    // The vocal track; the instrumental is the engine's music.
    rt::Ref<PxSound> vocals;
    // Decoded instrumental (0) and vocals (1) for the waveform.
    rt::Ref<rt::Array> audioBuffers;
    bool waveformPrinted = true;
    double lastConductorPos = 0;
    double colorSine = 0;
    // The pending save dialog.
    rt::Dynamic _file;
    // Fields whose focus, and drop-down lists whose open list, keep the
    // editor's keys off (the tab builders list theirs).
    std::vector<rt::Ref<PxUIInputText>> blockPressWhileTypingOn;
    std::vector<rt::Ref<PxUINumericStepper>> blockPressWhileTypingOnStepper;
    std::vector<rt::Ref<PxUIDropDownMenuCustom>> blockPressWhileScrolling;

    // --- the tabs' widgets (null until their tab is built) -------------------------
    // Song tab
    rt::Ref<PxUIInputText> UI_songTitle;
    rt::Ref<PxUIInputText> noteSkinInputText;
    rt::Ref<PxUIInputText> noteSplashesInputText;
    rt::Ref<PxUIDropDownMenuCustom> stageDropDown;
    // Section tab
    rt::Ref<PxUINumericStepper> stepperLength;
    rt::Ref<PxUINumericStepper> stepperSectionBPM;
    rt::Ref<PxUICheckBox> check_mustHitSection;
    rt::Ref<PxUICheckBox> check_gfSection;
    rt::Ref<PxUICheckBox> check_changeBPM;
    rt::Ref<PxUICheckBox> check_altAnim;
    // Note tab
    rt::Ref<PxUINumericStepper> stepperSusLength;
    rt::Ref<PxUIInputText> strumTimeInputText;
    rt::Ref<PxUIDropDownMenuCustom> noteTypeDropDown;
    // Events tab
    rt::Ref<PxUIDropDownMenuCustom> eventDropDown;
    rt::Ref<PxText> descText;
    rt::Ref<PxText> selectedEventText;
    rt::Ref<PxUIInputText> value1InputText;
    rt::Ref<PxUIInputText> value2InputText;
    // Charting tab
    rt::Ref<PxUICheckBox> check_mute_inst;
    rt::Ref<PxUICheckBox> check_vortex;
    rt::Ref<PxUICheckBox> check_warnings;
    rt::Ref<PxUICheckBox> playSoundBf;
    rt::Ref<PxUICheckBox> playSoundDad;
    rt::Ref<PxUICheckBox> metronome;
    rt::Ref<PxUICheckBox> disableAutoScrolling;
    rt::Ref<PxUICheckBox> waveformEnabled;
    rt::Ref<PxUICheckBox> waveformUseInstrumental;
    rt::Ref<PxUINumericStepper> metronomeStepper;
    rt::Ref<PxUINumericStepper> metronomeOffsetStepper;
    rt::Ref<PxUINumericStepper> instVolume;
    rt::Ref<PxUINumericStepper> voicesVolume;

    // --- set-up -----------------------------------------------------------------------
    void create() override;
    void update(double elapsed) override;
    // The panels' edits (filled in with the panels).
    void getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic& data,
                  const rt::Ref<rt::Array>& params) override;

    // --- time, grid y and sections ----------------------------------------------
    double getStrumTime(double y, bool doZoomCalc = true);
    double getYfromStrum(double strumTime, bool doZoomCalc = true);
    double sectionStartTime(int32_t add = 0);
    int32_t recalculateSteps(double add = 0);
    void changeSection(int32_t sec = 0, bool updateMusic = true);
    void resetSection(bool songBeginning = false);
    void updateZoom();
    void updateHeads();

    // --- drawing ------------------------------------------------------------------------
    void reloadGridLayer();
    void updateGrid();
    rt::Ref<Note> setupNoteData(const rt::Ref<rt::Array>& i, bool isNextSection);
    rt::Ref<PxSprite> setupSusNote(const rt::Ref<Note>& note);
    std::string getEventName(const rt::Ref<rt::Array>& names);

    // --- editing ----------------------------------------------------------------------
    // Absent arguments take the mouse cell, `currentType` and a sustain of 0.
    void addNote(const rt::Dynamic& time = rt::Dynamic(), const rt::Dynamic& lane = rt::Dynamic(),
                 const rt::Dynamic& type = rt::Dynamic());
    void deleteNote(const rt::Ref<Note>& note);
    void selectNote(const rt::Ref<Note>& note);
    void changeNoteSustain(double value);
    void changeEventSelected(int32_t change = 0);
    // Vortex placement: removes the lane's note under the play line, else adds one.
    void doANoteThing(double time, int32_t lane, int32_t type);
    void clearSong();
    void clearEvents();
    // Each section's note list, in section order.
    rt::Ref<rt::Array> getNotes();

    // --- chart and files ------------------------------------------------------------
    // Appends a section of the song's tempo, a player section.
    void addSection(int32_t lengthInSteps = 16);
    // Orders rows by their time (element 0).
    static int32_t sortByTime(const rt::Dynamic& a, const rt::Dynamic& b);
    void saveLevel();
    void saveEvents();
    void autosaveSong();
    void loadJson(const std::string& song);
    void loadSong();
    void generateSong();
    void loadAudioBuffer();
    void updateWaveform();
    std::string loadHealthIconFromCharacter(const std::string& character);

    // --- panels (pages filled later) ----------------------------------------------
    void addSongUI();
    void addSectionUI();
    void addNoteUI();
    void addEventsUI();
    void addChartingUI();
    void updateNoteUI();
    void updateSectionUI();
    // Moves the Events tab's buttons and labels with the selected sub-event.
    void setAllLabelsOffset(PxTypedButton* button, double x, double y);

    // noteTypeMap and noteTypeIntMap from the built-in note types.
    void buildNoteTypeMaps();

    // The zoom factor of `curZoom`, 0 outside the list.
    double zoomFactor() const;

    // --- the pages' own actions -----------------------------------------------------
    // Song page: restarts the editor on the autosaved chart; without a
    // readable one nothing changes.
    void loadAutosave();
    // Song page: the song's events file, when there is one, replaces the
    // events; a file that cannot be read changes nothing.
    void loadEventsFile();
    // Section page: the section clipboard and the operations on the shown
    // section. copyLastSection copies the section `offset` back (forward
    // when negative) into the later of the two, shifted by as many sections.
    void copySection();
    void pasteSection();
    void clearSection();
    void swapSectionLanes();
    void copyLastSection(int32_t offset);
    void duetSection();
    void mirrorSection();
    // Note page: the list's text for a type ("3. Name"; type 0 its bare name).
    static std::string noteTypeLabel(int32_t type, const std::string& name);
    // Events page: a row whose third place is empty is an event row.
    static bool isEventRow(const rt::Array* row);
    // Events page: the mods' event descriptions join eventStuff.
    void addCustomEvents();
    // Events page: "-" and "+" on the selected event row.
    void removeSubEvent();
    void addSubEvent();
    // The shown sub-event of the selected event row, or null.
    rt::Array* selectedSubEvent() const;
    // --- editing, frame update, playback feedback, saving -----------------------
    // The chart lane (0-7) of a drawn note of the current section.
    int32_t chartLaneOf(const Note& note) const;
    // The chart's save and open dialogs; `_file` mirrors its reference.
    EditorFileDialog files;
    // Steps of the current section: below 1 (or absent) it counts as 16.
    int32_t currentSectionSteps() const;
    // A music time before 0 or past the end is paused (past the end: back
    // to 0 and section 0).
    void keepMusicInBounds();
    // The song clock, the play line and the camera point on the music.
    void placePlayLine();
    // The mouse over the current section's part of the grid (the next
    // section's part takes no clicks).
    bool mouseOverCurrentSection() const;
    // Clicks on the grid and the mouse cell.
    void mouseOnGrid();
    // The key table; true when the editor was left for the chooser (the
    // frame ends there).
    bool editorKeys(double elapsed);
    void vortexKeys();
    void sectionKeys();
    // The feedback every frame ends with, then the base update.
    void endOfFrame(double elapsed);
    // "<time> / <length>\nSection: ..." of the status text.
    std::string statusText() const;
    // A missing tab widget counts as unchecked.
    static bool isChecked(const rt::Ref<PxUICheckBox>& box);
    // The events in time order, in place (before every save).
    void sortEvents();
    // Offers `document` (trimmed JSON) under `defaultFileName`.
    void offer(const rt::Dynamic& document, const std::string& defaultFileName);
    // The pixels [x0, x1) of one row of the waveform that are lit.
    struct WaveformRow {
        int32_t x0 = 0, x1 = 0;
    };
    // The waveform's rows drawn on `canvas` (a row of pixels spans the
    // samples of stepCrochet × steps × 1.1 / 16 ms less the zoom), from the
    // track's sample at `startMs` on, until `rows` rows are drawn or the
    // track ends. `lit` holds the rows of the picture on the canvas before
    // (empty for a clear canvas): what the new one does not cover is
    // cleared; on return it holds the new picture's rows.
    static void drawWaveform(platform::BitmapData& canvas, const platform::audio::AudioBuffer& buffer, double startMs,
                             double stepCrochet, int32_t steps, double zoom, double rows,
                             std::vector<WaveformRow>& lit);
    static void clearWaveform(platform::BitmapData& canvas, const std::vector<WaveformRow>& lit);
    // The rows of the waveform's picture on its canvas.
    std::vector<WaveformRow> waveformRows_;

private:
    // The music's time, 0 without music.
    double musicTime() const;
    bool left_ = false;
};
