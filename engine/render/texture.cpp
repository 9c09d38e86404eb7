/*
 * Stores image bytes and tracks their identity and changes. Each constructor clamps the size and
 * takes the next id, then either fills the pixels or keeps a painter, which Paint runs at the
 * first access to them. The version rises with SetPixels, Apply and changes of filter or wrap
 * mode, but not with SetPixel, so a run of SetPixel calls on a texture already in use must end
 * with Apply. The pattern makers at the end fill their images this way.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Atomic, so constructors running at once still take different ids.
std::atomic<std::uint32_t> g_nextTextureId{1};
// Rounded half away from zero as lround does, without a library call for every channel: textures
// made at start are filled pixel by pixel (the difference to the whole part is exact).
std::uint8_t ToByte(float v) {
  const float scaled = Mathf::Clamp01(v) * 255.0f;
  if (!(scaled >= 0.0f)) return 0;  // not a number
  // An input of 0.5 scales to 127.5; the whole part is 127 and the rest is 0.5, so the result is
  // 128.
  int whole = int(scaled);
  if (scaled - float(whole) >= 0.5f) ++whole;
  return std::uint8_t(whole);
}
}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::clamp(width, 1, 8192)), height_(std::clamp(height, 1, 8192)), format_(format),
      id_(g_nextTextureId++) {
  pixels_.assign(size_t(width_) * size_t(height_) * size_t(bytesPerPixel()), 0);
}

Texture::Texture(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels)
    : width_(std::clamp(width, 1, 8192)), height_(std::clamp(height, 1, 8192)), format_(format),
      id_(g_nextTextureId++) {
  const size_t size = size_t(width_) * size_t(height_) * size_t(bytesPerPixel());
  // The size is the clamped one: 10000 × 1 in RGBA8 brings 40000 bytes, but the clamped width of
  // 8192 needs 32768, so the image starts all zero.
  if (pixels.size() == size) pixels_ = std::move(pixels);
  else pixels_.assign(size, 0);
}

Texture::Texture(int width, int height, TextureFormat format, Painter paint)
    : width_(std::clamp(width, 1, 8192)), height_(std::clamp(height, 1, 8192)), format_(format),
      paint_(std::move(paint)), id_(g_nextTextureId++) {
  // With a painter the buffer stays empty until Paint allocates it; an empty painter gives a plain
  // zero image.
  if (!paint_) pixels_.assign(size_t(width_) * size_t(height_) * size_t(bytesPerPixel()), 0);
}

std::shared_ptr<Texture> Texture::OnDemand(int width, int height, TextureFormat format, Painter paint) {
  // The constructor is private, which rules out make_shared.
  return std::shared_ptr<Texture>(new Texture(width, height, format, std::move(paint)));
}

void Texture::Paint() const {
  // The painter is taken out and cleared before it runs, so its own SetPixel calls find none
  // pending and do not enter Paint again.
  Painter paint = std::move(paint_);
  paint_ = nullptr;
  pixels_.assign(size_t(width_) * size_t(height_) * size_t(bytesPerPixel()), 0);
  // Painting fills in what the texture always was: a backend that saw this version already
  // needs no second upload.
  Texture& self = const_cast<Texture&>(*this);
  const std::uint32_t version = version_;
  paint(self);
  self.version_ = version;
}

bool Texture::SetPixels(std::vector<std::uint8_t> pixels) {
  // Checked before the painter is dropped, so a refused call leaves a pending painting in place.
  if (pixels.size() != size_t(width_) * size_t(height_) * size_t(bytesPerPixel())) return false;
  paint_ = nullptr;  // replaced before it was painted: nothing to paint
  pixels_ = std::move(pixels);
  ++version_;
  return true;
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Painting must come before the write: until then the buffer is empty, and a later painting
  // would wipe this pixel.
  if (paint_) Paint();
  // In a 4 pixel wide RGBA8 image, pixel (1, 2) starts at byte (2 × 4 + 1) × 4 = 36.
  const size_t at = (size_t(y) * size_t(width_) + size_t(x)) * size_t(bytesPerPixel());
  if (format_ == TextureFormat::Alpha8) {
    pixels_[at] = ToByte(c.a);
    return;
  }
  pixels_[at] = ToByte(c.r);
  pixels_[at + 1] = ToByte(c.g);
  pixels_[at + 2] = ToByte(c.b);
  pixels_[at + 3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
  if (paint_) Paint();
  // Reads outside the image give the nearest edge pixel, while writes outside are dropped.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t at = (size_t(y) * size_t(width_) + size_t(x)) * size_t(bytesPerPixel());
  if (format_ == TextureFormat::Alpha8) return {1, 1, 1, pixels_[at] / 255.0f};
  return Color::FromRgb(pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]);
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = [] {
    auto texture = std::make_shared<Texture>(1, 1);
    texture->SetPixel(0, 0, Color::white());
    return texture;
  }();
  return white;
}

std::shared_ptr<Texture> Texture::Grid(int size, int cellPixels, float lineAlpha) {
  auto texture = std::make_shared<Texture>(size, size);
  cellPixels = std::max(cellPixels, 2);
  const float line = 1.0f - Mathf::Clamp01(lineAlpha);
  // A lineAlpha of 0.18 gives lines a shade of 0.82 and their neighbours 0.919.
  const float soft = 1.0f - Mathf::Clamp01(lineAlpha) * 0.45f;
  for (int y = 0; y < texture->height(); ++y)
    for (int x = 0; x < texture->width(); ++x) {
      const int cx = x % cellPixels, cy = y % cellPixels;
      float shade = 1.0f;
      // A one-pixel line with a softer neighbour keeps the grid faint when filtered.
      if (cx == 0 || cy == 0) shade = line;
      else if (cx == 1 || cy == 1 || cx == cellPixels - 1 || cy == cellPixels - 1) shade = soft;
      texture->SetPixel(x, y, {shade, shade, shade, 1});
    }
  texture->Apply();
  return texture;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, Color a, Color b) {
  auto texture = std::make_shared<Texture>(size, size);
  // The division drops the remainder: 128 pixels in 5 cells gives squares of 25, and the last 3
  // pixels begin a sixth.
  const int cell = std::max(1, texture->width() / std::max(cells, 1));
  for (int y = 0; y < texture->height(); ++y)
    for (int x = 0; x < texture->width(); ++x) texture->SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
  texture->Apply();
  return texture;
}

std::shared_ptr<Texture> Texture::SoftCircle(int size, float hardness) {
  auto texture = std::make_shared<Texture>(size, size, TextureFormat::Alpha8);
  texture->SetWrapMode(TextureWrapMode::Clamp);
  // The upper limit keeps 1 - hardness at 0.05 or more, so the fade below never divides by zero.
  hardness = Mathf::Clamp(hardness, 0.0f, 0.95f);
  const float half = texture->width() * 0.5f;
  for (int y = 0; y < texture->height(); ++y)
    for (int x = 0; x < texture->width(); ++x) {
      const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      float a = r <= hardness ? 1.0f : 1.0f - (r - hardness) / (1.0f - hardness);
      a = Mathf::Clamp01(a);
      // The cubic eases both ends of the fade. With hardness 0.3, radius 0.825 gives a = 0.25,
      // stored as about 0.156.
      texture->SetPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
    }
  texture->Apply();
  return texture;
}

}  // namespace engine
