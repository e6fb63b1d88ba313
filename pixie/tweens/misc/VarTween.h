#pragma once
// Moves named numeric fields of any object, also fields reached through
// dotted paths ("scale.x"), from their values when the start delay ends to
// the targets of a values record. Fields are read and written by name, the
// writes through the objects' setters (an alpha tween runs set_alpha).
//
// A broken dotted path throws from the creating call; a missing or
// non-numeric field throws from the manager's update when the start values
// are read.
#include "pixie/tweens/PxTween.h"

#include <string>
#include <vector>

// One tweened field: where it lives, its start value once read, and its
// target (before the start value is read) or distance to travel (after).
//
// A running tween writes every field every frame, so the record keeps what
// that write needs ready: the target object, the member's number writer and
// the start as a plain number, worked out at the first write and kept until
// one of the registered fields is written again (a script may point a field
// at another object or name, or change its numbers, mid-flight). The
// fields are reached only through the accessors below so that no write
// leaves a stale writer behind.
class alignas(64) VarTweenField : public rt::Object {
    PX_CLASS(VarTweenField, rt::Object)
public:
    VarTweenField() = default;
    VarTweenField(rt::Dynamic object, std::string field, double target)
        : range_(target), object_(std::move(object)), field_(std::move(field)) {}

    const rt::Dynamic& object() const { return object_; }
    const std::string& field() const { return field_.text(); }
    const rt::Dynamic& startValue() const { return startValue_; }
    double range() const { return range_; }

    void setObject(const rt::Dynamic& value) {
        object_ = value;
        writer_ = nullptr;
    }
    void setField(const std::string& name) {
        field_ = rt::MemberSite(name);
        writer_ = nullptr;
    }
    void setStartValue(const rt::Dynamic& value) {
        startValue_ = value;
        writer_ = nullptr;
    }
    void setRange(double value) {
        range_ = value;
        writer_ = nullptr;
    }

    // The field's value now, read by name (null when there is no such field).
    rt::Dynamic readField();
    // The start value as a number (NaN until it is read).
    double startNumber() const { return writer_ ? start_ : pxTweenNumber(startValue_, 0); }
    // start + range × scale into the field, through its setter.
    void write(double scale) {
        if (!writer_) [[unlikely]]
            prepare();
        writer_(*member_, target_, start_ + range_ * scale);
    }

private:
    void prepare();
    static void writeByName(const rt::MemberInfo&, rt::Object* record, double value);

    // What write() reads, right after the object's header, so that a
    // frame's write finds it all on the record's first cache line (the
    // class is aligned to one). A null writer_ means not worked out yet:
    // start_ is then stale. Once set, start_ is the start value as a
    // number and writer_(*member_, target_, value) stores a value: the
    // member's number writer for an instance whose member takes a double
    // (target_ lives as long as object_ holds it), else the path by name
    // through this record.
    double start_ = 0;
    double range_ = 0;
    void (*writer_)(const rt::MemberInfo&, rt::Object*, double) = nullptr;
    const rt::MemberInfo* member_ = nullptr;
    rt::Object* target_ = nullptr;

    rt::Dynamic object_;
    // The field's name with the member found for the object's class.
    rt::MemberSite field_;
    rt::Dynamic startValue_;
};

class VarTween : public PxTween {
    PX_CLASS(VarTween, PxTween)
public:
    explicit VarTween(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~VarTween() override;

    rt::Dynamic _object;
    rt::Dynamic _properties;
    rt::Ref<PxArray<VarTweenField>> _propertyInfos;

    VarTween* tween(const rt::Dynamic& object, const rt::Dynamic& properties, double duration);
    void initializeVars();
    void setStartValues();

    void update(double elapsed) override;
    bool isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) override;
    void destroy() override;

private:
    // An update that begins within the start or loop delay.
    void updateInDelay(double elapsed, const std::vector<rt::Ref<VarTweenField>>& infos);
    // startValue + range × scale into every field, through the setters.
    void writeFields(const std::vector<rt::Ref<VarTweenField>>& infos) {
        for (const rt::Ref<VarTweenField>& info : infos) info->write(scale);
    }
};
