// The figure palette: the 38 letters of a look in colour. Painters only choose letters; this is
// the one place that knows colours (besides the rasteriser's outline).

#include <cmath>

#include "avatar/figure.h"
#include "data/catalogue.h"
#include "data/look.h"

namespace avatar {

namespace {

// Returns -1 for any character that is not a hex digit, in either case.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Halves round upward: 2.5 gives 3, and -2.5 gives floor(-2.0) = -2.
int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// The hex text of a choice list entry, with the list's fallback entry for a bad index and a
// built-in colour when the list is too short to have one.
std::string_view choiceHex(const std::vector<data::Named>& list, int index, size_t fallbackIndex,
                           std::string_view builtIn) {
  // For example, an out-of-range skin index falls back to skins[2] when the list has at least
  // three entries, and otherwise to the built-in hex.
  if (index >= 0 && size_t(index) < list.size()) return list[size_t(index)].hex;
  if (fallbackIndex < list.size()) return list[fallbackIndex].hex;
  return builtIn;
}

}  // namespace

// Reads three two-digit pairs after one optional "#". Characters past the sixth are ignored. A bad
// digit ends its pair, keeping the digits already read: "1g" gives 1. "#abc" gives 171, 0, 0,
// because the second pair runs past the end.
Rgba parseHex(std::string_view text, int alpha) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  int channel[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const size_t pos = size_t(k) * 2;
    if (pos + 2 > text.size()) continue;  // a pair cut short by the end reads 0
    for (size_t i = pos; i < pos + 2; ++i) {
      const int d = hexDigit(text[i]);
      if (d < 0) break;
      channel[k] = channel[k] * 16 + d;
    }
  }
  return {channel[0], channel[1], channel[2], alpha};
}

// f ≥ 0 moves each channel toward 255 by the fraction f, and f < 0 scales it toward 0, with alpha
// kept. For example, 100 with -0.3 gives 70, and 100 with 0.22 gives 100 + 155·0.22 = 134.1,
// rounded to 134.
Rgba shade(Rgba c, double f) {
  auto one = [f](int v) { return roundHalfUp(f >= 0 ? v + (255 - v) * f : v * (1 + f)); };
  return {one(c.r), one(c.g), one(c.b), c.a};
}

// Linear mix of all four channels, alpha included: t=0 gives `from` and t=1 gives `to`.
Rgba blend(Rgba from, Rgba to, double t) {
  auto one = [t](int a, int b) { return roundHalfUp(a + (b - a) * t); };
  return {one(from.r, to.r), one(from.g, to.g), one(from.b, to.b), one(from.a, to.a)};
}

Palette palette(const data::Look& look, const Items& items) {
  // Letters index both arrays by their character code, and `set` marks which letters this palette
  // defines.
  Palette pal;
  auto put = [&pal](char letter, Rgba colour) {
    pal.colour[size_t(letter)] = colour;
    pal.set[size_t(letter)] = true;
  };
  auto hex = [](std::string_view text) { return parseHex(text, 255); };
  // A built-in colour when the item is missing or (for accents and logos) its text is empty.
  auto textOr = [](const data::Item* item, const std::string data::Item::*field, std::string_view builtIn) {
    return item && !(item->*field).empty() ? std::string_view(item->*field) : builtIn;
  };

  const Rgba skin = hex(choiceHex(data::skins, look.skin, 2, "#f0c49c"));
  const Rgba hair = hex(choiceHex(data::hairColours, look.hairColour, 1, "#3b2a1e"));
  const Rgba eyes = hex(choiceHex(data::eyes, look.eyes, 0, "#20160f"));
  const data::Item& top = itemOr(items.slot[kTop], "tee-white");
  const data::Item& bottom = itemOr(items.slot[kBottom], "jeans-blue");
  const data::Item& shoes = itemOr(items.slot[kShoes], "shoes-black");
  const data::Item* hat = items.slot[kHat];
  const data::Item* glasses = items.slot[kGlasses];
  const data::Item* extra = items.slot[kExtra];
  const data::Item* bag = items.slot[kBag];

  put('s', skin);
  put('S', shade(skin, -0.14));
  put('m', shade(skin, -0.32));
  put('r', blend(shade(skin, -0.2), hex("#c25a6a"), 0.45));
  const Rgba v = hex(data::vitiligoHex);
  put('v', v);
  put('V', shade(v, -0.12));
  put('h', hair);
  put('H', shade(hair, -0.3));
  const Rgba z = blend(hair, skin, 0.55);
  put('z', z);
  put('Z', shade(z, -0.15));
  const Rgba o = hex(look.streaks.empty() ? "#b5b5b2" : look.streaks);
  put('o', o);
  put('O', shade(o, -0.3));
  put('e', eyes);
  put('l', hex(look.tights.empty() ? "#26262b" : look.tights));
  const Rgba t = hex(top.colour);
  put('t', t);
  put('T', shade(t, -0.22));
  const Rgba u = hex(top.sleeves.empty() ? top.colour : top.sleeves);
  put('u', u);
  put('U', shade(u, -0.22));
  put('G', hex(top.accent.empty() ? "#17b566" : top.accent));
  put('L', hex(top.logo.empty() ? "#1ed67c" : top.logo));
  const Rgba p = hex(bottom.colour);
  put('p', p);
  put('P', shade(p, -0.25));
  put('b', hex(shoes.colour));
  // With no hat, the hat letters take the top's colour.
  const Rgba c = hat ? hex(hat->colour) : t;
  put('c', c);
  // Dark hats (channel sum under 180) get a lighter shade and others a darker one, so "C" always
  // differs from "c". For example #202020 sums to 96 and is lightened: 32 + 223·0.22 = 81.06,
  // giving 81.
  put('C', c.r + c.g + c.b < 180 ? shade(c, 0.22) : shade(c, -0.28));
  put('n', hex(textOr(hat, &data::Item::logo, "#1ed67c")));
  put('j', hex(glasses ? std::string_view(glasses->colour) : "#1d2125"));
  const Rgba x = hex(extra ? std::string_view(extra->colour) : "#1d2125");
  put('x', x);
  // "K" takes exactly the same colour as "x".
  put('K', x);
  put('X', hex(textOr(extra, &data::Item::accent, "#3a3f45")));
  const Rgba y = hex(bag ? std::string_view(bag->colour) : "#c9a66b");
  put('y', y);
  put('Y', shade(y, -0.25));
  put('i', hex(textOr(bag, &data::Item::accent, "#3a2a1e")));
  put('k', hex("#1d2125"));
  put('a', hex("#9be3ff"));
  put('g', hex("#1ed67c"));
  put('q', hex("#f29bb8"));
  put('w', hex("#eef2ef"));
  return pal;
}

}  // namespace avatar
