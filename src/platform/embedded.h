// The table of assets embedded into the executable at build time (cmake/assets.cmake).
#pragma once

namespace plat {

struct EmbeddedAsset {
    const char* name;             // resource name, see plat::resourceName
    const unsigned char* begin;
    const unsigned char* end;
};

// Defined only in programs that embed assets; weak, so other programs see no table.
extern const EmbeddedAsset kEmbeddedAssets[] __attribute__((weak));
extern const int kEmbeddedAssetCount __attribute__((weak));

}  // namespace plat
