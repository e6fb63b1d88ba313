/*
 * Builds the toast as a sprite group of box, icon and two texts, then runs its life as two chained
 * alpha tweens: the end of the fade in starts the delayed fade out, whose end calls onFinish. The
 * tween callbacks hold the toast weakly, and alphaTween names the fade to cancel when the toast
 * goes away early.
 */
#include "source/AchievementObject.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/NumTween.h"
#include "source/Achievements.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

namespace {

constexpr int kIconCell = 150;

// Reads one table cell as text. An unknown tag arrives here as row -1 and gives "", as does a row
// that is not an array.
std::string column(int32_t row, int32_t index) {
    if (row < 0 || !Achievements::achievementsStuff) return "";
    const rt::Array* cells = Achievements::achievementsStuff->get(row).asArray();
    return cells ? cells->get(index).asString() : "";
}

rt::Ref<PxText> toastText(double x, double y, const std::string& text) {
    auto label = rt::make<PxText>(x, y, 280, text, 16);
    label->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFFFFFF, std::string("left"));
    label->scrollFactor->set(0, 0);
    return label;
}

// The fade drives the group's alpha through a weak handle: a tween holding
// the toast itself would keep it alive (and, made in its constructor, free
// it when that hold ends before anyone else holds it).
rt::Ref<PxTween> fadeTo(const rt::Weak<AchievementObject>& self, double from, double to, double delay,
                        rt::Callback<void(PxTween*)> done) {
    auto options = rt::make<rt::Anon>();
    if (delay > 0) options->set("startDelay", rt::Dynamic(delay));
    options->set("onComplete", rt::Dynamic(done.function()));
    return PxTween::num(from, to, 0.5, rt::Dynamic(options), [self](double alpha) {
        if (rt::Ref<AchievementObject> toast = self.lock()) toast->set_alpha(alpha);
    });
}

} // namespace

// The table row number doubles as the frame number, so the row order has to match the order of the
// cells in the grid picture. Both checks come before the sprite is changed.
bool AchievementObject::showIcon(PxSprite& sprite, int32_t index) {
    if (index < 0) return false;
    auto grid = Paths::image(std::string("achievementgrid"));
    if (!grid) return false;
    sprite.loadGraphic(rt::Dynamic(grid), true, kIconCell, kIconCell);
    sprite.animation->add("icon", rt::make<rt::Array>(std::vector<rt::Dynamic>{index}), 0, false, false);
    sprite.animation->play("icon");
    return true;
}

AchievementObject::AchievementObject(const std::string& name, PxCamera* camera) : PxSpriteGroup(0, 0) {
    // The unlock is in memory only until the settings are written.
    ClientPrefs::saveSettings();
    const int32_t id = Achievements::getAchievementIndex(name);

    auto background = rt::make<PxSprite>(60, 50);
    background->makeGraphic(420, 120, 0xFF000000);
    background->scrollFactor->set(0, 0);

    auto icon = rt::make<PxSprite>(background->x + 10, background->y + 10);
    // Used when there is no icon: 150 * 2 / 3 = 100, the width a shown icon is scaled to, so the
    // texts start at the same x either way. The icon sits at 60 + 10 = 70, the texts at 70 + 100 +
    // 20 = 190, and their width of 280 ends at 470, inside the box that ends at 480.
    double iconWidth = kIconCell * 2 / 3;
    if (showIcon(*icon, id)) {
        icon->setGraphicSize(int32_t(icon->get_width() * 2 / 3));
        icon->updateHitbox();
        iconWidth = icon->get_width();
    } else {
        icon->visible = false;
    }
    icon->scrollFactor->set(0, 0);
    icon->antialiasing = ClientPrefs::globalAntialiasing;

    rt::Ref<PxText> title = toastText(icon->x + iconWidth + 20, icon->y + 16, column(id, 0));
    rt::Ref<PxText> description = toastText(title->x, title->y + 32, column(id, 1));

    add(background.get());
    add(title.get());
    add(description.get());
    add(icon.get());

    rt::Ref<PxCameraList> cameras = PxCamera::get_defaultCameras();
    // A given camera replaces the default list rather than joining it.
    if (camera) {
        cameras = rt::make<PxCameraList>();
        cameras->push(rt::Ref<PxCamera>(camera));
    }
    set_alpha(0);
    set_cameras(cameras);

    rt::Weak<AchievementObject> self(this);
    alphaTween = fadeTo(self, 0, 1, 0, [self](PxTween*) {
        rt::Ref<AchievementObject> toast = self.lock();
        if (!toast) return;
        // Replaces the finished fade at once, so destroy() can also cancel during the delay before
        // the fade out.
        toast->alphaTween = fadeTo(self, 1, 0, 2.5, [self](PxTween*) {
            rt::Ref<AchievementObject> toast = self.lock();
            if (!toast) return;
            // Cleared before onFinish runs, so a handler that destroys the toast finds no fade to
            // cancel. The local strong reference keeps the toast alive until the handler returns.
            toast->alphaTween = nullptr;
            if (toast->onFinish) toast->onFinish();
        });
    });
}

// Covers a toast that is released without destroy(); after destroy() the field is already null and
// nothing is cancelled twice.
AchievementObject::~AchievementObject() {
    if (alphaTween) alphaTween->cancel();
}

void AchievementObject::destroy() {
    if (alphaTween) {
        alphaTween->cancel();
        alphaTween = nullptr;
    }
    PxSpriteGroup::destroy();
}

PX_REGISTER(AchievementObject, "AchievementObject") {
    r.field("onFinish", &AchievementObject::onFinish);
    r.field("alphaTween", &AchievementObject::alphaTween);
    r.constructor<std::string, PxCamera*>({rt::Dynamic(std::string()), rt::Dynamic()});
}
