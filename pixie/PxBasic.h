#pragma once
// The root of every engine and game object: a unique ID, the four life flags
// that containers consult, a kind tag and an optional own list of cameras.
//
// A container updates a member only when it exists and is active, and draws
// it only when it exists and is visible; `alive` is game logic only. kill()
// clears alive and exists, revive() sets both, destroy() is final: it lets go
// of what the object holds and leaves a harmless object behind.
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class PxCamera;
using PxCameraList = PxArray<PxCamera>;

class PxBasic : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxBasic, rt::Object)
public:
    // Kind tags.
    static constexpr int32_t TYPE_BASIC = 0;
    static constexpr int32_t TYPE_OBJECT = 1;
    static constexpr int32_t TYPE_GROUP = 2;
    static constexpr int32_t TYPE_TILEMAP = 3;
    static constexpr int32_t TYPE_SPRITEGROUP = 4;

    // Taken by every constructed object, then incremented; never reset.
    static int32_t idEnumerator;

    PxBasic();
    // Creation without the constructor: no ID taken, every flag false.
    // Out of line, like the destructor, so including files need not see the
    // complete camera type.
    explicit PxBasic(rt::EmptyInit e);
    ~PxBasic() override;

    // Tag of the copy path (PxSprite's state copy, for notes made from a
    // pattern note): each class copies its own fields.
    struct StateCopy {};
    // A new object in from's state: a new ID, from's flags and parts; the
    // camera list is shared, as set_cameras stores a list itself.
    PxBasic(const PxBasic& from, StateCopy);

    void destroy() override;
    // Every engine object is an instance: fixed here, so a value made from a
    // handle to one needs no call to learn it.
    rt::Kind dynamicKind() const noexcept final { return rt::Kind::Instance; }
    virtual void kill();
    virtual void revive();
    virtual void update(double elapsed);
    virtual void draw();

    virtual bool set_visible(bool value);
    virtual bool set_active(bool value);
    virtual bool set_exists(bool value);
    virtual bool set_alive(bool value);

    // The first own camera, else the first default camera, else null.
    rt::Ref<PxCamera> get_camera() const;
    virtual rt::Ref<PxCamera> set_camera(const rt::Ref<PxCamera>& camera);
    // The own list, or the default list when there is none.
    rt::Ref<PxCameraList> get_cameras() const;
    // Stores the list itself, not a copy.
    virtual rt::Ref<PxCameraList> set_cameras(const rt::Ref<PxCameraList>& cameras);

    std::string toString() const override;

    int32_t ID = 0;
    bool active = false;
    bool visible = false;
    bool alive = false;
    bool exists = false;
    int32_t pixieType = TYPE_BASIC;
    // The part of this object its update and its draw read every frame
    // (besides the first cache line), in 8-byte steps from the object's
    // start, for a group to ask the memory for ahead of the visit. Empty by
    // default; set by classes whose per-frame fields lie further in.
    uint8_t _stepBegin = 0;
    uint8_t _stepEnd = 0;
    uint8_t _drawBegin = 0;
    uint8_t _drawEnd = 0;
    // Addresses a step reads beyond this object (a sprite's controller and
    // clip), kept in _aheadCount pointers from unit _aheadAt (inside the
    // step part): a group copies them right after the member's update and
    // asks for them ahead of its next one. Hints only, never read through;
    // one may be stale.
    uint8_t _aheadAt = 0;
    uint8_t _aheadCount = 0;
    rt::Ref<PxCameraList> _cameras;

protected:
    // Records the two parts from members of this object: [stepFirst,
    // stepLast] and [drawFirst, drawLast] (addresses of its first and last
    // byte; parts beyond 2 KB are cut).
    void setFrameParts(const void* stepFirst, const void* stepLast, const void* drawFirst, const void* drawLast);
    template <class T>
    static const void* lastByteOf(const T& member) noexcept {
        return reinterpret_cast<const char*>(&member + 1) - 1;
    }
};
