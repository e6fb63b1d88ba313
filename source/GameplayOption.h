#pragma once
// One row of the gameplay modifiers screen: a label, a kind of value, the
// rules its keys follow (step, hold speed, bounds, decimals, choices) and
// the text it shows. The value itself is not held here: it lives in
// ClientPrefs.gameplaySettings under `variable`. The options pages' rows
// (options/Option) are the same record over another store.
#include "runtime/Callback.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

class AttachedText;

class GameplayOption : public rt::Object {
    PX_CLASS(GameplayOption, rt::Object)
public:
    // What a row's default reads as until its type gives it a real one.
    static constexpr const char* kNoDefault = "null variable value";

    GameplayOption(const std::string& name, const std::string& variable,
                   const std::optional<std::string>& type = std::string("bool"),
                   const rt::Dynamic& defaultValue = rt::Dynamic(kNoDefault),
                   const rt::Ref<rt::Array>& options = nullptr);
    ~GameplayOption() override;

    std::string name = "Unknown";
    std::string variable;
    // Read through get_type, which normalises it.
    std::string type = "bool";
    rt::Dynamic defaultValue;
    // The choices of a "string" row.
    rt::Ref<rt::Array> options;
    int32_t curOption = 0;
    rt::Dynamic changeValue = rt::Dynamic(1);
    // Null: no bound on that side.
    rt::Dynamic minValue;
    rt::Dynamic maxValue;
    // Units a second while a key is held.
    double scrollSpeed = 50;
    int32_t decimals = 1;
    std::string displayFormat = "%v";
    bool showBoyfriend = false;
    rt::Callback<void()> onChange;
    rt::Ref<AttachedText> child;

    virtual rt::Dynamic getValue();
    virtual void setValue(const rt::Dynamic& value);
    void change();
    void setChild(const rt::Ref<AttachedText>& child);
    // The value text (null without a child); writing retypes the child.
    std::optional<std::string> get_text() const;
    std::optional<std::string> set_text(const std::optional<std::string>& value);
    // "bool", "int", "float", "percent", "string" (or the stored spelling
    // of one of the last four); also written back into `type`.
    std::string get_type();

    // Index of `value` among `options`, -1 when absent.
    int32_t choiceIndex(const rt::Dynamic& value) const;
    // A choices list for the constructor.
    static rt::Ref<rt::Array> choices(std::initializer_list<const char*> texts);

protected:
    // For rows over another store: the fields only. The most derived
    // constructor calls setUp once its getValue and setValue are its own.
    struct FieldsOnly {};
    GameplayOption(FieldsOnly, const std::string& name, const std::string& variable,
                   const std::optional<std::string>& type, const rt::Dynamic& defaultValue,
                   const rt::Ref<rt::Array>& options);
    // Default by type, a missing value stored, then the type's own rules.
    void setUp();
};
