#include "source/editors/WeekEditorState.h"

#include "runtime/Num.h"
#include "runtime/Text.h"

namespace {

rt::Dynamic opponentColour() {
    return rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(146), rt::Dynamic(113), rt::Dynamic(253)}));
}

} // namespace

void WeekEditorState::rebuildSongs(rt::Dynamic& week, const std::string& songsText) {
    rt::Anon* fields = week.asAnon();
    if (!fields) return;
    std::vector<std::string> parts = rt::split(rt::trim(songsText), ",");
    for (std::string& part : parts) part = rt::trim(part);
    rt::Ref<rt::Array> songs(week.field("songs").asArray());
    if (!songs) {
        songs = rt::make<rt::Array>();
        fields->set("songs", rt::Dynamic(songs));
    }
    const int32_t count = static_cast<int32_t>(parts.size());
    while (songs->length() > count) songs->pop();
    for (int32_t i = 0; i < count; ++i) {
        rt::Array* entry = songs->get(i).asArray();
        if (!entry) {
            songs->set(i, rt::Dynamic(rt::make<rt::Array>(
                              std::vector<rt::Dynamic>{rt::Dynamic(parts[size_t(i)]), rt::Dynamic("dad"), opponentColour()})));
            continue;
        }
        entry->set(0, rt::Dynamic(parts[size_t(i)]));
        if (entry->get(1).isNull()) {
            entry->set(1, rt::Dynamic("dad"));
            entry->set(2, opponentColour());
        }
    }
}

std::optional<std::array<int32_t, 3>> WeekEditorState::pasteColor(const std::string& text) {
    std::vector<int32_t> numbers;
    for (const std::string& part : rt::split(rt::trim(text), ",")) {
        int32_t read = 0;
        if (!rt::parseInt(part, read)) continue;
        // Widened first: the most negative int has no positive int32.
        int64_t v = read;
        if (v < 0) v = -v;
        if (v >= 256) v = 255;
        numbers.push_back(static_cast<int32_t>(v));
    }
    if (numbers.size() < 3) return std::nullopt;
    return std::array<int32_t, 3>{numbers[0], numbers[1], numbers[2]};
}

void WeekEditorState::create() {
    editorstandin::build(*this, "Week Editor", standIn);
    MusicBeatState::create();
}

void WeekEditorState::update(double elapsed) {
    editorstandin::update(*this, standIn);
    MusicBeatState::update(elapsed);
}

PX_REGISTER(WeekEditorState, "editors.WeekEditorState") {
    using C = WeekEditorState;
    r.field("weekFile", &C::weekFile);
    r.constructor<rt::Dynamic>({rt::Dynamic()});
}
