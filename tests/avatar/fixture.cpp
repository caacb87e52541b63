/*
 * Builds the shared test state: loadCatalogue writes a catalogue JSON text holding four base items
 * and the extras, and, if asked, skin, hair and eye choice lists, then passes it to
 * data::loadLooks. lookWith and paint then work against whichever catalogue was loaded last.
 */
#include "fixture.h"

namespace avatar::test {

void loadCatalogue(const std::vector<TestItem>& extra, bool withChoices) {
  std::vector<TestItem> all = {
      {"tee-white", "top", "tee", "#f4f4f4"},
      {"jeans-blue", "bottom", "jeans", "#3d5a99"},
      {"shoes-black", "shoes", "shoes", "#222222"},
      {"pants-plain", "bottom", "plain", "#445566"},
  };
  // Extras go after the four base items, and nothing filters out ids that repeat.
  all.insert(all.end(), extra.begin(), extra.end());
  std::string text = "{";
  if (withChoices)
    text += R"("skins":[{"id":0,"hex":"#ffe0c4"},{"id":1,"hex":"#f1c27d"},{"id":2,"hex":"#e0ac69"}],)"
            R"("hairColours":[{"id":0,"hex":"#1c1c1c"},{"id":1,"hex":"#5a3825"}],)"
            R"("eyes":[{"id":0,"hex":"#5a3825"}],)";
  text += R"("items":[)";
  for (size_t i = 0; i < all.size(); ++i) {
    const TestItem& it = all[i];
    // Every object is written with all seven fields, including empty texts and a false badge. Each
    // object except the first is preceded by a comma.
    text += (i ? "," : "") + std::string(R"({"id":")") + it.id + R"(","slot":")" + it.slot + R"(","style":")" +
            it.style + R"(","colour":")" + it.colour + R"(","accent":")" + it.accent + R"(","logo":")" + it.logo +
            R"(","badge":)" + (it.badge ? "true" : "false") + "}";
  }
  text += "]}";
  data::loadLooks(text, "{}");
}

// Only outfit slots 0 to 2 are set, and the rest keep the defaults of Look.
data::Look lookWith(const std::string& top, const std::string& bottom, const std::string& shoes) {
  data::Look look;
  look.outfit[0] = top;
  look.outfit[1] = bottom;
  look.outfit[2] = shoes;
  return look;
}

// Items are resolved again on every call, so a later loadCatalogue changes what the same look
// paints.
Figure paint(const data::Look& look, int facing, int pose) {
  return figure(look, resolveItems(look), facing, pose);
}

}  // namespace avatar::test
