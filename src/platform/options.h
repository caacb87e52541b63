// The command line of the client.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

struct Options {
    std::string server;   // "--server": empty means the saved address
    std::string shot;     // "--shot": PNG path, taken once more than "after" seconds have passed
    double after = 6;     // "--after"
    int width = 1280;     // "--size" WxH, design pixels before the interface scale
    int height = 800;
    bool hidden = false;  // "--hidden"
    std::string data;     // "--data": data-folder override
    bool scriptUnreadable = false;  // a "--script" file could not be read (exit code 2)
};

// Reads the arguments after the program path. Each "--script" value is handed to loadScript
// at once; when it answers false the scan stops with scriptUnreadable set.
Options readOptions(const std::vector<std::string>& args,
                    const std::function<bool(const std::string&)>& loadScript);

}  // namespace plat
