// Shared helpers of the world tests: maps from JSON text and textures without a GPU.
#pragma once

#include <memory>
#include <string>

#include "data/json.h"
#include "world/map.h"

namespace worldtest {

inline std::shared_ptr<world::Map> mapFrom(const std::string& text, const std::string& name = "") {
    auto map = std::make_shared<world::Map>();
    map->name = name;
    map->parse(json::parse(text));
    return map;
}

// Textures made and freed by the fake texture maker the world tests install.
int liveTextures();

}  // namespace worldtest
