// Colours as the game writes them: 24-bit numbers with red in the low byte.
#pragma once
#include <cstdint>

namespace tk {

using Colour = std::uint32_t;

constexpr Colour rgb(unsigned r, unsigned g, unsigned b) { return (b << 16) | (g << 8) | r; }
constexpr unsigned red(Colour c) { return c & 0xFF; }
constexpr unsigned green(Colour c) { return (c >> 8) & 0xFF; }
constexpr unsigned blue(Colour c) { return (c >> 16) & 0xFF; }

// One fixed scheme for the system colours, the same on every machine: black button text on a
// grey button face, as the game's screens were drawn.
namespace sys {
constexpr Colour ButtonText = rgb(0, 0, 0);
constexpr Colour ButtonFace = rgb(240, 240, 240);
constexpr Colour Highlight = rgb(0, 120, 215);
constexpr Colour GrayText = rgb(109, 109, 109);
constexpr Colour WindowText = rgb(0, 0, 0);
constexpr Colour Window = rgb(255, 255, 255);
constexpr Colour ActiveBorder = rgb(180, 180, 180);
}  // namespace sys

}  // namespace tk
