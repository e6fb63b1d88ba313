#pragma once
// Waits for several things to finish: each `add` makes a part, a function
// to call when that thing is done; `callback` runs once, when the last part
// has been called. A part called again counts once. With a `logId`,
// progress goes to the trace as "<logId>: <message>".
//
// Parts reach their counter weakly, so a part called after the counter is
// gone does nothing.
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MultiCallback : public rt::Object {
    PX_CLASS(MultiCallback, rt::Object)
public:
    explicit MultiCallback(rt::Callback<void()> callback = nullptr, std::optional<std::string> logId = std::nullopt);

    rt::Callback<void()> callback;
    std::optional<std::string> logId;
    // Parts made, and parts not called yet.
    int32_t length = 0;
    int32_t numRemaining = 0;
    // Part id ("<n>:<id>") → its function, while not called yet.
    rt::Ref<rt::Map> unfired;
    std::vector<std::string> fired;

    rt::Callback<void()> add(const std::string& id = "untitled");
    std::vector<std::string> getFired() const { return fired; }
    std::vector<std::string> getUnfired() const;

private:
    void fire(const std::string& id);
    void log(const std::string& message) const;
};
