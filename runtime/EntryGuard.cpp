#include "runtime/EntryGuard.h"

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace rt {

namespace {
MessageBoxHandler g_messageBox = nullptr;

struct ModalHold {
    int id;
    std::function<void()> hold;
    std::function<void()> resume;
};

// Never destroyed: a game object that outlives main (in a static) still
// takes its pair out when it goes.
std::vector<ModalHold>& modalHolds() {
    static auto* holds = new std::vector<ModalHold>;
    return *holds;
}
int g_nextHoldId = 1;
int g_boxDepth = 0;

// Holds what was registered when the box opened and resumes those same
// pairs when it closes: a hold or resume may add or remove pairs.
class ModalScope {
public:
    ModalScope() {
        if (g_boxDepth++ > 0) return;
        held_ = modalHolds();
        for (const ModalHold& h : held_)
            if (h.hold) h.hold();
    }
    ~ModalScope() {
        if (--g_boxDepth > 0) return;
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            if (it->resume && stillRegistered(it->id)) it->resume();
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    static bool stillRegistered(int id) {
        for (const ModalHold& h : modalHolds())
            if (h.id == id) return true;
        return false;
    }
    std::vector<ModalHold> held_;
};
} // namespace

void setMessageBoxHandler(MessageBoxHandler handler) { g_messageBox = handler; }

void showMessageBox(const std::string& caption, const std::string& text) {
    ModalScope scope;
    if (g_messageBox) {
        g_messageBox(caption, text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

int addModalHold(std::function<void()> hold, std::function<void()> resume) {
    const int id = g_nextHoldId++;
    modalHolds().push_back({id, std::move(hold), std::move(resume)});
    return id;
}

void removeModalHold(int id) {
    std::vector<ModalHold>& holds = modalHolds();
    for (auto it = holds.begin(); it != holds.end(); ++it) {
        if (it->id == id) {
            holds.erase(it);
            return;
        }
    }
}

int runGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        showMessageBox("Error", e.what());
    } catch (...) {
        showMessageBox("Error", "Unknown error");
    }
    return -1;
}

} // namespace rt
