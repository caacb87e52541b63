/*
 * Turns the client's arguments into an Options value in one left-to-right pass. Each flag with a
 * value takes the following argument through the next lambda, and unknown arguments are skipped. A
 * "--script" file is loaded at once through the callback, and a failed load ends the scan early.
 */
#include "platform/options.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

Options readOptions(const std::vector<std::string>& args,
                    const std::function<bool(const std::string&)>& loadScript) {
    Options o;
    size_t i = 0;
    // The option's value: the very next argument whatever it is, or none at the end.
    auto next = [&](bool& found) -> std::string {
        found = i + 1 < args.size();
        if (!found) return {};
        // The ++i makes the loop skip the value, so a value such as "--hidden" is never read as a
        // flag.
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool found = false;
        if (a == "--server") {
            o.server = next(found);
        } else if (a == "--shot") {
            o.shot = next(found);
        } else if (a == "--after") {
            // A trailing "--after" gives atof an empty string, so after becomes 0.
            o.after = std::atof(next(found).c_str());
        } else if (a == "--size") {
            const std::string v = next(found);
            // "1920x1080" sets both sizes; "1920" sets only width and leaves height at 800.
            if (found) std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height);
        } else if (a == "--hidden") {
            o.hidden = true;
        } else if (a == "--data") {
            const std::string v = next(found);
            if (found) o.data = v;
        } else if (a == "--script") {
            const std::string v = next(found);
            if (found && !loadScript(v)) {
                o.scriptUnreadable = true;
                // Options read so far are returned, and later arguments are not read.
                return o;
            }
        }
    }
    return o;
}

}  // namespace plat
