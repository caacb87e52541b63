// The look-texture caches: one picture per look key, painted once, emptied wholesale past the
// limit, and an empty picture kept as an empty texture.
#include <gtest/gtest.h>

#include <vector>

#include "interface/look_textures.h"

namespace {

// A cache whose painter counts its calls and whose upload hands out texture ids in order.
struct Counting {
    game::LookTextures cache;
    int painted = 0;
    int uploaded = 0;
    explicit Counting(size_t limit, bool emptyPictures = false) {
        cache.limit = limit;
        cache.paint = [this, emptyPictures](const data::Look&) {
            ++painted;
            return emptyPictures ? avatar::Image{} : avatar::Image(4, 4);
        };
        cache.upload = [this](const avatar::Image& img) {
            if (img.pixels.empty()) return plat::Tex{};
            return plat::Tex{ImTextureID(++uploaded), img.width, img.height};
        };
    }
};

data::Look lookNumber(int n) {
    data::Look look;
    look.hairColour = n;
    return look;
}

TEST(LookTextures, SameLookPaintsOnceAndAnyFieldMakesANewEntry) {
    Counting c(160);
    const plat::Tex a = c.cache.get(lookNumber(1));
    EXPECT_EQ(c.cache.get(lookNumber(1)).id, a.id);
    EXPECT_EQ(c.painted, 1);

    data::Look other = lookNumber(1);
    other.outfit[data::SlotHat] = "cap-red";
    const std::vector<data::Look> differing = {lookNumber(2), other};
    for (const data::Look& look : differing) EXPECT_NE(c.cache.get(look).id, a.id);
    EXPECT_EQ(c.painted, 3);
    EXPECT_EQ(c.cache.textures.size(), 3u);
}

TEST(LookTextures, EmptiedWholesaleOnTheMissAfterTheLimit) {
    Counting c(160);
    for (int n = 0; n < 161; ++n) c.cache.get(lookNumber(n));
    EXPECT_EQ(c.cache.textures.size(), 161u);
    c.cache.get(lookNumber(5));  // a hit never empties
    EXPECT_EQ(c.cache.textures.size(), 161u);
    const plat::Tex newest = c.cache.get(lookNumber(1000));  // the 162nd distinct look
    ASSERT_EQ(c.cache.textures.size(), 1u);
    EXPECT_EQ(c.cache.textures.begin()->second.id, newest.id);
    c.cache.get(lookNumber(5));
    EXPECT_EQ(c.painted, 163) << "looks seen before the emptying are painted again";
}

TEST(LookTextures, EmptyPictureGivesAnEmptyTextureKeptUntilEmptied) {
    Counting c(2, true);
    EXPECT_FALSE(c.cache.get(lookNumber(1)));
    EXPECT_FALSE(c.cache.get(lookNumber(1)));
    EXPECT_EQ(c.painted, 1) << "not retried";

    // Without an upload function an empty picture makes no texture at all.
    game::LookTextures plain;
    plain.limit = 1;
    plain.paint = [](const data::Look&) { return avatar::Image{}; };
    EXPECT_FALSE(plain.get(lookNumber(1)));
}

TEST(LookTextures, TheTwoCaches) {
    EXPECT_EQ(game::headTextures().limit, 160u);
    EXPECT_EQ(game::figureTextures().limit, 200u);
    // The pictures come from the painter: a 72 px portrait and a standing 52 x 88 frame.
    const data::Look look;
    const avatar::Image head = game::headTextures().paint(look);
    const avatar::Image figure = game::figureTextures().paint(look);
    EXPECT_EQ(head.width, 72);
    EXPECT_EQ(head.height, 72);
    EXPECT_EQ(figure.width, 52);
    EXPECT_EQ(figure.height, 88);
}

}  // namespace
