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
        auto info = rt::make<VarTweenField>();
        info->object = std::move(path.target);
        info->field = rt::MemberSite(std::string(path.field));
        info->startValue = std::numeric_limits<double>::quiet_NaN();
        info->range = pxTweenNumber(rt::getProperty(_properties, name), 0);
        _propertyInfos->push(info);
    }
}

void VarTween::setStartValues() {
    for (const rt::Ref<VarTweenField>& info : _propertyInfos->items) {
        const rt::Dynamic value = rt::getProperty(info->object, info->field);
        if (value.isNull()) throw rt::Error("The object does not have the property " + quoted(info->field.text()));
        const double start = pxTweenNumber(value, 0);
        if (std::isnan(start)) throw rt::Error("The property " + quoted(info->field.text()) + " is not numeric.");
        info->startValue = value;
        info->range -= start;
    }
}

void VarTween::update(double elapsed) {
    // While the delay lasts the fields stay free for game code to change:
    // their values when it ends are where the tween starts from.
    // Held here: a callback may destroy this tween, which drops the list.
    rt::Ref<PxArray<VarTweenField>> list = _propertyInfos;
    if (!list) {
        PxTween::update(elapsed);
        return;
    }
    auto& infos = list->items;
    auto captureStart = [&] {
        if (!infos.empty() && std::isnan(pxTweenNumber(infos.front()->startValue, 0))) setStartValues();
    };
    if (currentDelay() > _secondsSinceStart) {
        const bool wasFinished = finished;
        PxTween::update(elapsed);
        // Ended in the very update that ended the delay (completed while
        // waiting, or one long frame): there is no later update to move
        // the fields, so they go to their end values now.
        if (finished && !wasFinished && active) {
            captureStart();
            writeFields(infos);
        }
        return;
    }
    captureStart();
    PxTween::update(elapsed);
    if (active) writeFields(infos);
}

void VarTween::writeFields(const std::vector<rt::Ref<VarTweenField>>& infos) {
    for (const rt::Ref<VarTweenField>& info : infos) {
        const double value = pxTweenNumber(info->startValue, 0) + info->range * scale;
        // Fields of instances, the usual target, go to the site's member
        // straight away (a double one without a dynamic value in between);
        // records and class values take the general path.
        if (info->object.isInstance()) rt::setNumberProperty(info->object.asObject(), info->field, value);
        else rt::setProperty(info->object, info->field, rt::Dynamic(value));
    }
}

bool VarTween::isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) {
    if (object == _object && !field) return true;
    if (!_propertyInfos) return false;
    for (const rt::Ref<VarTweenField>& info : _propertyInfos->items)
        if (object == info->object && (!field || *field == info->field.text())) return true;
    return false;
}

void VarTween::destroy() {
    PxTween::destroy();
    _object = nullptr;
    _properties = nullptr;
    _propertyInfos = nullptr;
}

PX_REGISTER(VarTweenField, "pixie.tweens.misc.VarTweenField") {
    r.field("object", &VarTweenField::object);
    r.storedProperty("field", &VarTweenField::read_field, &VarTweenField::write_field);
    r.field("startValue", &VarTweenField::startValue);
    r.field("range", &VarTweenField::range);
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
