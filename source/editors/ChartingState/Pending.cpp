// Entry points whose work is still being written; each does nothing yet so
// the screen and the pages that call them already build and run.
#include "source/editors/ChartingState.h"

#include "source/Note.h"
#include "pixie/ui/PxTypedButton.h"

void ChartingState::addNote(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {}
void ChartingState::deleteNote(const rt::Ref<Note>&) {}
void ChartingState::selectNote(const rt::Ref<Note>&) {}
void ChartingState::changeNoteSustain(double) {}
void ChartingState::changeEventSelected(int32_t) {}
void ChartingState::doANoteThing(double, int32_t, int32_t) {}
void ChartingState::clearSong() {}
void ChartingState::clearEvents() {}
rt::Ref<rt::Array> ChartingState::getNotes() { return rt::make<rt::Array>(); }
int32_t ChartingState::sortByTime(const rt::Dynamic&, const rt::Dynamic&) { return 0; }
void ChartingState::saveLevel() {}
void ChartingState::saveEvents() {}
void ChartingState::autosaveSong() {}
void ChartingState::loadJson(const std::string&) {}
