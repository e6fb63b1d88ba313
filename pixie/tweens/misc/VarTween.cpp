#include "pixie/tweens/misc/VarTween.h"

#include "runtime/Error.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace {
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The names of a values record, in its order: an anonymous object's fields,
// or an instance's stored fields.
std::vector<std::string> recordFields(const rt::Dynamic& record) {
    if (rt::Anon* a = record.asAnon()) return a->keys();
    std::vector<std::string> names;
    if (!record.isInstance()) return names;
    const rt::ClassInfo& cls = record.asObject()->getClass();
    for (const std::string& name : cls.instanceFields()) {
        const rt::MemberInfo* m = cls.find(name);
        if (m && m->read && (m->kind == rt::MemberKind::Field || m->kind == rt::MemberKind::Property))
            names.push_back(name);
    }
    return names;
}
} // namespace

VarTween::VarTween(const rt::Dynamic& options, PxTweenManager* manager) : PxTween(options, manager) {}
VarTween::~VarTween() = default;

VarTween* VarTween::tween(const rt::Dynamic& object, const rt::Dynamic& properties, double newDuration) {
    _object = object;
    _properties = properties;
    _propertyInfos = rt::make<PxArray<VarTweenField>>();
    duration = newDuration;
    start();
    initializeVars();
    return this;
}

void VarTween::initializeVars() {
    if (!pxTweenIsObject(_properties))
        throw rt::Error("Unsupported properties container - use an object containing key/value pairs.");
    for (const std::string& name : recordFields(_properties)) {
        PxTweenPath path = pxTweenResolvePath(_object, name);
        if (!path.resolved)
            throw rt::Error("The object does not have the property " + quoted(path.broken) + " in " + quoted(name));
        auto info = rt::make<VarTweenField>(std::move(path.target), std::string(path.field),
                                            pxTweenNumber(rt::getProperty(_properties, name), 0));
        info->setStartValue(std::numeric_limits<double>::quiet_NaN());
        _propertyInfos->push(info);
    }
}

void VarTween::setStartValues() {
    for (const rt::Ref<VarTweenField>& info : _propertyInfos->items) {
        const rt::Dynamic value = info->readField();
        if (value.isNull()) throw rt::Error("The object does not have the property " + quoted(info->field()));
        const double start = pxTweenNumber(value, 0);
        if (std::isnan(start)) throw rt::Error("The property " + quoted(info->field()) + " is not numeric.");
        info->setStartValue(value);
        info->setRange(info->range() - start);
    }
}

void VarTween::update(double elapsed) {
    // Held here: a callback or a setter may destroy this tween, which drops
    // the list.
    rt::Ref<PxArray<VarTweenField>> list = _propertyInfos;
    if (!list) [[unlikely]] {
        PxTween::update(elapsed);
        return;
    }
    auto& infos = list->items;
    if (currentDelay() > _secondsSinceStart) [[unlikely]] {
        updateInDelay(elapsed, infos);
        return;
    }
    if (!infos.empty() && std::isnan(infos.front()->startNumber())) [[unlikely]]
        setStartValues();
    step(elapsed);
    if (active) writeFields(infos);
}

void VarTween::updateInDelay(double elapsed, const std::vector<rt::Ref<VarTweenField>>& infos) {
    // While the delay lasts the fields stay free for game code to change:
    // their values when it ends are where the tween starts from.
    const bool wasFinished = finished;
    PxTween::update(elapsed);
    // Ended in the very update that ended the delay (completed while
    // waiting, or one long frame): there is no later update to move the
    // fields, so they go to their end values now.
    if (finished && !wasFinished && active) {
        if (!infos.empty() && std::isnan(infos.front()->startNumber())) setStartValues();
        writeFields(infos);
    }
}

bool VarTween::isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) {
    if (object == _object && !field) return true;
    if (!_propertyInfos) return false;
    for (const rt::Ref<VarTweenField>& info : _propertyInfos->items)
        if (object == info->object() && (!field || *field == info->field())) return true;
    return false;
}

void VarTween::destroy() {
    PxTween::destroy();
    _object = nullptr;
    _properties = nullptr;
    _propertyInfos = nullptr;
}

void VarTweenField::prepare() {
    // Fields of instances, the usual target, go to the member's number
    // writer straight away; records, class values and members of other
    // kinds take the path by name.
    static const rt::MemberInfo none{};
    start_ = pxTweenNumber(startValue_, 0);
    if (object_.isInstance()) {
        rt::Object* target = object_.asObject();
        const rt::MemberInfo* m = field_.resolve(target->getClass());
        if (m && m->setNumber) {
            target_ = target;
            member_ = m;
            writer_ = m->setNumber;
            return;
        }
    }
    target_ = this;
    member_ = &none;
    writer_ = &VarTweenField::writeByName;
}

void VarTweenField::writeByName(const rt::MemberInfo&, rt::Object* record, double value) {
    auto* self = static_cast<VarTweenField*>(record);
    if (self->object_.isInstance()) rt::setNumberProperty(self->object_.asObject(), self->field_, value);
    else rt::setProperty(self->object_, self->field_, rt::Dynamic(value));
}

rt::Dynamic VarTweenField::readField() { return rt::getProperty(object_, field_); }

// Every registered field writes through its setter, which drops the kept
// writer: a script's change takes effect at the next frame.
PX_REGISTER(VarTweenField, "pixie.tweens.misc.VarTweenField") {
    r.storedProperty("object", &VarTweenField::object, &VarTweenField::setObject);
    r.storedProperty("field", &VarTweenField::field, &VarTweenField::setField);
    r.storedProperty("startValue", &VarTweenField::startValue, &VarTweenField::setStartValue);
    r.storedProperty("range", &VarTweenField::range, &VarTweenField::setRange);
}

PX_REGISTER(VarTween, "pixie.tweens.misc.VarTween") {
    r.field("_object", &VarTween::_object);
    r.field("_properties", &VarTween::_properties);
    r.field("_propertyInfos", &VarTween::_propertyInfos);
    r.method("tween", &VarTween::tween);
    r.method("initializeVars", &VarTween::initializeVars);
    r.method("setStartValues", &VarTween::setStartValues);
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
