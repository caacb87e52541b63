// The default look's sprite sheet against the reviewed picture kept in fixtures/. When the painter
// changes on purpose, paint the sheet again with tools/painter, look at it, and replace the file.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "avatar/avatar.h"
#include "data/catalogue.h"
#include "data/look.h"

namespace avatar {
namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SheetFixture, DefaultLookMatchesTheReviewedPicture) {
  const std::string dir = TC_SOURCE_DIR "/tests/avatar/fixtures/";
  ASSERT_TRUE(data::loadLooks(readText(dir + "looks.json"), "{}"));
  int w = 0, h = 0, channels = 0;
  stbi_uc* expected = stbi_load((dir + "default_sheet.png").c_str(), &w, &h, &channels, 4);
  ASSERT_NE(expected, nullptr);
  const Image sheet = sheetImage(data::Look{});
  ASSERT_EQ(sheet.width, w);
  ASSERT_EQ(sheet.height, h);
  size_t differing = 0, first = sheet.pixels.size();
  for (size_t i = 0; i < sheet.pixels.size(); i += 4)
    if (std::memcmp(&sheet.pixels[i], expected + i, 4) != 0 && ++differing == 1) first = i / 4;
  stbi_image_free(expected);
  EXPECT_EQ(differing, 0u) << "first at x " << first % size_t(w) << ", y " << first / size_t(w);
}

}  // namespace
}  // namespace avatar
