#pragma once
// One row of an options page: a gameplay-modifier row whose value is the
// ClientPrefs setting named `variable` (through its setter when it has
// one), with a description the page shows while the row is selected.
#include "source/GameplayOption.h"

class Option : public GameplayOption {
    PX_CLASS(Option, GameplayOption)
public:
    Option(const std::string& name, const std::optional<std::string>& description = std::string(),
           const std::string& variable = std::string(), const std::optional<std::string>& type = std::string("bool"),
           const rt::Dynamic& defaultValue = rt::Dynamic(kNoDefault), const rt::Ref<rt::Array>& options = nullptr);

    std::string description;

    rt::Dynamic getValue() override;
    void setValue(const rt::Dynamic& value) override;
};
