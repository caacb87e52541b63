// A small looks catalogue and game texts for the creator, picker and shop tests, on the tour's
// town fixture (the citizen's figure, captured sends and toasts).
#pragma once

#include "data/catalogue.h"
#include "game/core/feature.h"
#include "game/core/helpers.h"
#include "game/tour/tour_fixture.h"
#include "game/wardrobe/shop.h"

namespace wardrobe_test {

// Tops with catalogue, unknown and mixed-case styles and names, a TamberBucks piece, an arcade
// prize and an owner-only piece; bags with the lowest price on a hidden one.
inline const char* kLooks = R"({
  "sexes": [{"id": "male", "name": "Male"}, {"id": "female", "name": "Female"}],
  "heights": ["Short", "Below average", "Average"], "weights": ["Slim", "Very heavy"],
  "skins": [{"id": 1, "name": "Light", "hex": "#f0d0b0"}, {"id": 5, "name": "Dark", "hex": "#503020"}],
  "vitiligo": [{"id": 0, "name": "None"}, {"id": 1, "name": "Some"}],
  "hairStyles": [{"id": "short", "name": "Short"}, {"id": "bun", "name": "Bun"}],
  "hairColours": [{"id": 20, "name": "Blue", "hex": "#0000ff"}, {"id": 21, "name": "Pink", "hex": "#ff00ff"}],
  "eyes": [{"id": 3, "name": "Green", "hex": "#00ff00"}],
  "facial": [{"id": "none", "name": "None"}, {"id": "beard", "name": "Beard"}],
  "slotNames": {"top": "Tops", "bottom": "Bottoms", "shoes": "Shoes", "hat": "Hats",
                "glasses": "Glasses", "extra": "Extras", "bag": "Bags"},
  "styles": {"top": {"sporty": "Sporty", "smart": "Smart", "gone": "Gone"}},
  "items": [
    {"id": "tee-red", "slot": "top", "name": "Red Tee", "style": "sporty", "price": {"coins": 40}},
    {"id": "shirt", "slot": "top", "name": "smart SHIRT", "style": "smart", "price": {"coins": 120}},
    {"id": "gold-top", "slot": "top", "name": "Gold top", "style": "sporty", "price": {"tb": 5}},
    {"id": "zz-top", "slot": "top", "name": "Odd top", "style": "zzz", "price": {"coins": 10}},
    {"id": "aa-top", "slot": "top", "name": "Other top", "style": "aaa", "price": {"coins": 10}},
    {"id": "prize", "slot": "top", "name": "Prize tee", "style": "sporty", "only": "arcade"},
    {"id": "mine", "slot": "top", "name": "Own tee", "style": "sporty", "only": "owner"},
    {"id": "cap", "slot": "hat", "name": "Cap", "price": {"coins": 30}},
    {"id": "pack", "slot": "bag", "name": "Pack", "price": {"coins": 25}},
    {"id": "tote", "slot": "bag", "name": "Tote", "price": {"coins": 15}},
    {"id": "free-bag", "slot": "bag", "name": "Free bag", "price": null},
    {"id": "club-bag", "slot": "bag", "name": "Club bag", "only": "club", "price": {"coins": 5}}
  ]
})";

// Tests built on this fixture start in the tour's town with kLooks loaded, no owned pieces, 100
// coins, blank looks and no purchase hook. TearDown empties the catalogue again for later tests.
struct Wardrobe : tourtest::Tour {
    void SetUp() override {
        // The tour's setup runs first, so the resets below override whatever it leaves in the
        // player's state and figure.
        Tour::SetUp();
        // The NPC list is copied here and restored after the load, so the tour's citizens stay as
        // Tour::SetUp left them, whatever loadLooks does to the list.
        const auto npcs = data::npcs;
        // The game document is turned into text and passed with kLooks as loadLooks' second
        // argument; TearDown passes "null" in that place.
        const std::string texts = game::toText(data::gameDoc);
        data::loadLooks(kLooks, texts);
        data::npcs = npcs;
        game::state.owned.clear();
        // With 100 coins, every coin-priced top, hat and bag in kLooks can be bought except the
        // 120-coin shirt. With no TamberBucks, the 5-tb gold top cannot be bought.
        game::state.coins = 100;
        game::state.tb = 0;
        game::state.look = data::Look{};
        // Both the saved look and the citizen's own figure start blank, so a test sees only the
        // looks it sets itself.
        me().look = data::Look{};
        game::boughtHook = nullptr;
        game::forgetClothesBuying();
    }
    void TearDown() override {
        // The sheet is closed before the catalogue is emptied below.
        game::closeSheet();
        game::boughtHook = nullptr;
        game::forgetClothesBuying();
        // An empty item list with "null" texts leaves no looks catalogue for the tests that
        // follow.
        data::loadLooks(R"({"items":[]})", "null");
        game::state.owned.clear();
        game::state.coins = 0;
        // The tour's teardown runs last, the reverse of SetUp's order.
        Tour::TearDown();
    }
};

}  // namespace wardrobe_test
