#pragma once
// The entry guard: everything the program does runs inside it. An exception
// that escapes shows a message box captioned "Error" with its text and the
// process ends with exit code -1.
#include <functional>
#include <string>

namespace rt {

// The platform layer installs the real message box; until then (and in
// tools) the message goes to standard error.
using MessageBoxHandler = void (*)(const std::string& caption, const std::string& text);
void setMessageBoxHandler(MessageBoxHandler handler);
void showMessageBox(const std::string& caption, const std::string& text);

// Runs body; returns its result, or -1 after reporting an escaped exception.
int runGuarded(const std::function<int()>& body);

} // namespace rt
