// A fingerprint of a frame's draw data. An idle frame whose draw data matches the frame on
// screen is not rendered again: on a software renderer a full-window redraw ten times a second
// would cost several percent of a core for a picture that did not change. Pixels are not in the
// draw data, so each texture of ours carries a generation that changes whenever its content is
// written or its name is made anew; the fingerprint folds in the generation of every texture a
// command draws with.
#include <cstring>
#include <unordered_map>

#include "imgui.h"
#include "platform/system.h"

namespace plat::sys {
namespace {

struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            mix(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, n - i);
        mix(tail ^ (static_cast<uint64_t>(n) << 56));
    }
    void mix(uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
};

// UI thread only, as all texture work is.
std::unordered_map<ImTextureID, uint64_t> gGenerations;
uint64_t gLastGeneration = 0;

uint64_t generation(ImTextureID id) {
    const auto it = gGenerations.find(id);
    return it == gGenerations.end() ? 0 : it->second;
}

// The texture a command draws with. The GUI library's own textures (the font atlas) are given
// by their data, which the renderer names only when it uploads them, after the fingerprint is
// taken: on the first frame, or after the atlas is made anew, there is no name yet, and asking
// the command for it fails the library's assertion. Such a texture is told by its data, its
// state and its name once it has one; a frame with a texture still to upload is drawn whatever
// its fingerprint (texturesSettled).
void hashTexture(Hasher& hash, const ImTextureRef& tex) {
    if (const ImTextureData* data = tex._TexData) {
        hash.mix(reinterpret_cast<uintptr_t>(data));
        hash.mix(static_cast<uint64_t>(data->UniqueID));
        hash.mix(static_cast<uint64_t>(data->Status));
        hash.mix(static_cast<uint64_t>(data->TexID));
        return;
    }
    hash.mix(static_cast<uint64_t>(tex._TexID));
    hash.mix(generation(tex._TexID));
}

}  // namespace

void textureWritten(ImTextureID id) { gGenerations[id] = ++gLastGeneration; }
void textureDeleted(ImTextureID id) { gGenerations.erase(id); }

uint64_t drawSignature(const ImDrawData* dd) {
    if (!dd) return 0;
    Hasher hash;
    hash.mix(static_cast<uint64_t>(dd->CmdListsCount));
    hash.bytes(&dd->DisplaySize, sizeof dd->DisplaySize);
    for (const ImDrawList* list : dd->CmdLists) {
        hash.bytes(list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        hash.bytes(list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            hash.bytes(&cmd.ClipRect, sizeof cmd.ClipRect);
            hashTexture(hash, cmd.TexRef);
            hash.mix((static_cast<uint64_t>(cmd.VtxOffset) << 32) | cmd.IdxOffset);
            hash.mix(cmd.ElemCount);
            hash.mix(reinterpret_cast<uintptr_t>(cmd.UserCallback));
            hash.mix(reinterpret_cast<uintptr_t>(cmd.UserCallbackData));
        }
    }
    return hash.h;
}

bool texturesSettled(const ImDrawData* dd) {
    if (!dd || !dd->Textures) return true;
    for (const ImTextureData* tex : *dd->Textures) {
        if (tex->Status != ImTextureStatus_OK) return false;
    }
    return true;
}

}  // namespace plat::sys
