// The registry of shared documents: the named JSON documents fetched at boot from
// "/shared/" + name + ".json", kept for the run. UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "data/json.h"

namespace data {

void store(const std::string& name, std::string_view text);  // parse and keep (replacing); not JSON: null
const json::Value& doc(const std::string& name);              // the stored value, else null

}  // namespace data
