/*
 * Paints the flags from small functions instead of an image. The texture's painter walks the
 * cells, turns each pixel into u and v, asks the cell's entry in kFlags for a colour and lays an
 * outline and cut corners over it. RegisterAllFlags keeps one texture for the whole program and
 * describes it as a sheet to each world it is given.
 */
#include "scenes/all_flags.h"

#include <cmath>
#include <functional>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite_sheet.h"
#include "engine/ui/ui_system.h"

namespace discarena {

namespace {

using engine::Color;

// A flag is a colour for each point of its cell: u runs 0..1 from the hoist (left) to the fly,
// v 0..1 from the top edge down.
using FlagShader = std::function<Color(float u, float v)>;

constexpr Color kRed = Color::FromRgb(0xD9, 0x2B, 0x3A);
constexpr Color kBlue = Color::FromRgb(0x1F, 0x4E, 0xB4);
constexpr Color kNavy = Color::FromRgb(0x14, 0x2A, 0x5C);
constexpr Color kWhite = Color::FromRgb(0xF7, 0xF7, 0xF2);
constexpr Color kYellow = Color::FromRgb(0xF6, 0xC8, 0x1E);
constexpr Color kGreen = Color::FromRgb(0x1E, 0x9A, 0x4B);
constexpr Color kOrange = Color::FromRgb(0xF2, 0x8A, 0x1C);
constexpr Color kBlack = Color::FromRgb(0x22, 0x22, 0x26);
constexpr Color kSky = Color::FromRgb(0x5B, 0xB8, 0xE8);
constexpr Color kPurple = Color::FromRgb(0x6E, 0x3A, 0xA8);

// Picks a colour by thirds of t: 0.2 gives a, 0.5 gives b, 0.9 gives c.
Color Bands3(float t, Color a, Color b, Color c) { return t < 1.0f / 3 ? a : (t < 2.0f / 3 ? b : c); }

// Inside a five-pointed star of outer radius r centred at (cx, cy), in cell units (aspect kept).
bool InStar(float u, float v, float cx, float cy, float r) {
  const float aspect = float(kFlagCellWidth) / float(kFlagCellHeight);
  // Scaling u by 96 / 64 = 1.5 makes one unit the cell's height in both directions, so the star is
  // not stretched. y is flipped because v grows downwards.
  const float x = (u - cx) * aspect, y = cy - v;
  const float radius = std::sqrt(x * x + y * y);
  if (radius > r) return false;
  // Angle 0 now points straight up at a tip. The next steps fold every direction into half a
  // sector of 72°: 100° from the tip becomes 28°, so t is 0.78 and the star reaches about 0.52 r
  // there.
  float angle = std::atan2(y, x) - engine::Mathf::PI / 2;
  const float sector = 2 * engine::Mathf::PI / 5;
  angle = std::fmod(std::fabs(angle), sector);
  if (angle > sector / 2) angle = sector - angle;
  // Between a tip (angle 0, radius r) and a notch (angle sector / 2, radius 0.38 r).
  const float t = angle / (sector / 2);
  return radius <= r * (1 - t) + 0.38f * r * t;
}

// The radius is measured in cell heights: 0.28 is about 18 of the 64 pixels.
bool InDisc(float u, float v, float cx, float cy, float r) {
  const float aspect = float(kFlagCellWidth) / float(kFlagCellHeight);
  const float x = (u - cx) * aspect, y = v - cy;
  return x * x + y * y <= r * r;
}

// An entry's place is its cell number in the sheet, so reordering changes which flag a number
// shows. A missing entry would be an empty function, which throws when the cell is painted.
const FlagShader kFlags[kFlagCount] = {
    [](float u, float) { return Bands3(u, kBlue, kWhite, kRed); },
    [](float, float v) { return Bands3(v, kBlack, kRed, kYellow); },
    [](float u, float v) { return (std::fabs(u - 0.36f) < 0.07f || std::fabs(v - 0.5f) < 0.1f) ? kYellow : kSky; },
    [](float u, float v) { return InDisc(u, v, 0.5f, 0.5f, 0.28f) ? kRed : kWhite; },
    [](float u, float v) { return std::fabs(u - (1 - v)) < 0.14f ? kYellow : (u < 1 - v ? kGreen : kBlue); },
    [](float u, float v) {
      // The corner panel is tested first so that it covers the stripes.
      if (u < 0.42f && v < 0.55f) return InStar(u, v, 0.21f, 0.27f, 0.16f) ? kWhite : kNavy;
      // Seven stripes, red at top and bottom: v = 0.5 falls in stripe 3, which is white.
      return int(v * 7) % 2 == 0 ? kRed : kWhite;
    },
    [](float u, float v) { return u < 0.5f * (1 - std::fabs(v - 0.5f) * 2) ? kBlack : Bands3(v, kGreen, kWhite, kRed); },
    [](float u, float v) { return (std::fabs(u - v) < 0.1f || std::fabs(u - (1 - v)) < 0.1f) ? kWhite : kBlue; },
    [](float u, float v) { return InStar(u, v, 0.5f, 0.5f, 0.3f) ? kYellow : kRed; },
    [](float, float v) { return v < 0.5f ? kWhite : kRed; },
    [](float u, float v) { return (u < 0.5f) == (v < 0.5f) ? kOrange : kWhite; },
    [](float u, float v) {
      // The limits differ because the cell is wider than high; both give a border of about 9
      // pixels.
      const bool border = u < 0.1f || u > 0.9f || v < 0.14f || v > 0.86f;
      return border ? kPurple : (InDisc(u, v, 0.5f, 0.5f, 0.22f) ? kYellow : kWhite);
    },
    [](float u, float v) { return Bands3(u, kGreen, kWhite, kOrange); },
    [](float u, float v) { return std::fabs(v - 0.5f) < 0.12f ? kWhite : (v < 0.5f ? kNavy : kSky); },
    [](float u, float v) { return u < 0.3f ? kWhite : (InStar(u, v, 0.65f, 0.5f, 0.22f) ? kWhite : kGreen); },
    [](float u, float v) { return std::fabs(u - 0.5f) < 0.08f || std::fabs(v - 0.5f) < 0.12f ? kRed : kWhite; },
};

}  // namespace

std::shared_ptr<engine::Texture> MakeAllFlagsTexture() {
  // The painter captures height by value because it can run after this function has returned.
  const int width = kFlagColumns * kFlagCellWidth, height = kFlagRows * kFlagCellHeight;
  // Painted when a flag is first drawn.
  return engine::Texture::OnDemand(width, height, engine::TextureFormat::RGBA8, [height](engine::Texture& texture) {
    for (int index = 0; index < kFlagCount; ++index) {
      // Flag 5 goes to column 1, row 1: left is 96 and top is 256 − 64 = 192, so its first line is
      // written to texture row 191.
      const int column = index % kFlagColumns, row = index / kFlagColumns;
      const int left = column * kFlagCellWidth;
      const int top = height - row * kFlagCellHeight;  // texture rows run bottom to top
      for (int y = 0; y < kFlagCellHeight; ++y) {
        for (int x = 0; x < kFlagCellWidth; ++x) {
          // Half a pixel is added to sample at pixel centres, so u and v stay strictly between 0
          // and 1.
          const float u = (x + 0.5f) / kFlagCellWidth, v = (y + 0.5f) / kFlagCellHeight;
          // A thin dark outline and rounded corners keep small flags readable on any floor.
          const bool edge = x == 0 || y == 0 || x == kFlagCellWidth - 1 || y == kFlagCellHeight - 1;
          // Clears a 3 × 3 pixel square in each corner. It takes precedence over the outline,
          // which would otherwise fill the corners.
          const bool corner = (x < 3 || x > kFlagCellWidth - 4) && (y < 3 || y > kFlagCellHeight - 4);
          Color color = corner ? Color::clear() : (edge ? Color(0.1f, 0.1f, 0.12f, 0.85f) : kFlags[index](u, v));
          texture.SetPixel(left + x, top - 1 - y, color);
        }
      }
    }
  });
}

void RegisterAllFlags(engine::World& world) {
  engine::ui::SpriteSheet sheet;
  static const std::shared_ptr<engine::Texture> texture = MakeAllFlagsTexture();
  sheet.texture = texture;
  sheet.columns = kFlagColumns;
  sheet.rows = kFlagRows;
  sheet.count = kFlagCount;
  engine::ui::UiSystem::Of(world).spriteSheets().Register("AllFlags", std::move(sheet));
}

}  // namespace discarena
