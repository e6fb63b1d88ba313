// The chart editor's set-up: the chart it starts from, the screen's pieces
// in their drawing order, and the new section every visit appends.
#include "source/editors/ChartingState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/system/PxSound.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/util/PxSave.h"
#include "runtime/Text.h"
#include "source/AttachedSprite.h"
#include "source/Conductor.h"
#include "source/Discord.h"
#include "source/HealthIcon.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "source/editors/AttachedPxText.h"

namespace {

// The chart the editor makes when none is loaded.
rt::Ref<Song> defaultChart() {
    // The note list starts empty and not null; create() then appends the first section through
    // addSection().
    auto song = rt::make<Song>("Test", rt::make<rt::Array>(), 150);
    song->events = rt::make<rt::Array>();
    song->needsVoices = true;
    song->arrowSkin = "";
    song->splashSkin = "noteSplashes";
    song->speed = 1;
    song->stage = "stage";
    song->player1 = "bf";
    song->player2 = "dad";
    song->player3 = std::nullopt;
    song->gfVersion = "gf";
    song->validScore = false;
    return song;
}

const char* const kHelp =
    "W/S or Mouse Wheel - Change Conductor's strum time\n\t\t\nA or Left/D or Right - Go to the previous/next section\n"
    "\t\t\nHold Shift to move 4x faster\n\t\t\nHold Control and click on an arrow to select it\n\t\t\nZ/X - Zoom "
    "in/out\n\t\t\n\n\t\t\nEsc - Test your chart inside Chart Editor\n\t\t\nEnter - Play your chart\n\t\t\nQ/E - "
    "Decrease/Increase Note Sustain Length\n\t\t\nSpace - Stop/Resume song";

// Reads without writing a default, unlike savedOption on the Charting page, which fills in a
// missing key.
bool savedFlag(const char* key) {
    return PxG::save && PxG::save->data && PxG::save->data->get(key).asBool();
}

} // namespace

// Appends one section with default settings. It copies the song's bpm but leaves changeBPM off, so
// the new section carries a tempo without marking a change.
void ChartingState::addSection(int32_t lengthInSteps) {
    auto sec = rt::make<Section>(lengthInSteps);
    sec->bpm = _song->bpm;
    sec->changeBPM = false;
    sec->mustHitSection = true;
    sec->gfSection = false;
    sec->typeOfSection = 0;
    sec->altAnim = false;
    // Makes the list when it is missing, so the method does not depend on the null check create()
    // does later.
    if (!_song->notes) _song->notes = rt::make<rt::Array>();
    _song->notes->push(rt::Dynamic(sec));
}

// The order of the steps matters in two ways: an object added later is drawn over earlier ones,
// and several calls read members that the steps above them set. Move a block only after checking
// both.
void ChartingState::create() {
    if (PlayState::SONG) {
        // The editor and PlayState hold the same Song object, so edits made here are already in
        // PlayState::SONG. The other branch sets up the same sharing for the default chart.
        _song = PlayState::SONG;
    } else {
        _song = defaultChart();
        // Together with the section appended on every visit, a brand-new chart opens with two
        // sections.
        addSection();
        PlayState::SONG = _song;
    }
    // A loaded chart may lack either list. The editing methods use both without a null check, so
    // they are filled in here, before anything else touches them.
    if (!_song->notes) _song->notes = rt::make<rt::Array>();
    if (!_song->events) _song->events = rt::make<rt::Array>();

    DiscordClient::changePresence("Chart Editor", rt::replaceAll(_song->song, "-", " "));

    // Both flags are read before reloadGridLayer() runs, so the first grid is built with the saved
    // vortex setting, just as the check box rebuilds it after a change.
    vortex = savedFlag("chart_vortex");
    ignoreWarnings = savedFlag("ignoreWarnings");

    auto bg = rt::make<PxSprite>();
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string("menuDesat"))));
    // A scroll factor of 0 keeps the backdrop still while the camera follows the chart.
    bg->scrollFactor->set(0, 0);
    bg->set_color(0xFF222222);
    add(bg.get());

    gridLayer = rt::make<PxTypedGroup<PxSprite>>();
    // Added while still empty to fix its place in the drawing order: whatever the group receives
    // later appears above the backdrop and below the waveform.
    add(gridLayer.get());

    waveformSprite = rt::make<PxSprite>(GRID_SIZE, 0);
    // The alpha byte is 0, so the sprite is invisible until a waveform is drawn into it.
    waveformSprite->makeGraphic(PxG::width, PxG::height, 0x00FFFFFF);
    add(waveformSprite.get());

    auto eventIcon = rt::make<PxSprite>(-GRID_SIZE - 5, -90);
    eventIcon->loadGraphic(rt::Dynamic(Paths::image(std::string("eventArrow"))));
    leftIcon = rt::make<HealthIcon>("bf");
    rightIcon = rt::make<HealthIcon>("dad");
    eventIcon->scrollFactor->set(1, 1);
    leftIcon->scrollFactor->set(1, 1);
    rightIcon->scrollFactor->set(1, 1);
    eventIcon->setGraphicSize(30, 30);
    leftIcon->setGraphicSize(0, 45);
    rightIcon->setGraphicSize(0, 45);
    add(eventIcon.get());
    add(leftIcon.get());
    add(rightIcon.get());
    leftIcon->setPosition(GRID_SIZE + 10, -100);
    rightIcon->setPosition(GRID_SIZE * 5.2, -100);

    // The groups are made here, ahead of the first drawing, but added to the screen only after
    // UI_box, so their notes are drawn above the box and the strum line.
    curRenderedSustains = rt::make<PxTypedGroup<PxSprite>>();
    curRenderedNotes = rt::make<PxTypedGroup<Note>>();
    curRenderedNoteType = rt::make<PxTypedGroup<AttachedPxText>>();
    nextRenderedSustains = rt::make<PxTypedGroup<PxSprite>>();
    nextRenderedNotes = rt::make<PxTypedGroup<Note>>();

    // A chart without sections still starts at section 0 (one is appended
    // below), never at -1.
    if (curSection >= _song->notes->length()) curSection = std::max(0, _song->notes->length() - 1);
    // The check above lets a negative index through, since -1 is below any length; this one
    // catches it. With 8 sections, 12 becomes 7 and -1 becomes 0.
    if (curSection < 0) curSection = 0;

    if (PxG::mouse) PxG::mouse->set_visible(true);
    tempBpm = _song->bpm;
    // Appended after the clamp, so an index past the end falls back to the last section the chart
    // already had and not to this new one. With 8 sections it stops at 7, while the new section
    // gets index 8.
    addSection();
    // Lower case with dashes for spaces, so "My Song" becomes "my-song". The comparison with
    // lastSong further down relies on this form.
    currentSongName = rt::replaceAll(rt::toLower(_song->song), " ", "-");

    // The note type numbers are known before the first drawing, which
    // names the numeric types of the rows it draws: without them those
    // rows would lose their types.
    buildNoteTypeMaps();
    loadAudioBuffer();
    reloadGridLayer();
    loadSong();
    Conductor::changeBPM(_song->bpm);
    // Runs after the new section is appended, so the tempo map is made from the full section list.
    Conductor::mapBPMChanges(_song);

    bpmTxt = rt::make<PxText>(1000, 50, 0, std::string(), 16);
    bpmTxt->scrollFactor->set(0, 0);
    add(bpmTxt.get());

    strumLine = rt::make<PxSprite>(0, 50);
    // Nine cells wide: the event column at x 0 to GRID_SIZE, then eight note lanes. addNote turns
    // the mouse position into a lane with the same layout.
    strumLine->makeGraphic(GRID_SIZE * 9, 4);
    add(strumLine.get());

    quant = rt::make<AttachedSprite>(std::string("chart_quant"), std::string("chart_quant"));
    quant->animation->addByPrefix("q", "chart_quant", 0, false);
    quant->animation->play(std::string("q"), true, false, 0);
    // The marker is given strumLine to track, so the line must be made first.
    quant->sprTracker = strumLine;
    quant->xAdd = -32;
    quant->yAdd = 8;
    add(quant.get());

    strumLineNotes = rt::make<PxTypedGroup<StrumNote>>();
    for (int32_t i = 0; i < 8; ++i) {
        // The index in this group is the chart lane, and doANoteThing looks receptors up by it.
        // Lane 5 sits at x = 6 * GRID_SIZE with direction 5 % 4 = 1.
        auto note = rt::make<StrumNote>(GRID_SIZE * (i + 1), strumLine->y, i % 4, 0);
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        // The hitbox has to follow the new size, because doANoteThing tests receptors for overlap
        // with the drawn notes.
        note->updateHitbox();
        note->playAnim("static", true);
        strumLineNotes->add(note.get());
        note->scrollFactor->set(1, 1);
    }
    add(strumLineNotes.get());

    camPos = rt::make<PxObject>(0, 0, 1, 1);
    camPos->setPosition(strumLine->x + CAM_OFFSET, strumLine->y);

    dummyArrow = rt::make<PxSprite>();
    // Exactly one cell in size; addNote reads its y as the row to use when it is called without a
    // time.
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
    add(dummyArrow.get());

    // The first string of each pair must equal the name of a page, as the Events and Charting
    // pages set it.
    UI_box = rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Song", "Song"},
                                                                 {"Section", "Section"},
                                                                 {"Note", "Note"},
                                                                 {"Events", "Events"},
                                                                 {"Charting", "Charting"}},
                                   true);
    UI_box->resize(300, 400);
    UI_box->set_x(640 + GRID_SIZE / 2);
    UI_box->set_y(25);
    UI_box->scrollFactor->set(0, 0);

    text = kHelp;
    const std::vector<std::string> lines = rt::split(text, "\n");
    const std::string font = Paths::font(std::string("vcr.ttf"));
    // Emptied first so that running create() again does not keep the earlier lines.
    helpLines.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        auto line = rt::make<PxText>(UI_box->x, UI_box->y + UI_box->get_height() + 8 + 14 * static_cast<double>(i), 0,
                                     lines[i], 16);
        line->setFormat(font, 16, 0xFFFFFFFF, std::string("left"));
        line->scrollFactor->set(0, 0);
        add(line.get());
        helpLines.push_back(line);
    }

    add(UI_box.get());
    // The pages are built only now because they attach themselves to UI_box.
    addSongUI();
    addSectionUI();
    addNoteUI();
    addEventsUI();
    addChartingUI();
    updateHeads();
    // Comes after addChartingUI(), which creates the waveform's check boxes.
    updateWaveform();

    add(curRenderedSustains.get());
    add(curRenderedNotes.get());
    add(curRenderedNoteType.get());
    add(nextRenderedSustains.get());
    add(nextRenderedNotes.get());

    // A song other than the last one shown goes through changeSection(); reopening the same song
    // keeps the clamped section. lastSong may only be updated after this test, or the two names
    // would always match.
    if (lastSong != currentSongName) changeSection();
    lastSong = currentSongName;

    zoomTxt = rt::make<PxText>(10, 10, 0, std::string("Zoom: 1x"), 16);
    zoomTxt->scrollFactor->set(0, 0);
    add(zoomTxt.get());

    updateGrid();
    MusicBeatState::create();
}

// An empty page of UI_box named after its tab.
void ChartingState::addPage(const std::string& name) {
    auto page = rt::make<PxUI>(UI_box.get());
    page->name = name;
    UI_box->addGroup(page.get());
}
