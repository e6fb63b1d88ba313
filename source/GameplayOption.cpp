/*
 * Builds a modifier row and reads and writes its value through the shared
 * ClientPrefs::gameplaySettings map. Construction copies the fields first, then setUp picks a
 * default, stores it if the map has no value, and applies the rules of the type. After that
 * getValue and setValue go to the map on every call, while the text methods touch only the
 * attached child. Storing a value, retyping the text and firing onChange are separate steps, and
 * none of them triggers another.
 */
#include "source/GameplayOption.h"

#include "runtime/Text.h"
#include "source/AttachedText.h"
#include "source/ClientPrefs.h"

GameplayOption::GameplayOption(const std::string& name, const std::string& variable,
                               const std::optional<std::string>& type, const rt::Dynamic& defaultValue,
                               const rt::Ref<rt::Array>& options)
    : GameplayOption(FieldsOnly{}, name, variable, type, defaultValue, options) {
    // Virtual calls made during construction stop at this class, so setUp here uses
    // gameplaySettings. A subclass over another store must take the FieldsOnly path, or its
    // default would be looked up and written here.
    setUp();
}

GameplayOption::GameplayOption(FieldsOnly, const std::string& name_, const std::string& variable_,
                               const std::optional<std::string>& type_, const rt::Dynamic& defaultValue_,
                               const rt::Ref<rt::Array>& options_)
    : name(name_), variable(variable_), type(type_ ? *type_ : std::string("bool")), defaultValue(defaultValue_),
      options(options_) {}

GameplayOption::~GameplayOption() = default;

void GameplayOption::setUp() {
    // These compare the type as it was passed, not its normalised form.
    if (defaultValue == rt::Dynamic(kNoDefault)) {
        // A percent is held as a fraction, so its default of 1 reads as 100%. A string row starts
        // on its first choice, or on empty text when it has none.
        if (type == "bool") defaultValue = rt::Dynamic(false);
        else if (type == "int" || type == "float") defaultValue = rt::Dynamic(0);
        else if (type == "percent") defaultValue = rt::Dynamic(1);
        else if (type == "string")
            defaultValue = options && options->length() > 0 ? options->get(0) : rt::Dynamic(std::string());
    }
    // Only a missing value is filled in; a stored false or 0 is not null and survives.
    if (getValue().isNull()) setValue(defaultValue);

    if (type == "percent") {
        displayFormat = "%v%";
        // One step is 0.01, and at 0.5 a second a held key crosses the whole range in two seconds.
        changeValue = rt::Dynamic(0.01);
        minValue = rt::Dynamic(0);
        maxValue = rt::Dynamic(1);
        scrollSpeed = 0.5;
        decimals = 2;
    } else if (type == "string") {
        // A stored value that is not among the choices leaves curOption at 0 and stays stored as
        // it was.
        if (const int32_t index = choiceIndex(getValue()); index > -1) curOption = index;
    }
}

rt::Dynamic GameplayOption::getValue() {
    return ClientPrefs::gameplaySettings ? ClientPrefs::gameplaySettings->get(rt::Dynamic(variable)) : rt::Dynamic();
}

void GameplayOption::setValue(const rt::Dynamic& value) {
    if (ClientPrefs::gameplaySettings) ClientPrefs::gameplaySettings->set(rt::Dynamic(variable), value);
}

void GameplayOption::change() {
    if (onChange) onChange();
}

void GameplayOption::setChild(const rt::Ref<AttachedText>& newChild) { child = newChild; }

std::optional<std::string> GameplayOption::get_text() const {
    if (!child) return std::nullopt;
    return child->text;
}

std::optional<std::string> GameplayOption::set_text(const std::optional<std::string>& value) {
    // Absent text is shown as the word "null". Without a child nothing is written, yet the value
    // is still returned.
    if (child) child->changeText(value ? *value : std::string("null"));
    return value;
}

std::string GameplayOption::get_type() {
    // Case and outer spaces are ignored for matching only: "Integer" becomes "int", but " Float"
    // is kept as spelled. An unknown name becomes "bool".
    const std::string key = rt::toLower(rt::trim(type));
    if (key == "fl") type = "float";
    else if (key == "integer") type = "int";
    else if (key == "str") type = "string";
    else if (key != "float" && key != "int" && key != "percent" && key != "string") type = "bool";
    return type;
}

int32_t GameplayOption::choiceIndex(const rt::Dynamic& value) const {
    if (!options) return -1;
    // With duplicate choices the first one wins.
    for (int32_t i = 0; i < options->length(); ++i)
        if (options->get(i) == value) return i;
    return -1;
}

rt::Ref<rt::Array> GameplayOption::choices(std::initializer_list<const char*> texts) {
    auto list = rt::make<rt::Array>();
    for (const char* text : texts) list->push(rt::Dynamic(text));
    return list;
}

PX_REGISTER(GameplayOption, "GameplayOption") {
    using G = GameplayOption;
    r.field("name", &G::name);
    r.field("variable", &G::variable);
    r.property("type", &G::type, &G::get_type, nullptr);
    r.field("defaultValue", &G::defaultValue);
    r.field("options", &G::options);
    r.field("curOption", &G::curOption);
    r.field("changeValue", &G::changeValue);
    r.field("minValue", &G::minValue);
    r.field("maxValue", &G::maxValue);
    r.field("scrollSpeed", &G::scrollSpeed);
    r.field("decimals", &G::decimals);
    r.field("displayFormat", &G::displayFormat);
    r.field("showBoyfriend", &G::showBoyfriend);
    r.field("onChange", &G::onChange);
    r.field("child", &G::child);
    r.property("text", &G::get_text, &G::set_text);
    r.method("getValue", &G::getValue);
    r.method("setValue", &G::setValue);
    r.method("change", &G::change);
    r.method("setChild", &G::setChild);
    // These defaults fill the last three arguments: type, default value and choices. Name and
    // variable must be given.
    r.constructor<std::string, std::string, std::optional<std::string>, rt::Dynamic, rt::Ref<rt::Array>>(
        {rt::Dynamic(std::string("bool")), rt::Dynamic(GameplayOption::kNoDefault), rt::Dynamic()});
}
