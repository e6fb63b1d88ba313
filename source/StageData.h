#pragma once
// Stage files, and the asset library folder the next song loads from.
// Static only.
#include "runtime/Reflect.h"

#include <optional>
#include <string>

class Song;
class StageDescriptor;

class StageData : public rt::Object {
    PX_CLASS(StageData, rt::Object)
public:
    // The asset library folder for the next song: set by loadDirectory,
    // taken (read and cleared) by the loading step. Null at start and when
    // the stage file names none.
    static std::optional<std::string> forceNextDirectory;

    // The stage of a song without a "stage" key, by its song key.
    static std::string builtInStage(const std::string& songKey);
    // True for the stages the game builds itself, which need no stage file.
    static bool isBuiltInStage(const std::string& stage);
    // "stages/<stage>.json" from the current mod folder, then "mods/", then
    // "assets/"; null when there is none (or the name leaves the game
    // folders). A file that is not one JSON object raises an rt::Error
    // naming it.
    static rt::Ref<StageDescriptor> getStageFile(const std::string& stage);
    // forceNextDirectory = the "directory" of the chart's stage file, null
    // when the file has none, "" when there is no file.
    static void loadDirectory(const rt::Ref<Song>& song);

private:
    StageData() = default;
};
