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

#include <vector>

// One tweened field: where it lives, its start value once read, and its
// target (before the start value is read) or distance to travel (after).
class VarTweenField : public rt::Object {
    PX_CLASS(VarTweenField, rt::Object)
public:
    rt::Dynamic object;
    // The field's name with the member found for the object's class: the
    // tween writes the same field every frame.
    rt::MemberSite field;
    rt::Dynamic startValue;
    double range = 0;

    const std::string& read_field() const { return field.text(); }
    void write_field(const std::string& name) { field = rt::MemberSite(name); }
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
    // startValue + range × scale into every field, through the setters.
    void writeFields(const std::vector<rt::Ref<VarTweenField>>& infos);
};
