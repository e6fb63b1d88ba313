#pragma once
// How every editor saves and opens its JSON documents: the text is made with
// one tab per level, the user places or picks the file through the
// platform's dialog, and whatever the dialog ends with, `_file` is null
// again afterwards, so a new save or open can start.
//
// An editor keeps one of these (the week editor a static one) and says what
// its documents need: `accepts` decides whether an opened document is one of
// its own, `loaded` takes it (with the file's name less ".json"), and
// `loadEnded` hears every open's outcome (the week editor keeps it). A file
// that is not the editor's, or not JSON at all, leaves the editor as it was.
#include "platform/system/FileReference.h"
#include "runtime/Dynamic.h"

#include <functional>
#include <string>

class EditorFileDialog {
public:
    // The chart editor trims its text and also treats null text as empty.
    enum class Text { AsMade, Trimmed };

    EditorFileDialog() = default;
    ~EditorFileDialog();
    EditorFileDialog(const EditorFileDialog&) = delete;
    EditorFileDialog& operator=(const EditorFileDialog&) = delete;

    // The dialog in progress, or null.
    rt::Ref<platform::FileReference> _file;

    std::function<bool(const rt::Dynamic& document)> accepts;
    std::function<void(const rt::Dynamic& document, const std::string& name)> loaded;
    std::function<void(bool accepted)> loadEnded;

    // Offers `defaultFileName` for `document`. False when nothing was
    // offered: empty text, or a dialog of this editor still open.
    bool save(const rt::Dynamic& document, const std::string& defaultFileName, Text text = Text::AsMade);
    // The same with the document's text already made.
    bool saveText(const std::string& text, const std::string& defaultFileName);
    // Opens the open dialog on JSON files. False while a dialog is open.
    bool load();

    void onSaveComplete(platform::Event& event);
    void onSaveCancel(platform::Event& event);
    void onSaveError(platform::Event& event);
    void onLoadComplete(platform::Event& event);
    void onLoadCancel(platform::Event& event);
    void onLoadError(platform::Event& event);

private:
    void listen(const char* first, void (EditorFileDialog::*a)(platform::Event&), const char* second,
                void (EditorFileDialog::*b)(platform::Event&), const char* third,
                void (EditorFileDialog::*c)(platform::Event&));
    void stopListening();

    platform::ListenerId ids_[3] = {0, 0, 0};
};
