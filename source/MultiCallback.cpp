/*
 * Counts parts down to a final call. add files each part in `unfired`; calling it reaches fire,
 * which moves its id to `fired`, and the fire that brings the count to 0 runs `callback`. Add all
 * the parts before calling any, or the count can reach 0 early.
 */
#include "source/MultiCallback.h"

#include "runtime/Trace.h"

MultiCallback::MultiCallback(rt::Callback<void()> cb, std::optional<std::string> id)
    : callback(std::move(cb)), logId(std::move(id)), unfired(rt::make<rt::Map>()) {}

rt::Callback<void()> MultiCallback::add(const std::string& id) {
    // The number keeps repeated names apart: two adds of "a" give "0:a" and "1:a".
    const std::string partId = std::to_string(length) + ":" + id;
    ++length;
    ++numRemaining;
    // Weak because `unfired` holds the part: a strong handle would form a ring keeping the counter
    // alive.
    rt::Weak<MultiCallback> self(this);
    rt::Callback<void()> part = [self, partId] {
        if (MultiCallback* counter = self.get()) counter->fire(partId);
    };
    unfired->set(rt::Dynamic(partId), rt::Dynamic(part.function()));
    return part;
}

std::vector<std::string> MultiCallback::getUnfired() const {
    std::vector<std::string> ids;
    unfired->forEach([&](const rt::Dynamic& key, const rt::Dynamic&) {
        ids.push_back(key.asString());
        return true;
    });
    return ids;
}

void MultiCallback::fire(const std::string& id) {
    // Being in `unfired` marks a first call; without this test a repeat would lower the count
    // twice.
    if (!unfired->exists(rt::Dynamic(id))) {
        log("already fired " + id);
        return;
    }
    // The counter must outlive its own callback, which may drop the last
    // handle to it (a screen letting go of its loads).
    rt::Ref<MultiCallback> keep(this);
    unfired->remove(rt::Dynamic(id));
    fired.push_back(id);
    --numRemaining;
    log("fired " + id + ", " + std::to_string(numRemaining) + " remaining");
    if (numRemaining == 0) {
        log("all callbacks fired");
        // Runs last, so the callback sees the finished counts and lists.
        if (callback) callback();
    }
}

void MultiCallback::log(const std::string& message) const {
    if (logId) PX_TRACE(*logId + ": " + message);
}

PX_REGISTER(MultiCallback, "MultiCallback") {
    r.field("callback", &MultiCallback::callback);
    r.field("logId", &MultiCallback::logId);
    r.field("length", &MultiCallback::length);
    r.field("numRemaining", &MultiCallback::numRemaining);
    r.field("unfired", &MultiCallback::unfired);
    r.field("fired", &MultiCallback::fired);
    r.method("add", &MultiCallback::add, {rt::Dynamic(std::string("untitled"))});
    r.method("getFired", &MultiCallback::getFired);
    r.method("getUnfired", &MultiCallback::getUnfired);
    r.constructor<rt::Callback<void()>, std::optional<std::string>>({rt::Dynamic(), rt::Dynamic()});
}
