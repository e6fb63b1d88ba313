#pragma once
// A sprite that is drawn only through its members: a list of sprites it
// moves, fades, turns, recolours, flips, shows, hides, kills and revives as
// one.
//
// Members keep absolute world positions. Nothing is composed at drawing
// time: when one of the group's own properties changes, the setter applies
// the change to every member at once, as a difference (x, y, angle), as a
// factor (alpha) or as a copy (everything else), and only while the group
// exists (alive, exists, camera, cameras and the four points pass on also
// when it does not). A sprite added is placed relative to the group's
// position and faded by its alpha; a sprite removed is placed back.
// `_skipTransformChildren` stops all passing on; kill, revive, reset and
// setPosition set it while they change the group's own fields, having dealt
// with the members themselves.
//
// offset, origin, scale and scrollFactor are callback points: any write of
// one copies it into every member's point of the same name.
//
// PxTypedSpriteGroupBase is the one class reachable by name
// ("pixie.group.PxTypedSpriteGroup"); its inner group (field `group`) holds
// the members and does membership, member updates and member drawing.
// PxTypedSpriteGroup<T> is the thin typed layer for C++ callers, whose inner
// group takes only Ts; PxSpriteGroup is the group of plain sprites.
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>

class PxCallbackPoint;

class PxTypedSpriteGroupBase : public PxSprite {
    PX_CLASS(PxTypedSpriteGroupBase, PxSprite)
public:
    using InnerGroupRef = rt::Ref<PxTypedGroupBase>;

    explicit PxTypedSpriteGroupBase(double x = 0, double y = 0, int32_t maxSize = 0);
    explicit PxTypedSpriteGroupBase(rt::EmptyInit e);
    ~PxTypedSpriteGroupBase() override;

    // --- fields, in the order scripts list them ------------------------------
    // Null once the group is destroyed.
    InnerGroupRef group;
    // Alpha changes set the members' alpha to the group's instead of
    // scaling it.
    bool directAlpha = false;
    bool _skipTransformChildren = false;
    // The inner group's member list itself (not a copy).
    rt::Ref<PxMemberList> _sprites;

    // --- membership -------------------------------------------------------------
    // Places the sprite (preAdd) before the inner group decides, so a sprite
    // the group refuses (already a member, group full) has still been moved
    // and faded. Null gives null, and so does this group itself or a group
    // holding it (traced).
    virtual PxSprite* add(PxSprite* sprite);
    PxSprite* insert(int32_t position, PxSprite* sprite);
    // Moves a member back by the group's position and gives it the default
    // cameras. A sprite that is not a member is left untouched (null).
    virtual rt::Ref<PxSprite> remove(PxSprite* sprite, bool splice = false);
    // Neither places the new member nor moves the old one.
    rt::Ref<PxSprite> replace(PxSprite* oldSprite, PxSprite* newSprite);
    rt::Ref<PxSprite> recycle(const rt::ClassInfo* objectClass = nullptr,
                              const PxTypedGroupBase::Factory& factory = nullptr, bool force = false,
                              bool revive = true);
    void clear();
    void preAdd(PxSprite* sprite);

    // --- the inner group's walks and queries ------------------------------
    void sort(const PxTypedGroupBase::Comparison& function, int32_t order = PxSort::ASCENDING);
    rt::Ref<PxTypedGroupIterator> iterator(const rt::Callback<bool(PxBasic*)>& filter = nullptr);
    void forEach(const rt::Callback<void(PxBasic*)>& function, bool recurse = false);
    void forEachAlive(const rt::Callback<void(PxBasic*)>& function, bool recurse = false);
    void forEachDead(const rt::Callback<void(PxBasic*)>& function, bool recurse = false);
    void forEachExists(const rt::Callback<void(PxBasic*)>& function, bool recurse = false);
    void forEachOfType(const rt::ClassInfo* objectClass, const rt::Callback<void(PxBasic*)>& function,
                       bool recurse = false);
    PxBasic* getFirstAvailable(const rt::ClassInfo* objectClass = nullptr, bool force = false);
    int32_t getFirstNull();
    PxBasic* getFirstExisting();
    PxBasic* getFirstAlive();
    PxBasic* getFirstDead();
    int32_t countLiving();
    int32_t countDead();
    PxBasic* getRandom(int32_t startIndex = 0, int32_t endIndex = 0);

    // --- passing changes on ----------------------------------------------------
    // fn(member, value) for every non-null member, existing or not.
    template <class V>
    void transformChildren(void (PxTypedSpriteGroupBase::*fn)(PxSprite*, V), V value) {
        if (_skipTransformChildren) return;
        eachMember(false, [&](PxSprite* s) { (this->*fn)(s, value); });
    }
    // The setPosition form: both differences to every existing member.
    void multiTransformChildren(void (PxTypedSpriteGroupBase::*first)(PxSprite*, double),
                                void (PxTypedSpriteGroupBase::*second)(PxSprite*, double), double firstValue,
                                double secondValue);

    void xTransform(PxSprite* sprite, double dx);
    void yTransform(PxSprite* sprite, double dy);
    void angleTransform(PxSprite* sprite, double dAngle);
    void alphaTransform(PxSprite* sprite, double factor);
    void directAlphaTransform(PxSprite* sprite, double alpha);
    void facingTransform(PxSprite* sprite, int32_t facing);
    void flipXTransform(PxSprite* sprite, bool flipX);
    void flipYTransform(PxSprite* sprite, bool flipY);
    void gColorTransform(PxSprite* sprite, uint32_t color);
    void blendTransform(PxSprite* sprite, std::optional<platform::BlendMode> blend);
    void visibleTransform(PxSprite* sprite, bool visible);
    void activeTransform(PxSprite* sprite, bool active);
    void aliveTransform(PxSprite* sprite, bool alive);
    void existsTransform(PxSprite* sprite, bool exists);
    void cameraTransform(PxSprite* sprite, rt::Ref<PxCamera> camera);
    void camerasTransform(PxSprite* sprite, rt::Ref<PxCameraList> cameras);
    void immovableTransform(PxSprite* sprite, bool immovable);
    void movesTransform(PxSprite* sprite, bool moves);
    void solidTransform(PxSprite* sprite, bool solid);
    void pixelPerfectTransform(PxSprite* sprite, std::optional<bool> pixelPerfect);
    void offsetTransform(PxSprite* sprite, PxBasePoint* offset);
    void originTransform(PxSprite* sprite, PxBasePoint* origin);
    void scaleTransform(PxSprite* sprite, PxBasePoint* scale);
    void scrollFactorTransform(PxSprite* sprite, PxBasePoint* scrollFactor);
    // The group's rectangle is in the group's local space; each member gets
    // the same area in its own (a new pooled rectangle), or none.
    void clipRectTransform(PxSprite* sprite, RectRef rect);

    // The listeners of the four callback points.
    void offsetCallback(PxBasePoint* point);
    void originCallback(PxBasePoint* point);
    void scaleCallback(PxBasePoint* point);
    void scrollFactorCallback(PxBasePoint* point);

    // --- extent ----------------------------------------------------------------
    // The group's own x (y) while it holds no member.
    double findMinX();
    double findMaxX();
    double findMinY();
    double findMaxY();
    // The extreme over the members from ±infinity, without that rule.
    double findMinXHelper();
    double findMaxXHelper();
    double findMinYHelper();
    double findMaxYHelper();

    // --- sprite operations as a group -------------------------------------------
    void initVars() override;
    void update(double elapsed) override;
    void draw() override;
    void kill() override;
    void revive() override;
    void reset(double x, double y) override;
    void setPosition(double x = 0, double y = 0) override;
    void destroy() override;
    bool isOnScreen(PxCamera* camera = nullptr) override;
    bool overlapsPoint(PointArg point, bool inScreenSpace = false, PxCamera* camera = nullptr) override;
    bool pixelsOverlapPoint(PointArg point, int32_t mask = 0xFF, PxCamera* camera = nullptr) override;
    rt::Ref<rt::Array> replaceColor(uint32_t color, uint32_t newColor, bool fetchPositions = false) override;
    SpriteRef clone() override;

    // A group holds no graphic: these do nothing.
    PxSprite* loadGraphicFromSprite(const SpriteRef& sprite) override;
    PxSprite* loadGraphic(const rt::Dynamic& graphic, bool animated = false, int32_t frameWidth = 0,
                          int32_t frameHeight = 0, bool unique = false, const std::string& key = {}) override;
    PxSprite* makeGraphic(int32_t width, int32_t height, uint32_t color = 0xFFFFFFFF, bool unique = false,
                          const std::string& key = {}) override;
    void resetHelpers() override {}
    void stamp(const SpriteRef&, int32_t = 0, int32_t = 0) override {}
    void updateColorTransform() override {}
    void calcFrame(bool = false) override {}
    // Store nothing; answer the argument.
    BitmapRef set_pixels(const BitmapRef& pixels) override;
    FrameRef set_frame(const FrameRef& frame) override;
    CollectionRef set_frames(const CollectionRef& frames) override;

    // --- accessors ------------------------------------------------------------
    bool set_visible(bool value) override;
    bool set_active(bool value) override;
    bool set_exists(bool value) override;
    bool set_alive(bool value) override;
    rt::Ref<PxCamera> set_camera(const rt::Ref<PxCamera>& camera) override;
    rt::Ref<PxCameraList> set_cameras(const rt::Ref<PxCameraList>& cameras) override;
    double set_x(double value) override;
    double set_y(double value) override;
    // The members' extent; writes change nothing.
    double get_width() override;
    double get_height() override;
    double set_width(double value) override { return value; }
    double set_height(double value) override { return value; }
    bool set_solid(bool value) override;
    double set_angle(double value) override;
    bool set_moves(bool value) override;
    bool set_immovable(bool value) override;
    std::optional<bool> set_pixelPerfectRender(std::optional<bool> value) override;
    int32_t set_facing(int32_t direction) override;
    double set_alpha(double value) override;
    uint32_t set_color(uint32_t value) override;
    std::optional<platform::BlendMode> set_blend(std::optional<platform::BlendMode> value) override;
    RectRef set_clipRect(const RectRef& rect) override;
    bool set_flipX(bool value) override;
    bool set_flipY(bool value) override;

    rt::Dynamic get_members() const;
    int32_t get_length() const noexcept { return group ? group->length : 0; }
    int32_t get_maxSize() const noexcept { return group ? group->maxSize : 0; }
    int32_t set_maxSize(int32_t size);

    // By name: classes, factories and transform functions arrive as dynamic
    // values.
    rt::Ref<PxSprite> recycleByName(const rt::Dynamic& objectClass, const rt::Dynamic& factory, bool force,
                                    bool revive);
    void forEachOfTypeByName(const rt::Dynamic& objectClass, const rt::Callback<void(PxBasic*)>& function,
                             bool recurse);
    PxBasic* getFirstAvailableByName(const rt::Dynamic& objectClass, bool force);
    void transformChildrenByName(const rt::Dynamic& function, const rt::Dynamic& value);
    void multiTransformChildrenByName(const rt::Dynamic& functions, const rt::Dynamic& values);

protected:
    using InnerFactory = InnerGroupRef (*)(int32_t maxSize);
    // The typed layer's constructor: its inner group takes only its members.
    PxTypedSpriteGroupBase(double x, double y, int32_t maxSize, InnerFactory makeInner);

    // fn(member) for every non-null member (that exists, when asked); the
    // length is read again before each step and each member is held while
    // it is changed.
    template <class F>
    void eachMember(bool existingOnly, F&& fn) {
        for (int32_t i = 0; group && i < group->length; ++i) {
            PxSprite* s = memberAt(i);
            if (!s || (existingOnly && !s->exists)) continue;
            rt::Ref<PxSprite> keep(s);
            fn(s);
        }
    }
    PxSprite* memberAt(int32_t index) const noexcept;

private:
    // The listeners of the callback points reach the group through this
    // link, which the group clears when it goes: a script may keep one of
    // its points longer than the group lives.
    struct PointLink {
        PxTypedSpriteGroupBase* group;
    };
    std::shared_ptr<PointLink> link_;

    rt::Ref<PxCallbackPoint> makePoint(void (PxTypedSpriteGroupBase::*listener)(PxBasePoint*));
    void releasePoints();
    // The far (right or bottom) or near edge over the members, a nested
    // sprite group by its own extent.
    double edge(bool vertical, bool far);
    bool hasMembers();
    // Traces and answers true for this group or one that holds it.
    bool refusesCycle(PxSprite* sprite);
    // True when a member that exists and is visible answers true.
    template <class F>
    bool anyShownMember(F&& test);
};

// The typed layer: members are Ts (the inner group refuses others).
template <class T>
class PxTypedSpriteGroup : public PxTypedSpriteGroupBase {
    static_assert(std::is_base_of_v<PxSprite, T>, "sprite group members are sprites");

public:
    explicit PxTypedSpriteGroup(double x = 0, double y = 0, int32_t maxSize = 0)
        : PxTypedSpriteGroupBase(x, y, maxSize, &makeInner) {}

    // Null once the group is destroyed.
    PxTypedGroup<T>* inner() const noexcept { return static_cast<PxTypedGroup<T>*>(group.get()); }
    // The member at a slot; null for a hole or outside the list.
    T* member(int32_t index) const noexcept { return static_cast<T*>(memberAt(index)); }

    T* add(T* sprite) { return static_cast<T*>(PxTypedSpriteGroupBase::add(sprite)); }
    template <class U>
    rt::Ref<U> add(const rt::Ref<U>& sprite) {
        static_assert(std::is_base_of_v<T, U>, "not a member class of this group");
        PxTypedSpriteGroupBase::add(sprite.get());
        return sprite;
    }
    T* insert(int32_t position, T* sprite) {
        return static_cast<T*>(PxTypedSpriteGroupBase::insert(position, sprite));
    }
    rt::Ref<T> remove(T* sprite, bool splice = false) {
        return rt::Ref<T>(static_cast<T*>(PxTypedSpriteGroupBase::remove(sprite, splice).get()));
    }
    rt::Ref<T> replace(T* oldSprite, T* newSprite) {
        return rt::Ref<T>(static_cast<T*>(PxTypedSpriteGroupBase::replace(oldSprite, newSprite).get()));
    }
    // factory: any callable returning rt::Ref<T> (or a Ref of a subclass).
    template <class F = std::nullptr_t>
    rt::Ref<T> recycle(const rt::ClassInfo* objectClass = nullptr, F&& factory = nullptr, bool force = false,
                       bool revive = true) {
        if (!inner()) return nullptr;
        return inner()->recycle(objectClass, std::forward<F>(factory), force, revive);
    }

private:
    static InnerGroupRef makeInner(int32_t maxSize) { return rt::make<PxTypedGroup<T>>(maxSize); }
};

using PxSpriteGroup = PxTypedSpriteGroup<PxSprite>;
