#pragma once
// Images in memory for drawing: RGBA8 or single-channel coverage (font atlases, soft blobs).
// Textures are made by code; each carries an id and a version so a backend can keep its GPU copy
// and refresh it after SetPixels. A texture may be painted on demand: its size and settings are
// known at once, and its painter runs the first time anything reads or writes its pixels (a
// backend's upload, GetPixel, SetPixel), so a picture never shown is never painted. Textures are
// used on the game's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TextureFormat { RGBA8, Alpha8 };  // Alpha8 draws as white with the byte as alpha
enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
 public:
  // An empty image of width × height pixels (each clamped to 1..8192), all bytes zero.
  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
  // An image holding `pixels` (rows bottom to top); all zero instead when their size is not
  // width × height × bytes per pixel.
  Texture(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels);

  // Paints a texture that starts all zero; it may call SetPixel and SetPixels.
  using Painter = std::function<void(Texture&)>;
  // A texture painted by `paint` when its pixels are first needed. The painting changes
  // neither its id nor its version.
  static std::shared_ptr<Texture> OnDemand(int width, int height, TextureFormat format, Painter paint);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
  // Rows bottom to top, each `width × bytesPerPixel` bytes.
  const std::vector<std::uint8_t>& pixels() const {
    if (paint_) Paint();
    return pixels_;
  }
  // Whether the pixels exist yet (always, unless the texture is painted on demand).
  bool painted() const { return !paint_; }
  // Replaces the whole image; ignored (returns false) when the size does not match.
  bool SetPixels(std::vector<std::uint8_t> pixels);
  // One pixel; out-of-range coordinates are ignored. Alpha8 keeps the colour's alpha.
  void SetPixel(int x, int y, Color color);
  Color GetPixel(int x, int y) const;
  // Marks the image changed after SetPixel calls (SetPixels does it by itself).
  void Apply() { ++version_; }

  FilterMode filterMode() const { return filter_; }
  void SetFilterMode(FilterMode mode) { filter_ = mode; ++version_; }
  TextureWrapMode wrapMode() const { return wrap_; }
  void SetWrapMode(TextureWrapMode mode) { wrap_ = mode; ++version_; }

  // Unique for the process's lifetime; 0 is never used (it means "plain white" in packets).
  std::uint32_t id() const { return id_; }
  std::uint32_t version() const { return version_; }

  // A white 1 × 1 texture shared by everything that draws untextured.
  static const std::shared_ptr<Texture>& White();
  // A faint grid on a light tile: cells of `cellPixels`, lines `lineAlpha` (0..1) darker.
  static std::shared_ptr<Texture> Grid(int size = 128, int cellPixels = 64, float lineAlpha = 0.18f);
  // A checker of two shades, `cells` squares per side.
  static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
  // A soft round blob (Alpha8): opaque in the centre, fading to zero at the edge.
  static std::shared_ptr<Texture> SoftCircle(int size = 64, float hardness = 0.3f);

 private:
  Texture(int width, int height, TextureFormat format, Painter paint);
  void Paint() const;

  int width_, height_;
  TextureFormat format_;
  FilterMode filter_ = FilterMode::Bilinear;
  TextureWrapMode wrap_ = TextureWrapMode::Repeat;
  mutable std::vector<std::uint8_t> pixels_;
  mutable Painter paint_;
  std::uint32_t id_;
  std::uint32_t version_ = 1;
};

}  // namespace engine
