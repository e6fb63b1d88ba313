/*
 * Joins the shared row logic to the settings class: once a row is built, getValue and setValue
 * look its setting up by name on ClientPrefs, so each read sees the current value.
 */
#include "source/options/Option.h"

#include "source/ClientPrefs.h"

Option::Option(const std::string& name, const std::optional<std::string>& description_, const std::string& variable,
               const std::optional<std::string>& type, const rt::Dynamic& defaultValue,
               const rt::Ref<rt::Array>& options)
    : GameplayOption(FieldsOnly{}, name, variable, type, defaultValue, options),
      description(description_ ? *description_ : std::string()) {
    // Left until the base part is complete: inside the base constructor a virtual call to getValue
    // would not reach the override below.
    setUp();
}

rt::Dynamic Option::getValue() {
    return rt::getProperty(rt::Dynamic::fromClass(&ClientPrefs::staticClass()), variable);
}

void Option::setValue(const rt::Dynamic& value) {
    rt::setProperty(rt::Dynamic::fromClass(&ClientPrefs::staticClass()), variable, value);
}

PX_REGISTER(Option, "options.Option") {
    r.field("description", &Option::description);
    r.constructor<std::string, std::optional<std::string>, std::string, std::optional<std::string>, rt::Dynamic,
                  rt::Ref<rt::Array>>({rt::Dynamic(std::string()), rt::Dynamic(std::string()),
                                       rt::Dynamic(std::string("bool")), rt::Dynamic(GameplayOption::kNoDefault),
                                       rt::Dynamic()});
}
