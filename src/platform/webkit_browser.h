// The web views' browser on Linux: WebKitGTK pages in child surfaces of the main X11 window.
#pragma once

#include <memory>
#include <string>

#include "platform/web_view_records.h"

namespace plat {

// Nothing starts until the records ask for the environment: then the tc_webkit module is
// loaded and GTK started on the main window's X11 display. The environment fails (views do
// nothing) where that cannot be done: no module or X11 window, GTK or the Shape extension
// missing. `profileFolder` keeps cookies and site data between runs; `module` is the module's
// name (tests name a missing one).
std::shared_ptr<WebBrowser> makeWebkitBrowser(const std::string& profileFolder,
                                              const std::string& module = "tc_webkit");

}  // namespace plat
