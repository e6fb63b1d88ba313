#include "source/Section.h"

#include <string_view>

namespace {

// Writes a chart section's fields straight into the record when every key
// is one of the section's own and every value is of the field's own kind
// (a list of rows, a flag, a whole number, a tempo), which is how charts are
// written: the write is then exactly what the reflected write does, without
// looking each name up. Anything else (another kind, a null, an unknown
// key) returns false, and the caller writes the whole object by reflection,
// which converts as it always has; fields written here before are written
// again there with the same values.
bool writeOwnFields(Section& section, const rt::Anon& fields) {
    auto flag = [](bool& field, const rt::Dynamic& value) {
        if (!value.isBool()) return false;
        field = value.asBool();
        return true;
    };
    for (const auto& [name, value] : fields.fields()) {
        const std::string_view key = name;
        bool written = false;
        if (key == "sectionNotes") {
            if (rt::Array* rows = value.asArray()) {
                section.sectionNotes = rt::Ref<rt::Array>(rows);
                written = true;
            }
        } else if (key == "mustHitSection") {
            written = flag(section.mustHitSection, value);
        } else if (key == "gfSection") {
            written = flag(section.gfSection, value);
        } else if (key == "changeBPM") {
            written = flag(section.changeBPM, value);
        } else if (key == "altAnim") {
            written = flag(section.altAnim, value);
        } else if (key == "lengthInSteps" || key == "typeOfSection") {
            if (value.isInt()) {
                if (key == "lengthInSteps") section.lengthInSteps = value.asInt();
                else section.typeOfSection = value.asInt();
                written = true;
            }
        } else if (key == "bpm") {
            if (value.isNumber()) {
                section.bpm = value.asFloat();
                written = true;
            }
        }
        if (!written) return false;
    }
    return true;
}

} // namespace

Section::Section(int32_t length) : sectionNotes(rt::make<rt::Array>()), lengthInSteps(length), mustHitSection(true) {}

rt::Ref<Section> Section::fromJson(const rt::Dynamic& value) {
    auto section = rt::make<Section>(rt::EmptyInit{});
    if (rt::Anon* fields = value.asAnon())
        if (!writeOwnFields(*section, *fields)) rt::setFields(section.get(), *fields);
    if (!section->sectionNotes) section->sectionNotes = rt::make<rt::Array>();
    return section;
}

PX_REGISTER(Section, "Section") {
    r.field("sectionNotes", &Section::sectionNotes);
    r.field("lengthInSteps", &Section::lengthInSteps);
    r.field("typeOfSection", &Section::typeOfSection);
    r.field("mustHitSection", &Section::mustHitSection);
    r.field("gfSection", &Section::gfSection);
    r.field("bpm", &Section::bpm);
    r.field("changeBPM", &Section::changeBPM);
    r.field("altAnim", &Section::altAnim);
    r.constructor<int32_t>({rt::Dynamic(16)});
}
