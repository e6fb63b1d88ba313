// Where the game camera heads: the singer of the current section, shifted by
// the character's own camera position and the stage's offset for its role,
// with the zoom pulses of the tutorial song.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/Section.h"
#include "source/Song.h"

#include <vector>

namespace {

double entry(const rt::Ref<rt::Array>& list, int32_t index) {
    return list ? list->get(index).asNumber(0) : 0;
}

double at(const std::vector<double>& list, size_t index) { return index < list.size() ? list[index] : 0; }

bool inTutorial() { return PlayState::SONG && Paths::formatToSongPath(PlayState::SONG->song) == "tutorial"; }

rt::Ref<rt::Array> roleArgs(const char* role) {
    auto args = rt::make<rt::Array>();
    args->push(rt::Dynamic(std::string(role)));
    return args;
}

} // namespace

void PlayState::moveCamera(bool toOpponent) {
    if (!camFollow) return;
    if (toOpponent) {
        if (!dad) return;
        focusedCharacter = dad;
        rt::Ref<PxPoint> m = dad->getMidpoint();
        camFollow->set(m->x() + 150 + at(dad->cameraPosition, 0) + entry(opponentCameraOffset, 0),
                       m->y() - 100 + at(dad->cameraPosition, 1) + entry(opponentCameraOffset, 1));
        m->put();
        tweenCamIn();
        return;
    }
    if (!boyfriend) return;
    focusedCharacter = boyfriend;
    rt::Ref<PxPoint> m = boyfriend->getMidpoint();
    // The player faces the other way, so its own x shift is mirrored; the
    // stage's offset is not.
    camFollow->set(m->x() - 100 - at(boyfriend->cameraPosition, 0) + entry(boyfriendCameraOffset, 0),
                   m->y() - 100 + at(boyfriend->cameraPosition, 1) + entry(boyfriendCameraOffset, 1));
    m->put();
    zoomTutorialTo(1);
}

void PlayState::tweenCamIn() { zoomTutorialTo(1.3); }

void PlayState::zoomTutorialTo(double zoom) {
    if (!inTutorial() || cameraTwn || !camGame || camGame->zoom == zoom) return;
    auto values = rt::make<rt::Anon>();
    values->set("zoom", rt::Dynamic(zoom));
    auto options = rt::make<rt::Anon>();
    options->set("ease", rt::Dynamic(PxTween::EaseFunction(&PxEase::elasticInOut).function()));
    rt::Callback<void(PxTween*)> done = [self = rt::Weak<PlayState>(this)](PxTween*) {
        if (rt::Ref<PlayState> state = self.lock()) state->cameraTwn = nullptr;
    };
    options->set("onComplete", rt::Dynamic(done.function()));
    cameraTwn = PxTween::tween(rt::Dynamic(camGame.get()), rt::Dynamic(values), Conductor::stepCrochet * 4 / 1000,
                               rt::Dynamic(options));
}

void PlayState::moveCameraSection(int32_t id) {
    rt::Ref<Section> section = SONG ? SONG->section(id) : nullptr;
    if (!section) return;
    if (gf && section->gfSection) {
        if (camFollow) {
            rt::Ref<PxPoint> m = gf->getMidpoint();
            camFollow->set(m->x() + at(gf->cameraPosition, 0) + entry(girlfriendCameraOffset, 0),
                           m->y() + at(gf->cameraPosition, 1) + entry(girlfriendCameraOffset, 1));
            m->put();
        }
        tweenCamIn();
        callOnLuas("onMoveCamera", roleArgs("gf"));
        return;
    }
    // With the directional camera the target stays put while the same
    // character keeps singing, so the sing-pose shift is not undone.
    if (section->mustHitSection) {
        if (!(useDirectionalCamera && focusedCharacter && focusedCharacter.get() == boyfriend.get()))
            moveCamera(false);
        callOnLuas("onMoveCamera", roleArgs("boyfriend"));
    } else {
        if (!(useDirectionalCamera && focusedCharacter && focusedCharacter.get() == dad.get())) moveCamera(true);
        callOnLuas("onMoveCamera", roleArgs("dad"));
    }
}

void PlayState::snapCamFollowToPos(double x, double y) {
    if (camFollow) camFollow->set(x, y);
    if (camFollowPos) camFollowPos->setPosition(x, y);
}
