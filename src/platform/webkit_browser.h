// The web views' browser on Linux: WebKitGTK pages in child surfaces of the main X11 window.
#pragma once

#include <memory>
#include <string>

#include "platform/web_view_records.h"

namespace plat {

// Nothing starts until the records ask for the environment: then GTK is started on the main
// window's X11 display, and the environment fails (views do nothing) where that cannot be
// done: no X11 window, GTK or the Shape extension missing, or a build without WebKitGTK.
// `profileFolder` keeps cookies and site data between runs.
std::shared_ptr<WebBrowser> makeWebkitBrowser(const std::string& profileFolder);

}  // namespace plat
