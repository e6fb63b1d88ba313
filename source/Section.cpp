#include "source/Section.h"


Section::Section(int32_t length) : sectionNotes(rt::make<rt::Array>()), lengthInSteps(length), mustHitSection(true) {}

rt::Ref<Section> Section::fromJson(const rt::Dynamic& value) {
    auto section = rt::make<Section>(rt::EmptyInit{});
    if (rt::Anon* fields = value.asAnon()) rt::setFields(section.get(), *fields);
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
