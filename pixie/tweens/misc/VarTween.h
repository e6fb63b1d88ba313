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

#include <cstdint>
#include <string>
#include <vector>

// What a frame's write of one field needs, worked out from its record:
// writer(*member, target, start + range × scale) stores the value.
struct VarTweenWrite {
    double start = 0;
    double range = 0;
    void (*writer)(const rt::MemberInfo&, rt::Object*, double) = nullptr;
    const rt::MemberInfo* member = nullptr;
    rt::Object* target = nullptr;

    void apply(double scale) const { writer(*member, target, start + range * scale); }
};

// One tweened field: where it lives, its start value once read, and its
// target (before the start value is read) or distance to travel (after).
//
// A running tween writes every field every frame, so the record keeps what
// that write needs ready: the target object, the member's number writer and
// the start as a plain number, worked out at the first write and kept until
// one of the registered fields is written again (a script may point a field
// at another object or name, or change its numbers, mid-flight). The
// fields are reached only through the accessors below so that no write
// leaves a stale writer behind, and each such write moves a count shared
// by every record (edits()): tweens that keep copies of their records'
// writers compare it instead of visiting their records every frame.
class alignas(64) VarTweenField : public rt::Object {
    PX_CLASS(VarTweenField, rt::Object)
public:
    VarTweenField() = default;
    VarTweenField(rt::Dynamic object, std::string field, double target)
        : object_(std::move(object)), field_(std::move(field)) {
        w_.range = target;
    }

    const rt::Dynamic& object() const { return object_; }
    const std::string& field() const { return field_.text(); }
    const rt::Dynamic& startValue() const { return startValue_; }
    double range() const { return w_.range; }

    void setObject(const rt::Dynamic& value) {
        object_ = value;
        changed();
    }
    void setField(const std::string& name) {
        field_ = rt::MemberSite(name);
        changed();
    }
    void setStartValue(const rt::Dynamic& value) {
        startValue_ = value;
        changed();
    }
    void setRange(double value) {
        w_.range = value;
        changed();
    }

    // Moves at every write of a record's registered fields, of any record.
    static uint64_t edits() noexcept { return edits_; }

    // The field's value now, read by name (null when there is no such field).
    rt::Dynamic readField();
    // The start value as a number (NaN until it is read).
    double startNumber() const { return w_.writer ? w_.start : pxTweenNumber(startValue_, 0); }
    // start + range × scale into the field, through its setter.
    void write(double scale) { prepared().apply(scale); }
    // The write worked out now; valid until edits() moves. Its target lives
    // as long as this record does and keeps its object.
    const VarTweenWrite& prepared() {
        if (!w_.writer) [[unlikely]]
            prepare();
        return w_;
    }

private:
    friend class VarTween;
    void changed() noexcept {
        w_.writer = nullptr;
        ++edits_;
    }
    // The start and range a tween reads for its own record, which no other
    // tween holds: no other tween's copy can go stale, so the count stays.
    void setStartQuietly(const rt::Dynamic& value, double range) {
        startValue_ = value;
        w_.range = range;
        w_.writer = nullptr;
    }
    void prepare();
    static void writeByName(const rt::MemberInfo&, rt::Object* record, double value);

    inline static uint64_t edits_ = 0;

    // What write() reads, right after the object's header, so that a
    // frame's write finds it all on the record's first cache line (the
    // class is aligned to one). A null writer means not worked out yet:
    // start is then stale. Once set, start is the start value as a number
    // and the writer is the member's number writer for an instance whose
    // member takes a double (the target lives as long as object_ holds
    // it), else the path by name through this record.
    VarTweenWrite w_;

    rt::Dynamic object_;
    // The field's name with the member found for the object's class.
    rt::MemberSite field_;
    rt::Dynamic startValue_;
};

// Aligned so that the lines a frame reads (the base's first two, then the
// kept writers) are whole lines of their own.
class alignas(64) VarTween : public PxTween {
    PX_CLASS(VarTween, PxTween)
public:
    explicit VarTween(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~VarTween() override;

    // First, with what a frame reads beside it (below), on a line of its own.
    alignas(64) rt::Ref<PxArray<VarTweenField>> _propertyInfos;

private:
    // A running tween of one or two fields writes them from copies of its
    // records' writers kept here, and visits the records (and the list)
    // only when the copies may be stale: when the shared count of record
    // edits moved, when _propertyInfos is another list, or while a delay
    // lasts. keptList_ holds the list the copies came from, so no other
    // list can take its address; keptRecords_ hold the records, and each
    // record holds its target, so a copied target is never freed under the
    // copy. keptCount_ is 0 when nothing is kept.
    static constexpr size_t kKeptFields = 2;
    rt::Ref<PxArray<VarTweenField>> keptList_;
    uint64_t keptEdits_ = 0;
    uint32_t keptCount_ = 0;
    // Updates in progress on this tween: the kept records are let go only
    // once none is (a callback or setter may destroy the tween mid-write).
    uint32_t updating_ = 0;
    VarTweenWrite kept_[kKeptFields];

public:
    rt::Dynamic _object;
    rt::Dynamic _properties;

    VarTween* tween(const rt::Dynamic& object, const rt::Dynamic& properties, double duration);
    void initializeVars();
    void setStartValues();

    void update(double elapsed) override;
    bool isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) override;
    void destroy() override;

private:
    rt::Ref<VarTweenField> keptRecords_[kKeptFields];

    bool keptValid() const noexcept {
        return keptCount_ != 0 && keptEdits_ == VarTweenField::edits() && keptList_.get() == _propertyInfos.get();
    }
    // An update that cannot use the kept writers: through the records, then
    // keeps their writers when it can.
    void updateByRecords(double elapsed);
    // An update that begins within the start or loop delay.
    void updateInDelay(double elapsed, const std::vector<rt::Ref<VarTweenField>>& infos);
    // Reads the start values; with announce false the count of record
    // edits moves only when another holder may share a record.
    void readStartValues(bool announce);
    // startValue + range × scale into every field, through the setters.
    void writeFields(const std::vector<rt::Ref<VarTweenField>>& infos) {
        for (const rt::Ref<VarTweenField>& info : infos) info->write(scale);
    }
    // The same from the kept writers; from the records of the kept list
    // once a setter has edited a record.
    [[gnu::always_inline]] inline void writeKept();
    [[gnu::noinline, gnu::cold]] void writeRecordsFrom(size_t first);
    void keepWriters();
    void dropKept() noexcept;
    // Makes the kept writers stale without letting anything go.
    void staleKept() noexcept { keptEdits_ = ~uint64_t{0}; }
};
