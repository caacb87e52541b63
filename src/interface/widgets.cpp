/*
 * Draws the kit's basic controls and shapes into an ImGui draw list, with sizes scaled by u. Each
 * control that acts draws itself, then calls tapped with its own rectangle and label. That label
 * also names the control for the steady rule. A disabled button still calls steady, so it is
 * tracked and counts as settled once enabled. Swatches share one name and are told apart by an
 * IdScope built from their colour.
 */
#include "interface/widgets.h"

#include <cmath>

#include "interface/fonts.h"
#include "interface/input.h"
#include "interface/steady.h"

namespace ui {
namespace {

constexpr float kButtonLabel = 15;  // units
constexpr float kPillLabel = 14;
constexpr Colour kDropShade = 0x28000000;
constexpr Colour kWhiteFlat = 0xEFF8FDFF;

Rect moved(const Rect& r, float dy) { return {r.x0, r.y0 + dy, r.x1, r.y1 + dy}; }
ImVec2 centreOf(const Rect& r) { return ImVec2((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2); }
Rect inset(const Rect& r, float d) { return {r.x0 + d, r.y0 + d, r.x1 - d, r.y1 - d}; }

void stroke(ImDrawList* dl, const ImVec2* points, int count, Colour col, float thickness) {
    dl->AddPolyline(points, count, col, ImDrawFlags_None, thickness);
}

}  // namespace

// For example, 15 units at a scale of 2 gives 30 pixels.
float u(float units) { return units * plat::uiScale(); }

// ---------------------------------------------------------------------------------------------
// Buttons, checks, pills and swatches
// ---------------------------------------------------------------------------------------------

bool button(ImDrawList* dl, const Rect& r, std::string_view label, int kind, bool enabled) {
    // A disabled button never shows as pressed.
    const bool held = enabled && pressedIn(r);
    Colour body = cream, ink_ = ink;
    bool lifted = true;
    switch (kind) {
        case 0: body = green, ink_ = white; break;
        case 1: lifted = false; break;
        case 2: body = ink, ink_ = white; break;
        case 3: body = gold; break;
        case 4: body = kWhiteFlat, lifted = false; break;
        default: break;
    }
    // d is the drawn rectangle; it moves down 1u while the button is held, but hit tests keep
    // using r.
    Rect d = r;
    if (!enabled) {
        body = fade(body, 0.45f);
        ink_ = fade(ink_, 0.6f);
    } else if (held) {
        body = mix(body, ink, 0.12f);
        d = moved(r, u(1));
    } else if (hovered(r)) {
        body = mix(body, white, 0.08f);
    }
    // A radius of half the height gives fully rounded ends.
    const float radius = d.h() / 2;
    // The drop shade sits 2u below the body; flat kinds and disabled buttons get none.
    if (lifted && enabled) fill(dl, moved(d, u(2)), kDropShade, radius);
    fill(dl, d, body, radius);
    const float size = u(kButtonLabel);
    // The label is shortened to fit the button's width minus 16u of padding.
    const std::string shown = fit(Medium, size, d.w() - u(16), label);
    ui::label(dl, Medium, size, centreOf(d), ink_, shown);
    if (!enabled) {
        steady(r, label);  // noted while off too: it takes a tap at once when it turns on
        return false;
    }
    // Passing r rather than d means the 1u press offset never reaches steady as a move of the
    // control.
    return tapped(r, label);
}

float buttonWidth(std::string_view label, float sizeUnits) {
    return textWidth(Medium, u(sizeUnits), label) + u(30);
}

bool check(ImDrawList* dl, const Rect& r, bool* value, std::string_view label) {
    // A null value draws as off, and a tap still returns true without flipping anything.
    const bool on = value && *value;
    const float cy = (r.y0 + r.y1) / 2;
    const Rect box{r.x0, cy - u(12), r.x0 + u(24), cy + u(12)};
    fill(dl, box, on ? green : white, u(6));
    dl->AddRect(ImVec2(box.x0 + u(1), box.y0 + u(1)), ImVec2(box.x1 - u(1), box.y1 - u(1)),
                on ? green : border, u(6), ImDrawFlags_None, u(2));
    if (on) {
        const ImVec2 tick[3] = {ImVec2(box.x0 + u(6), cy), ImVec2(box.x0 + u(10), box.y1 - u(7)),
                                ImVec2(box.x1 - u(5), box.y0 + u(7))};
        stroke(dl, tick, 3, white, u(2.5f));
    }
    wrapped(dl, Medium, u(15), ImVec2(box.x1 + u(10), cy - u(9)), r.x1 - box.x1 - u(10), ink,
            label);
    // The whole row, label included, is the hit area.
    if (!tapped(r, label)) return false;
    if (value) *value = !*value;
    return true;
}

bool pill(ImDrawList* dl, const Rect& r, std::string_view label, bool selected) {
    const float radius = r.h() / 2;
    fill(dl, r, selected ? paleGreen : white, radius);
    const Rect edge = inset(r, u(1));
    dl->AddRect(ImVec2(edge.x0, edge.y0), ImVec2(edge.x1, edge.y1), selected ? green : border,
                radius, ImDrawFlags_None, u(2));
    const float size = u(kPillLabel);
    ui::label(dl, Medium, size, centreOf(r), selected ? darkGreen : ink,
              fit(Medium, size, r.w() - u(14), label));
    return tapped(r, label);
}

float pillWidth(std::string_view label) { return textWidth(Medium, u(kPillLabel), label) + u(28); }

bool swatch(ImDrawList* dl, ImVec2 c, float radius, Colour col, bool selected) {
    constexpr int kSegments = 28;
    // Three discs make the ring, a white gap and the colour. The ring is 4u wide when selected and
    // 2u otherwise.
    dl->AddCircleFilled(c, radius + u(selected ? 4 : 2), selected ? green : border, kSegments);
    dl->AddCircleFilled(c, radius + u(1), white, kSegments);
    dl->AddCircleFilled(c, radius - u(1), col, kSegments);
    // Taps count a little outside the drawn ring, so small swatches stay easy to hit.
    const float reach = radius + u(3);
    // The scope lasts until the function returns, so tapped sees the name mixed with the colour.
    // Two swatches of one colour in a frame are then told apart by their order.
    const IdScope colour(static_cast<int64_t>(col));  // known by the colour it stands for
    return tapped({c.x - reach, c.y - reach, c.x + reach, c.y + reach}, "swatch");
}

// ---------------------------------------------------------------------------------------------
// Spinner, shadow, icons
// ---------------------------------------------------------------------------------------------

void spinner(ImDrawList* dl, ImVec2 c, float radius, Colour col) {
    // The arc turns at 5 radians a second, wrapped to one full turn; it spans 4.2 radians.
    const float a = static_cast<float>(std::fmod(now() * 5, 6.2831853));
    dl->PathArcTo(c, radius, a, a + 4.2f, 24);
    dl->PathStroke(col, ImDrawFlags_None, std::fmax(0.2f * radius, 2.0f));
    // wake asks for another frame, so the spinner keeps turning while nothing else changes.
    wake();
}

void shadow(ImDrawList* dl, const Rect& r, float cornerRadius, float spreadUnits) {
    const float s = u(spreadUnits);
    // Four layers are drawn, widest first. With c = n·s/4, n = 4 reaches a full spread s at alpha
    // 0x0A, and n = 1 reaches s/4 at alpha 0x1C. Each layer grows c below, a fifth of c above and
    // c/2 on each side, so the shadow falls downward.
    for (int n = 4; n >= 1; --n) {
        const float c = static_cast<float>(n) * s * 0.25f;
        const Rect layer{r.x0 - c / 2, r.y0 - 0.2f * c, r.x1 + c / 2, r.y1 + c};
        fill(dl, layer, (ink & 0x00FFFFFF) | static_cast<Colour>(0x22 - 6 * n) << 24,
             c + cornerRadius);
    }
}

void icon(ImDrawList* dl, int kind, ImVec2 c, float size, Colour col) {
    if (size <= 0) return;
    // The stroke is 11% of the icon's size, but never under 1.5 pixels.
    const float t = std::fmax(0.11f * size, 1.5f);
    const float h = size / 2;
    auto line = [&](float x0, float y0, float x1, float y1) {
        const ImVec2 p[2] = {ImVec2(x0, y0), ImVec2(x1, y1)};
        stroke(dl, p, 2, col, t);
    };
    switch (kind) {
        case 0: {
            const float k = 0.55f * h;
            line(c.x - k, c.y - k, c.x + k, c.y + k);
            line(c.x + k, c.y - k, c.x - k, c.y + k);
            break;
        }
        case 1: {
            const ImVec2 p[3] = {ImVec2(c.x + 0.3f * h, c.y - 0.6f * h), ImVec2(c.x - 0.3f * h, c.y),
                                 ImVec2(c.x + 0.3f * h, c.y + 0.6f * h)};
            stroke(dl, p, 3, col, t);
            break;
        }
        case 2:
            line(c.x - 0.6f * h, c.y, c.x + 0.6f * h, c.y);
            line(c.x, c.y - 0.6f * h, c.x, c.y + 0.6f * h);
            break;
        case 3:
            line(c.x - 0.6f * h, c.y, c.x + 0.6f * h, c.y);
            break;
        case 4:
            for (float g : {-0.5f, 0.0f, 0.5f}) {
                line(c.x - 0.65f * h, c.y + g * h, c.x + 0.65f * h, c.y + g * h);
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures and plain shapes
// ---------------------------------------------------------------------------------------------

void sprite(ImDrawList* dl, const plat::Tex& tex, float x, float y, float w, float h,
            const Rect& dst, Colour tint) {
    // An empty or zero-sized texture is skipped, which also keeps the UV divisions below off zero.
    if (!tex || tex.w <= 0 || tex.h <= 0) return;
    const float W = static_cast<float>(tex.w), H = static_cast<float>(tex.h);
    // UVs are pixel positions over the texture size: x = 32 and w = 16 on a 64-wide texture map to
    // 0.5 through 0.75.
    dl->AddImage(ImTextureRef(tex.id), ImVec2(dst.x0, dst.y0), ImVec2(dst.x1, dst.y1),
                 ImVec2(x / W, y / H), ImVec2((x + w) / W, (y + h) / H), tint);
}

void pixelated(ImDrawList* dl, bool on) { plat::setSampler(dl, on); }

void fill(ImDrawList* dl, const Rect& r, Colour col, float radius) {
    dl->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), col, radius);
}

void outline(ImDrawList* dl, const Rect& r, Colour col, float thickness, float radius) {
    // The rectangle is inset by half the thickness so the stroke lies wholly inside r.
    const float k = thickness / 2;
    dl->AddRect(ImVec2(r.x0 + k, r.y0 + k), ImVec2(r.x1 - k, r.y1 - k), col, radius,
                ImDrawFlags_None, thickness);
}

}  // namespace ui
