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
// Waits for the player to close the box. While it is open the frame loop
// stands still, so whatever would run on without it (the clock, the
// sounds) is held: every hold runs before the handler, in the order they
// were added, and every resume after it, in reverse, also when the handler
// throws. A box shown from inside another holds nothing more.
void showMessageBox(const std::string& caption, const std::string& text);

// Adds a hold and resume pair for message boxes; returns its id (never 0).
int addModalHold(std::function<void()> hold, std::function<void()> resume);
void removeModalHold(int id);

// Runs body; returns its result, or -1 after reporting an escaped exception.
int runGuarded(const std::function<int()>& body);

} // namespace rt
