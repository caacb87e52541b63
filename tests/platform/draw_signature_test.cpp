// The fingerprint of a frame's draw data tells an idle frame that would draw exactly what is on
// screen; a texture whose pixels changed under an unchanged draw list must change it too.
#include <gtest/gtest.h>

#include "imgui.h"
#include "platform/system.h"

namespace {

TEST(DrawSignature, ChangesWhenADrawnTextureIsRewrittenOrMadeAgain) {
    ImGui::CreateContext();
    const ImTextureID drawn = 4242, other = 4343;
    plat::sys::textureWritten(drawn);
    {
        ImDrawList list(ImGui::GetDrawListSharedData());
        list._ResetForNewFrame();
        list.PushClipRect(ImVec2(0, 0), ImVec2(100, 100));
        list.AddImage(ImTextureRef(drawn), ImVec2(10, 10), ImVec2(50, 50));
        ImDrawData frame;
        frame.Valid = true;
        frame.DisplaySize = ImVec2(100, 100);
        frame.AddDrawList(&list);
        auto signature = [&] { return plat::sys::drawSignature(&frame); };

        const uint64_t shown = signature();
        EXPECT_EQ(signature(), shown);  // nothing changed: the idle frame is skipped
        plat::sys::textureWritten(other);
        EXPECT_EQ(signature(), shown);  // a texture this frame does not draw

        plat::sys::textureWritten(drawn);  // updated in place
        const uint64_t updated = signature();
        EXPECT_NE(updated, shown);

        plat::sys::textureDeleted(drawn);  // freed, and the name made again for new pixels
        plat::sys::textureWritten(drawn);
        EXPECT_NE(signature(), updated);
        EXPECT_NE(signature(), shown);
    }
    plat::sys::textureDeleted(drawn);
    plat::sys::textureDeleted(other);
    ImGui::DestroyContext();
}

// The GUI library's own textures (the font atlas) are named only when the renderer uploads them,
// after the fingerprint is taken: on the first frame the atlas has no name yet. Asking a command
// for it then fails the library's assertion (a debug client aborts); the fingerprint tells such
// a texture by its data instead, and its upload changes the fingerprint.
TEST(DrawSignature, ATextureNotUploadedYetIsToldByItsData) {
    ImGui::CreateContext();
    {
        ImTextureData atlas, other;
        atlas.Create(ImTextureFormat_RGBA32, 4, 4);
        other.Create(ImTextureFormat_RGBA32, 4, 4);
        auto signature = [](ImTextureData& tex) {
            ImDrawList list(ImGui::GetDrawListSharedData());
            list._ResetForNewFrame();
            list.PushClipRect(ImVec2(0, 0), ImVec2(100, 100));
            list.AddImage(tex.GetTexRef(), ImVec2(10, 10), ImVec2(50, 50));
            ImDrawData frame;
            frame.Valid = true;
            frame.DisplaySize = ImVec2(100, 100);
            frame.AddDrawList(&list);
            return plat::sys::drawSignature(&frame);
        };
        uint64_t waiting = 0;
        ASSERT_NO_THROW(waiting = signature(atlas));
        EXPECT_EQ(signature(atlas), waiting);
        EXPECT_NE(signature(other), waiting);  // another texture, neither of them named yet

        atlas.SetTexID(77);  // what the renderer does on upload
        atlas.SetStatus(ImTextureStatus_OK);
        EXPECT_NE(signature(atlas), waiting);
    }
    ImGui::DestroyContext();
}

}  // namespace
