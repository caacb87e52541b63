// The rules that pick the program's folders, apart from the environment they read, so they can
// be checked one by one.
#pragma once

#include <functional>
#include <string>

namespace plat {

// "--data" made absolute, else $XDG_DATA_HOME/TamberCity, else ~/.local/share/TamberCity, else
// TamberCity-data beside the executable; always ends with "/".
std::string dataFolderFor(const std::string& override, const std::string& xdgDataHome,
                          const std::string& home, const std::string& exeDir);

// $XDG_DOWNLOAD_DIR, else the download folder of user-dirs.dirs, else ~/Downloads, else the
// data folder; a candidate counts only when it is an existing folder.
std::string downloadFolderFor(const std::string& xdgEnv, const std::string& userDirs,
                              const std::string& home, const std::string& dataDir,
                              const std::function<bool(const std::string&)>& isFolder);

}  // namespace plat
