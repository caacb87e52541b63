// painter: paints a look into a PNG or prints its letter canvas.
//
//   painter [--catalogue looks.json] [--look look.json | --look-text '{...}']
//           (--frame FACING POSE | --sheet | --portrait SIZE | --canvas FACING POSE) [-o out.png]
//
// FACING is "dr", "dl", "ul" or "ur"; POSE a pose name such as "stand" or "waveB". Without a
// catalogue the palette's built-in colours apply and items are empty; without a look the default
// look is painted. --canvas prints the figure's rows -8 to 34, columns -6 to 18, as text.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "avatar/avatar.h"
#include "avatar/figure.h"
#include "data/catalogue.h"
#include "data/json.h"
#include "data/look.h"

namespace {

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

int usage() {
  std::cerr << "usage: painter [--catalogue looks.json] [--look look.json | --look-text JSON]\n"
               "               (--frame FACING POSE | --sheet | --portrait SIZE | --canvas FACING POSE)"
               " [-o out.png]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string catalogue, lookText, mode, facing = "dr", pose = "stand", out;
  int size = 72;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--catalogue" && (v = next())) {
      if (!readFile(v, catalogue)) return std::cerr << "cannot read " << v << "\n", 1;
    } else if (a == "--look" && (v = next())) {
      if (!readFile(v, lookText)) return std::cerr << "cannot read " << v << "\n", 1;
    } else if (a == "--look-text" && (v = next())) {
      lookText = v;
    } else if ((a == "--frame" || a == "--canvas") && i + 2 < argc) {
      mode = a.substr(2);
      facing = argv[++i];
      pose = argv[++i];
    } else if (a == "--sheet") {
      mode = "sheet";
    } else if (a == "--portrait" && (v = next())) {
      mode = "portrait";
      size = std::atoi(v);
      if (size < 1 || size > 4096) return std::cerr << "portrait size must be 1 to 4096\n", 2;
    } else if (a == "-o" && (v = next())) {
      out = v;
    } else {
      return usage();
    }
  }
  if (mode.empty() || (mode != "canvas" && out.empty())) return usage();

  if (!catalogue.empty() && !data::loadLooks(catalogue, "{}"))
    std::cerr << "warning: the catalogue has no items\n";
  const data::Look look = lookText.empty() ? data::Look{} : data::lookFromJson(json::parse(lookText));

  if (mode == "canvas") {
    const avatar::Figure f = avatar::figure(look, avatar::resolveItems(look), avatar::facingIndex(facing),
                                            avatar::poseIndex(pose));
    std::printf("groundRow %d seatRow %d hold (%d, %d) raised (%d, %d)%s\n", f.groundRow, f.seatRow,
                f.holdHand.x, f.holdHand.y, f.raisedHand.x, f.raisedHand.y, f.mirrored ? " mirrored" : "");
    for (int y = -8; y <= 34; ++y) {
      std::printf("%4d ", y);
      for (const std::string& row : avatar::dumpRows(f.canvas, -6, 18, y, y)) std::printf("%s\n", row.c_str());
    }
    return 0;
  }
  avatar::Image image;
  if (mode == "frame") image = avatar::frameImage(look, avatar::facingIndex(facing), avatar::poseIndex(pose));
  if (mode == "sheet") image = avatar::sheetImage(look);
  if (mode == "portrait") image = avatar::portrait(look, size);
  if (!stbi_write_png(out.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4))
    return std::cerr << "cannot write " << out << "\n", 1;
  return 0;
}
