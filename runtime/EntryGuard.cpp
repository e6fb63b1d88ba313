#include "runtime/EntryGuard.h"

#include <cstdio>
#include <exception>

namespace rt {

namespace {
MessageBoxHandler g_messageBox = nullptr;
} // namespace

void setMessageBoxHandler(MessageBoxHandler handler) { g_messageBox = handler; }

void showMessageBox(const std::string& caption, const std::string& text) {
    if (g_messageBox) {
        g_messageBox(caption, text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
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
