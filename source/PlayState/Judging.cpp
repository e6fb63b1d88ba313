// Judging a hit head note (its timing error, points, accuracy credit and
// counters, and the judgement picture and combo digits thrown on screen),
// and the rating the counters add up to.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "pixie/system/PxSound.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/StrumNote.h"
#include "source/TambloLua.h"

#include <cmath>
#include <new>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace {

struct Judgement {
    const char* name;
    int32_t points;
    double credit;
    int32_t PlayState::*counter;
};

constexpr Judgement kJudgements[] = {{"sick", 350, 1, &PlayState::sicks},
                                     {"good", 200, 0.75, &PlayState::goods},
                                     {"bad", 100, 0.5, &PlayState::bads},
                                     {"shit", 50, 0, &PlayState::shits}};

const Judgement& judgementNamed(const std::string& name) {
    for (const Judgement& j : kJudgements)
        if (name == j.name) return j;
    return kJudgements[3];
}

// An entry of ClientPrefs.comboOffset; a missing one counts 0.
double comboOffset(size_t index) {
    const rt::Ref<rt::Array>& list = ClientPrefs::comboOffset;
    if (!list || index >= list->items.size() || !list->items[index].isNumber()) return 0;
    return list->items[index].asFloat();
}

// The pop-up pictures as frames of their one atlas, so that every pop-up
// on screen comes from one texture and the HUD draws them together however
// many hits there are. A picture a mod gives of its own, or one found
// somewhere else than its atlas, is shown on its own as before. Decided
// once per picture for the play screen it is thrown on.
class PopUpFrames {
public:
    rt::Ref<PxFramesCollection> of(const PlayState* screen, const std::string& key) {
        if (screen != screen_.lock().get()) {
            screen_ = rt::Weak<PlayState>(const_cast<PlayState*>(screen));
            atlases_.clear();
            frames_.clear();
        }
        auto [it, fresh] = frames_.try_emplace(key);
        if (fresh || !usable(it->second)) it->second = find(key);
        return it->second;
    }

private:
    static bool usable(const rt::Ref<PxFramesCollection>& frames) {
        if (!frames) return true; // the picture on its own: nothing kept to go stale
        const PxGraphic* graphic = frames->get_parent();
        return graphic && graphic->bitmap && frames->get_numFrames() > 0;
    }

    static std::string folderOf(const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }

    rt::Ref<PxFramesCollection> find(const std::string& key) {
        if (platform::files::exists(Paths::modsImages(key))) return nullptr;
        const std::string atlasKey = PlayState::isPixelStage ? "pixelUI/popUps-pixel" : "popUps";
        const std::string sheet = Paths::getPath("images/" + atlasKey + ".png", std::string("IMAGE"));
        const std::string single = Paths::getPath("images/" + key + ".png", std::string("IMAGE"));
        if (folderOf(sheet) != folderOf(single) || !platform::assets::exists(sheet, "IMAGE")) return nullptr;
        auto [it, fresh] = atlases_.try_emplace(atlasKey);
        if (fresh || !it->second || !it->second->get_parent() || !it->second->get_parent()->bitmap)
            it->second = Paths::getSparrowAtlas(atlasKey);
        if (!it->second) return nullptr;
        // Frames are named as the pictures' files, without their folder.
        const size_t slash = key.rfind('/');
        PxFrame* frame = it->second->getByName(slash == std::string::npos ? key : key.substr(slash + 1));
        rt::Ref<PxImageFrame> image = frame ? PxImageFrame::fromFrame(frame) : nullptr;
        if (!image || !image->get_frame()) return nullptr;
        image->get_frame()->name = frame->name;
        return image;
    }

    rt::Weak<PlayState> screen_;
    std::unordered_map<std::string, rt::Ref<PxAtlasFrames>> atlases_;
    std::unordered_map<std::string, rt::Ref<PxFramesCollection>> frames_;
};

PopUpFrames& popUpFrames() {
    static PopUpFrames frames;
    return frames;
}

// The pop-up sprites the game made and has finished with (faded, taken
// off the play screen and destroyed, as ever), each made afresh in its own
// memory when a later hit needs a sprite: a dense song throws several
// hundred a second, and the allocator's round trip for each was part of
// every hit. One is made again only when the pool holds it alone: a sprite
// a script, a tween or anything else still keeps is let go instead, so
// whoever keeps it goes on seeing the destroyed sprite it had. What a hit
// gets is in every way a new sprite (constructor defaults, its own ID).
class PopUpPool {
public:
    rt::Ref<PxSprite> take(const PlayState* screen) {
        if (!current(screen)) return rt::make<PxSprite>();
        while (!finished_.empty()) {
            rt::Ref<PxSprite> sprite = std::move(finished_.back());
            finished_.pop_back();
            if (sprite->refCount() == 1 && typeid(*sprite) == typeid(PxSprite)) return remake(std::move(sprite));
        }
        return rt::make<PxSprite>();
    }

    void retire(const PlayState* screen, const rt::Ref<PxSprite>& sprite) {
        if (sprite && current(screen) && finished_.size() < kKept) finished_.push_back(sprite);
    }

    // The camera list of a pop-up: one that a finished pop-up had, when
    // nothing else holds it, emptied and given the camera, or a new one.
    rt::Ref<PxCameraList> cameras(const rt::Ref<PxCamera>& camera) {
        rt::Ref<PxCameraList> list;
        while (!lists_.empty() && !list) {
            rt::Ref<PxCameraList> kept = std::move(lists_.back());
            lists_.pop_back();
            if (kept->refCount() == 1) list = std::move(kept);
        }
        if (!list) list = rt::make<PxCameraList>();
        list->items.clear();
        list->push(camera);
        return list;
    }

    // A finished pop-up's camera list, kept when it was the pop-up's alone
    // (whoever else holds one goes on seeing it as it was). It holds no
    // camera while it waits.
    void retireCameras(rt::Ref<PxCameraList> list) {
        if (!list || list->refCount() != 1 || lists_.size() >= kKept) return;
        list->items.clear();
        lists_.push_back(std::move(list));
    }

private:
    // Enough for the pop-ups of a few seconds of the densest songs; the
    // rest go as before.
    static constexpr size_t kKept = 4096;

    // Pooled sprites belong to one live play screen: another one, or the
    // same one destroyed, lets them all go.
    bool current(const PlayState* screen) {
        if (screen != screen_.lock().get()) {
            finished_.clear();
            screen_ = rt::Weak<PlayState>(const_cast<PlayState*>(screen));
        }
        if (screen && screen->members) return true;
        finished_.clear();
        return false;
    }

    // The pool's handle is the only one: the old sprite ends (its parts
    // freed, weak handles to it reading null) and a new one is built where
    // it was.
    static rt::Ref<PxSprite> remake(rt::Ref<PxSprite> sprite) {
        PxSprite* memory = sprite.detach();
        memory->~PxSprite();
        return rt::Ref<PxSprite>(new (memory) PxSprite());
    }

    rt::Weak<PlayState> screen_;
    std::vector<rt::Ref<PxSprite>> finished_;
    std::vector<rt::Ref<PxCameraList>> lists_;
};

PopUpPool& popUpPool() {
    static PopUpPool pool;
    return pool;
}

rt::Ref<PxSprite> popUpSprite(const PlayState* screen, const std::string& name, const rt::Ref<PxCamera>& camera) {
    const std::string key = PlayState::isPixelStage ? "pixelUI/" + name + "-pixel" : name;
    rt::Ref<PxSprite> sprite = popUpPool().take(screen);
    if (rt::Ref<PxFramesCollection> frames = popUpFrames().of(screen, key)) sprite->set_frames(frames);
    else if (Paths::GraphicRef graphic = Paths::image(key)) sprite->loadGraphic(rt::Dynamic(graphic.get()));
    if (camera) sprite->set_cameras(popUpPool().cameras(camera));
    sprite->screenCenter();
    return sprite;
}

// What every pop-up's fade moves, and its options: read by the tweens,
// written by none (the type is there, so no tween writes it in), so one
// record of each serves them all. Never freed: tweens may still hold them
// while the program ends.
const rt::Ref<rt::Anon>& fadedValues() {
    static const rt::Ref<rt::Anon>* values = [] {
        auto made = rt::make<rt::Anon>();
        made->set("alpha", rt::Dynamic(0));
        return new rt::Ref<rt::Anon>(std::move(made));
    }();
    return *values;
}

const rt::Ref<rt::Anon>& fadeOptions() {
    static const rt::Ref<rt::Anon>* options = [] {
        auto made = rt::make<rt::Anon>();
        made->set("type", rt::Dynamic(PxTween::ONESHOT));
        return new rt::Ref<rt::Anon>(std::move(made));
    }();
    return *options;
}

// Fades a picture out over 0.2 s after `delay` seconds. The delay and the
// callback are given to the tween as it is made, before anything runs it,
// rather than through a record of its own for every pop-up: the tween ends
// up the same.
void fadeOut(PxSprite* sprite, double delay, rt::Callback<void(PxTween*)> done) {
    rt::Ref<VarTween> tween =
        PxTween::tween(rt::Dynamic(sprite), rt::Dynamic(fadedValues()), 0.2, rt::Dynamic(fadeOptions()));
    tween->set_startDelay(std::isnan(delay) ? 0 : delay); // as an options record's delay reads
    if (done) tween->onComplete = std::move(done);
}

rt::Ref<rt::Array> noArgs() { return rt::make<rt::Array>(); }

// Where the receptor group stands in the screen's list. Every pop-up goes
// in just before it, and the faded ones leave from before it, so it has
// moved by one place at most since the last pop-up: looked at there first,
// and searched for from the start only when it is not found there (a
// dense song keeps well over a thousand pop-ups ahead of it).
int32_t receptorsIndex(const PxMemberList& members, const PxBasic* receptors) {
    static int32_t last = -1;
    for (const int32_t guess : {last + 1, last, last - 1})
        if (guess >= 0 && guess < members.length() && members.at(guess) == receptors) return last = guess;
    return last = members.indexOf(receptors);
}

// A faded pop-up leaves the play screen's list: every hit adds some, and a
// dense song would otherwise leave thousands of dead entries for each frame
// to walk past.
void leave(const rt::Weak<PlayState>& screen, PxSprite* sprite) {
    if (rt::Ref<PlayState> play = screen.lock()) play->remove(sprite, true);
}

// A faded pop-up is destroyed as it always was; the sprite then waits in
// the pool for a later hit.
void finish(const rt::Weak<PlayState>& screen, const rt::Ref<PxSprite>& sprite) {
    rt::Ref<PxCameraList> cameras = sprite->get_cameras();
    sprite->destroy();
    if (rt::Ref<PlayState> play = screen.lock()) {
        popUpPool().retire(play.get(), sprite);
        popUpPool().retireCameras(std::move(cameras));
    }
}

} // namespace

void PlayState::popUpScore(Note* note) { popUpScoreAt(note, Conductor::songPosition); }

void PlayState::popUpScoreAt(Note* note, double position) {
    if (!note) return;
    const double noteDiff = std::abs(note->strumTime - position + ClientPrefs::ratingOffset);
    if (vocals) vocals->set_volume(1);

    const Judgement& judged = judgementNamed(Conductor::judgeNote(rt::Ref<rt::Object>(note), noteDiff));
    totalNotesHit += judged.credit;
    note->hitRecord().ratingMod = judged.credit;
    if (!note->ratingDisabled) ++(this->*judged.counter);
    note->hitRecord().rating = judged.name;
    if (note->hitValues().rating == "sick" && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);

    if (!practiceMode && !cpuControlled) {
        songScore += judged.points;
        if (!note->ratingDisabled) {
            ++songHits;
            ++totalPlayed;
            RecalculateRating();
        }
        if (ClientPrefs::scoreZoom && scoreTxt) {
            if (scoreTxtTween) scoreTxtTween->cancel();
            scoreTxt->scale.set(1.075, 1.075);
            auto values = rt::make<rt::Anon>();
            values->set("x", rt::Dynamic(1));
            values->set("y", rt::Dynamic(1));
            auto options = rt::make<rt::Anon>();
            rt::Weak<PlayState> self(this);
            rt::Callback<void(PxTween*)> done = [self](PxTween*) {
                if (rt::Ref<PlayState> state = self.lock()) state->scoreTxtTween = nullptr;
            };
            options->set("onComplete", rt::Dynamic(done.function()));
            scoreTxtTween = rt::Ref<PxTween>(
                PxTween::tween(rt::Dynamic(scoreTxt->scale.ref()), rt::Dynamic(values), 0.2, rt::Dynamic(options)).get());
        }
    }

    // Under the receptors and notes: at the place of the receptor group.
    auto underNotes = [this](PxSprite* sprite) {
        const int32_t at = members && strumLineNotes ? receptorsIndex(*members, strumLineNotes.get()) : -1;
        if (at >= 0) insert(at, sprite);
        else add(sprite);
    };
    const double anchor = PxG::width * 0.35;
    PxRandom& random = *PxG::random;
    const rt::Weak<PlayState> self(this);

    rt::Ref<PxSprite> rating = popUpSprite(this, note->hitValues().rating, camHUD);
    rating->set_x(anchor - 400);
    rating->set_y(rating->y + 300);
    rating->acceleration.set_y(550);
    rating->velocity.set_y(rating->velocity.y() - random.int_(140, 175));
    rating->velocity.set_x(rating->velocity.x() - random.int_(0, 10));
    rating->set_visible(!ClientPrefs::hideHud && showRating);
    rating->set_x(rating->x + comboOffset(0));
    rating->set_y(rating->y - comboOffset(1));

    // Made, placed and faded like the judgement, but never shown.
    rt::Ref<PxSprite> comboSpr = popUpSprite(this, "combo", camHUD);
    comboSpr->set_x(anchor);
    comboSpr->acceleration.set_y(600);
    comboSpr->velocity.set_y(comboSpr->velocity.y() - 150);
    comboSpr->set_visible(!ClientPrefs::hideHud && showCombo);
    comboSpr->set_x(comboSpr->x + comboOffset(0));
    comboSpr->set_y(comboSpr->y - comboOffset(1));
    comboSpr->velocity.set_x(comboSpr->velocity.x() + random.int_(1, 10));
    underNotes(rating.get());

    for (PxSprite* sprite : {rating.get(), comboSpr.get()}) {
        if (!isPixelStage) {
            sprite->setGraphicSize(static_cast<int32_t>(sprite->width * 0.7));
            sprite->set_antialiasing(ClientPrefs::globalAntialiasing);
        } else {
            sprite->setGraphicSize(static_cast<int32_t>(sprite->width * daPixelZoom * 0.85));
        }
        sprite->updateHitbox();
    }

    int32_t digits[4];
    size_t digitCount = 0;
    if (combo >= 1000) digits[digitCount++] = (combo / 1000) % 10;
    digits[digitCount++] = (combo / 100) % 10;
    digits[digitCount++] = (combo / 10) % 10;
    digits[digitCount++] = combo % 10;
    for (size_t k = 0; k < digitCount; ++k) {
        rt::Ref<PxSprite> num = popUpSprite(this, "num" + std::to_string(digits[k]), camHUD);
        num->set_x(anchor + 43.0 * static_cast<double>(k) - 90);
        num->set_y(num->y + 80);
        num->set_x(num->x + comboOffset(2));
        num->set_y(num->y - comboOffset(3));
        if (!isPixelStage) {
            num->set_antialiasing(ClientPrefs::globalAntialiasing);
            num->setGraphicSize(static_cast<int32_t>(num->width * 0.5));
        } else {
            num->setGraphicSize(static_cast<int32_t>(num->width * daPixelZoom));
        }
        num->updateHitbox();
        num->acceleration.set_y(random.int_(200, 300));
        num->velocity.set_y(num->velocity.y() - random.int_(140, 160));
        num->velocity.set_x(random.float_(-5, 5));
        num->set_visible(!ClientPrefs::hideHud);
        underNotes(num.get());
        rt::Callback<void(PxTween*)> gone = [num, self](PxTween*) {
            leave(self, num.get());
            finish(self, num);
        };
        fadeOut(num.get(), Conductor::crochet * 0.002, gone);
    }

    fadeOut(rating.get(), Conductor::crochet * 0.001, nullptr);
    rt::Callback<void(PxTween*)> gone = [comboSpr, rating, self](PxTween*) {
        leave(self, rating.get());
        finish(self, comboSpr);
        finish(self, rating);
    };
    fadeOut(comboSpr.get(), Conductor::crochet * 0.001, gone);
}

void PlayState::RecalculateRating() {
    setOnLuas("score", rt::Dynamic(songScore));
    setOnLuas("misses", rt::Dynamic(songMisses));
    setOnLuas("hits", rt::Dynamic(songHits));

    const rt::Dynamic ret = callOnLuas("onRecalculateRating", noArgs());
    const bool stopped = ret.isNumber() && ret.asFloat() == TambloLua::Function_Stop;
    if (!stopped) {
        if (totalPlayed < 1) {
            ratingName = "?";
        } else {
            ratingPercent = std::min(1.0, std::max(0.0, totalNotesHit / totalPlayed));
            auto rowOf = [](size_t i) -> rt::Array* {
                return ratingStuff && i < ratingStuff->items.size()
                           ? dynamic_cast<rt::Array*>(ratingStuff->items[i].asObject())
                           : nullptr;
            };
            auto nameOf = [](rt::Array* row) {
                return row && !row->items.empty() ? row->items[0].toString() : std::string("?");
            };
            const size_t rows = ratingStuff ? ratingStuff->items.size() : 0;
            if (ratingPercent >= 1) {
                if (rows > 0) ratingName = nameOf(rowOf(rows - 1));
            } else {
                for (size_t i = 0; i + 1 < rows; ++i) {
                    rt::Array* row = rowOf(i);
                    if (row && row->items.size() > 1 && row->items[1].isNumber() &&
                        ratingPercent < row->items[1].asFloat()) {
                        ratingName = nameOf(row);
                        break;
                    }
                }
            }
        }
        std::string fc;
        if (sicks > 0) fc = "SFC";
        if (goods > 0) fc = "GFC";
        if (bads > 0 || shits > 0) fc = "FC";
        if (songMisses > 0 && songMisses < 10) fc = "SDCB";
        else if (songMisses >= 10) fc = "Clear";
        ratingFC = fc;
    }
    setOnLuas("rating", rt::Dynamic(ratingPercent));
    setOnLuas("ratingName", rt::Dynamic(ratingName));
    setOnLuas("ratingFC", ratingFC ? rt::Dynamic(*ratingFC) : rt::Dynamic());
}
