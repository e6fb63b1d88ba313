#pragma once
// The per-user data folders.
#include <string>

namespace platform {

// The per-user data folder R, ending with "/": $XDG_DATA_HOME when it is an
// absolute path, else the home folder's ".local/share" (as the XDG base
// directory rules say: a relative $XDG_DATA_HOME is ignored).
std::string userDataFolder();

// The application's own storage folder R/company/file/, ending with "/".
// Path separators and "." or ".." names in company or file are replaced by
// "_" so the folder always sits two levels below R. Not created here: the
// writers create the folders they write into.
std::string applicationStorageFolder(const std::string& company, const std::string& file);

} // namespace platform
