#pragma once
// A play screen over a chart made in code (sections given as flags), with a
// recording script host attached, for the tests of what happens while the
// song runs: beats, the camera target and chart events. Files a test writes
// under the build's bin/ folder are removed afterwards; the song clock's
// tempo is put back.
#include "PlayFixture.h"
#include "ScriptTestHost.h"

#include "source/Conductor.h"
#include "source/Section.h"
#include "source/Song.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace playtest {

struct SectionFlags {
    bool mustHit = false;
    bool gfSection = false;
    double changeBPMTo = 0; // 0: no tempo change
};

class SongScreenTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        savedBpm_ = Conductor::bpm;
    }
    void TearDown() override {
        s = nullptr;
        host = nullptr;
        PlayTest::TearDown();
        for (const std::filesystem::path& file : written_) std::filesystem::remove(file);
        Conductor::changeBPM(savedBpm_);
        Conductor::offset = 0;
    }

    // Plays `song` (stage "stage") at 120 beats a minute over the sections,
    // and attaches a recording host.
    void play(std::initializer_list<SectionFlags> sections, const std::string& song = "Beat Test") {
        auto notes = rt::make<rt::Array>();
        for (const SectionFlags& f : sections) {
            auto section = rt::make<Section>();
            section->mustHitSection = f.mustHit;
            section->gfSection = f.gfSection;
            if (f.changeBPMTo > 0) {
                section->changeBPM = true;
                section->bpm = f.changeBPMTo;
            }
            notes->push(rt::Dynamic(section));
        }
        PlayState::SONG = rt::make<Song>(song, notes, 120);
        PlayState::SONG->stage = "stage";
        s = world.play();
        host = ScriptTestHost::attach(*s);
    }

    // A file at `path` (below bin/), removed after the test.
    void write(const std::filesystem::path& path, const std::string& text) {
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        written_.push_back(path);
    }

    // The hook calls of `event`, each as its arguments' text.
    std::vector<std::string> callsOf(const std::string& event) const {
        std::vector<std::string> out;
        for (const ScriptTestHost::Call& c : host->calls)
            if (c.event == event) out.push_back(c.args ? c.args->toString() : "null");
        return out;
    }

    rt::Ref<PlayState> s;
    rt::Ref<ScriptTestHost> host;

private:
    double savedBpm_ = 100;
    std::vector<std::filesystem::path> written_;
};

} // namespace playtest
