/*
 * Runs an editor's save and open dialogs one at a time, with `_file` as the sign that one is in
 * progress. saveText and load create the file reference, attach three listeners and show the
 * dialog; the handler for whichever outcome arrives detaches all three and clears `_file`, which
 * lets the next dialog start. An opened file is parsed and offered to `accepts`, and only a
 * document it takes reaches `loaded`.
 */
#include "source/editors/EditorFileDialog.h"

#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

// The file reference is counted and may outlive this object; a listener left on it would call
// through a dangling `this`.
EditorFileDialog::~EditorFileDialog() { stopListening(); }

void EditorFileDialog::listen(const char* first, void (EditorFileDialog::*a)(platform::Event&),
                              const char* second, void (EditorFileDialog::*b)(platform::Event&),
                              const char* third, void (EditorFileDialog::*c)(platform::Event&)) {
    ids_[0] = _file->addEventListener(first, [this, a](platform::Event& e) { (this->*a)(e); });
    ids_[1] = _file->addEventListener(second, [this, b](platform::Event& e) { (this->*b)(e); });
    ids_[2] = _file->addEventListener(third, [this, c](platform::Event& e) { (this->*c)(e); });
}

// An id of 0 means no listener, so a second call, or one with no dialog open, does nothing. It
// needs `_file` still set to detach anything, which is why the handlers call it before clearing
// `_file`.
void EditorFileDialog::stopListening() {
    if (_file)
        for (platform::ListenerId& id : ids_)
            if (id) _file->removeEventListener(id);
    for (platform::ListenerId& id : ids_) id = 0;
}

bool EditorFileDialog::save(const rt::Dynamic& document, const std::string& defaultFileName, Text text) {
    std::string made = rt::Json::stringify(document, "\t");
    if (text == Text::Trimmed) made = rt::trim(made);
    return saveText(made, defaultFileName);
}

bool EditorFileDialog::saveText(const std::string& text, const std::string& defaultFileName) {
    if (text.size() < 1) return false;
    // One dialog at a time: a second save while the first is open would
    // lose the first one's answer.
    if (_file) return false;
    _file = rt::Ref<platform::FileReference>(new platform::FileReference);
    // Attached before the dialog is shown, so that no answer can arrive unheard.
    listen(platform::FileReference::COMPLETE, &EditorFileDialog::onSaveComplete, platform::FileReference::CANCEL,
           &EditorFileDialog::onSaveCancel, platform::FileReference::IO_ERROR, &EditorFileDialog::onSaveError);
    _file->save(text, defaultFileName);
    return true;
}

bool EditorFileDialog::load() {
    if (_file) return false;
    const platform::FileFilter jsonFilter{"JSON", "json"};
    _file = rt::Ref<platform::FileReference>(new platform::FileReference);
    listen(platform::FileReference::SELECT, &EditorFileDialog::onLoadComplete, platform::FileReference::CANCEL,
           &EditorFileDialog::onLoadCancel, platform::FileReference::IO_ERROR, &EditorFileDialog::onLoadError);
    _file->browse({jsonFilter});
    return true;
}

void EditorFileDialog::onSaveComplete(platform::Event&) {
    stopListening();
    _file = nullptr;
}

void EditorFileDialog::onSaveCancel(platform::Event&) {
    stopListening();
    _file = nullptr;
}

void EditorFileDialog::onSaveError(platform::Event&) {
    stopListening();
    _file = nullptr;
    // A save that did not happen must not look like one that did.
    PX_TRACE("Problem saving file");
}

void EditorFileDialog::onLoadComplete(platform::Event&) {
    stopListening();
    bool accepted = false;
    bool unreadable = false;
    if (_file && _file->path()) {
        if (std::optional<std::string> text = platform::readChosenFile(*_file->path())) {
            rt::Dynamic document;
            bool fits = false;
            try {
                document = rt::Json::parse(*text);
                // Without an `accepts` callback nothing fits. It runs inside the try, so an
                // rt::Error it throws counts as an unreadable file.
                fits = accepts && accepts(document);
            } catch (const rt::Error&) {
                // Not JSON (or not anything the editor can read): the same
                // as a file the editor does not take, but said.
                unreadable = true;
            }
            if (fits) {
                std::string name = _file->name();
                // Drops the last five characters, the length of ".json": "intro.json" becomes
                // "intro". A name shorter than that becomes empty, since the subtraction would
                // wrap around.
                name = name.size() >= 5 ? name.substr(0, name.size() - 5) : std::string();
                PX_TRACE("Successfully loaded file: " + name);
                accepted = true;
                // The editor may start another dialog from here; this one
                // is over first.
                _file = nullptr;
                if (loaded) loaded(document, name);
            }
        } else {
            unreadable = true;
        }
    }
    // After an accepted file `_file` is already clear, or holds a new dialog that `loaded`
    // started; clearing it here would lose that one.
    if (!accepted) _file = nullptr;
    if (unreadable) PX_TRACE("Problem loading file");
    if (loadEnded) loadEnded(accepted);
}

void EditorFileDialog::onLoadCancel(platform::Event&) {
    stopListening();
    _file = nullptr;
    PX_TRACE("Cancelled file loading.");
}

void EditorFileDialog::onLoadError(platform::Event&) {
    stopListening();
    _file = nullptr;
    PX_TRACE("Problem loading file");
}
