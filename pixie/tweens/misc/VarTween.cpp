#include "pixie/tweens/misc/VarTween.h"

#include "runtime/Error.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace {
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The names of an instance's stored fields, in their order.
std::vector<std::string> recordFields(const rt::Dynamic& record) {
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
    // The list grows in place: the kept writers no longer cover it.
    staleKept();
    // An anonymous record's names are read in place, one at a time (a copy
    // of the list was one more allocation for every tween made); anything
    // else lists its stored fields.
    const rt::Dynamic properties = _properties;
    rt::Anon* anon = properties.asAnon();
    const std::vector<std::string> listed = anon ? std::vector<std::string>() : recordFields(properties);
    // Room for every name at once: a record of several fields (a ghost's
    // alpha and place) grew the list once per field.
    _propertyInfos->items.reserve(_propertyInfos->items.size() + (anon ? anon->size() : listed.size()));
    for (size_t i = 0; i < (anon ? anon->size() : listed.size()); ++i) {
        const std::string name = anon ? anon->fields()[i].first : listed[i];
        PxTweenPath path = pxTweenResolvePath(_object, name);
        if (!path.resolved)
            throw rt::Error("The object does not have the property " + quoted(path.broken) + " in " + quoted(name));
        auto info = rt::make<VarTweenField>(std::move(path.target), std::string(path.field),
                                            pxTweenNumber(rt::getProperty(_properties, name), 0));
        info->setStartQuietly(std::numeric_limits<double>::quiet_NaN(), info->range());
        _propertyInfos->push(info);
    }
}

void VarTween::setStartValues() { readStartValues(true); }

void VarTween::readStartValues(bool announce) {
    staleKept();
    const rt::Ref<PxArray<VarTweenField>> list = _propertyInfos;
    for (const rt::Ref<VarTweenField>& info : list->items) {
        const rt::Dynamic value = info->readField();
        if (value.isNull()) throw rt::Error("The object does not have the property " + quoted(info->field()));
        const double start = pxTweenNumber(value, 0);
        if (std::isnan(start)) throw rt::Error("The property " + quoted(info->field()) + " is not numeric.");
        // Held by this list alone (and perhaps by this tween's own kept
        // copy): no other tween can have kept its writer.
        const int32_t ownHolds = 1 + (keptRecords_[0] == info || keptRecords_[1] == info ? 1 : 0);
        if (announce || info->refCount() > ownHolds) {
            info->setStartValue(value);
            info->setRange(info->range() - start);
        } else {
            info->setStartQuietly(value, info->range() - start);
        }
    }
}

void VarTween::writeKept() {
    for (uint32_t i = 0; i < keptCount_; ++i) {
        if (keptEdits_ != VarTweenField::edits()) [[unlikely]] {
            writeRecordsFrom(i);
            return;
        }
        kept_[i].apply(scale);
    }
}

void VarTween::writeRecordsFrom(size_t first) {
    // A setter (or callback) edited a record: the rest of this frame goes
    // through the records of the list it began with, as they now stand.
    auto& items = keptList_->items;
    for (size_t j = first; j < items.size(); ++j) {
        const rt::Ref<VarTweenField> info = items[j];
        info->write(scale);
    }
}

void VarTween::update(double elapsed) {
    // Still waiting once this step is counted: only the clock moves, as the
    // base's step would move it, and the records stay untouched.
    if (const double after = _secondsSinceStart + elapsed; after < currentDelay()) {
        _secondsSinceStart = after;
        return;
    }
    if (!keptValid() || currentDelay() > _secondsSinceStart) [[unlikely]] {
        updateByRecords(elapsed);
        return;
    }
    struct Updating {
        VarTween& t;
        explicit Updating(VarTween& tween) : t(tween) { ++t.updating_; }
        ~Updating() {
            // Destroyed or given another list meanwhile: what was kept goes
            // now that nothing writes through it.
            if (--t.updating_ == 0 && t.keptList_.get() != t._propertyInfos.get()) [[unlikely]]
                t.dropKept();
        }
    } updating(*this);
    step(elapsed);
    if (active) writeKept();
}

void VarTween::updateByRecords(double elapsed) {
    // Held here: a callback or a setter may destroy this tween, which drops
    // the list.
    rt::Ref<PxArray<VarTweenField>> list = _propertyInfos;
    if (!list) [[unlikely]] {
        PxTween::update(elapsed);
        return;
    }
    auto& infos = list->items;
    if (currentDelay() > _secondsSinceStart) {
        updateInDelay(elapsed, infos);
    } else {
        if (!infos.empty() && std::isnan(infos.front()->startNumber())) readStartValues(false);
        step(elapsed);
        if (active) writeFields(infos);
    }
    // Not while a delay lasts: the fast path does not run then, and asking
    // would visit every waiting tween's records each frame (a dense song
    // keeps over a thousand pop-up fades waiting at once).
    if (updating_ == 0 && !keptValid() && list.get() == _propertyInfos.get() &&
        currentDelay() <= _secondsSinceStart)
        keepWriters();
}

void VarTween::keepWriters() {
    dropKept();
    const rt::Ref<PxArray<VarTweenField>>& list = _propertyInfos;
    const auto& infos = list->items;
    if (infos.empty() || infos.size() > kKeptFields) return;
    // Not before the start values are read: the fast path does not read them.
    if (!infos.front() || std::isnan(infos.front()->startNumber())) return;
    for (size_t i = 0; i < infos.size(); ++i) {
        if (!infos[i]) return;
        kept_[i] = infos[i]->prepared();
        keptRecords_[i] = infos[i];
    }
    keptList_ = list;
    keptEdits_ = VarTweenField::edits();
    keptCount_ = static_cast<uint32_t>(infos.size());
}

void VarTween::dropKept() noexcept {
    keptCount_ = 0;
    for (auto& record : keptRecords_) record = nullptr;
    keptList_ = nullptr;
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
        if (!infos.empty() && std::isnan(infos.front()->startNumber())) readStartValues(false);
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
    // Mid-update the kept records stay until the update ends (see update).
    if (updating_ == 0) dropKept();
    else staleKept();
}

void VarTweenField::prepare() {
    // Fields of instances, the usual target, go to the member's number
    // writer straight away; records, class values and members of other
    // kinds take the path by name.
    static const rt::MemberInfo none{};
    w_.start = pxTweenNumber(startValue_, 0);
    if (object_.isInstance()) {
        rt::Object* target = object_.asObject();
        const rt::MemberInfo* m = field_.resolve(target->getClass());
        if (m && m->setNumber) {
            w_.target = target;
            w_.member = m;
            w_.writer = m->setNumber;
            return;
        }
    }
    w_.target = this;
    w_.member = &none;
    w_.writer = &VarTweenField::writeByName;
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
