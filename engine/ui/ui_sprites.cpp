#include "engine/ui/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine::ui::UiSprites {

namespace {

// Signed distances in pixels: negative inside.
float Segment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float t = Mathf::Clamp01(Vector2::Dot(p - a, ab) / std::max(ab.sqrMagnitude(), 1e-6f));
  return (p - (a + ab * t)).magnitude();
}

float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius) { return Segment(p, a, b) - radius; }

float RoundedBox(Vector2 p, Vector2 center, Vector2 half, float radius) {
  const Vector2 q{std::fabs(p.x - center.x) - half.x + radius, std::fabs(p.y - center.y) - half.y + radius};
  const Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A convex polygon given counter-clockwise, with the outward normals of its edges worked out
// once: a sprite asks for the distance at every pixel.
struct Polygon {
  std::vector<Vector2> points;
  std::vector<Vector2> normals;
  explicit Polygon(std::vector<Vector2> corners) : points(std::move(corners)) {
    for (size_t i = 0; i < points.size(); ++i) {
      const Vector2 edge = points[(i + 1) % points.size()] - points[i];
      normals.push_back(Vector2{edge.y, -edge.x}.normalized());
    }
  }
};

// A point at least `farEnough` away may get any distance of at least that much back: the
// distance to an edge's line is a lower bound of the distance to the polygon, and a pixel that
// far out is empty whatever the exact figure.
float ConvexPolygon(Vector2 p, const Polygon& polygon, float farEnough = 1e30f) {
  const std::vector<Vector2>& points = polygon.points;
  float inside = -1e9f;
  bool out = false;
  for (size_t i = 0; i < points.size(); ++i) {
    const float side = Vector2::Dot(p - points[i], polygon.normals[i]);
    inside = std::max(inside, side);
    if (side > 0) out = true;
  }
  if (!out || inside >= farEnough) return inside;
  float nearest = 1e9f;
  for (size_t i = 0; i < points.size(); ++i) nearest = std::min(nearest, Segment(p, points[i], points[(i + 1) % points.size()]));
  return nearest;
}

// A white Alpha8 picture of a shape, coverage from its distance field, painted when it is first
// drawn (or its pixels read): a HUD builds many sprites it shows only later, or never.
template <class Distance>
std::shared_ptr<Sprite> Paint(int width, int height, Distance distance) {
  auto texture = Texture::OnDemand(width, height, TextureFormat::Alpha8, [width, height, distance](Texture& texture) {
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const float coverage = Mathf::Clamp01(0.5f - distance(Vector2{float(x) + 0.5f, float(y) + 0.5f}));
        // Rounded half away from zero, as lround does (the difference to the whole part is exact).
        const float value = coverage * 255;
        int level = int(value);
        if (value - float(level) >= 0.5f) ++level;
        pixels[size_t(y) * size_t(width) + size_t(x)] = std::uint8_t(level);
      }
    texture.SetPixels(std::move(pixels));
  });
  texture->SetWrapMode(TextureWrapMode::Clamp);
  return Sprite::Create(std::move(texture));
}

std::shared_ptr<Sprite> Cached(const std::string& key, const std::function<std::shared_ptr<Sprite>()>& make) {
  static std::map<std::string, std::shared_ptr<Sprite>> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto sprite = make();
  sprite->name = key;
  cache.emplace(key, sprite);
  return sprite;
}

}  // namespace

std::shared_ptr<Sprite> RoundedRect(int radius) {
  radius = std::clamp(radius, 1, 512);
  return Cached("RoundedRect" + std::to_string(radius), [radius] {
    const int size = 2 * radius + 2;
    const float half = float(size) * 0.5f;
    return Paint(size, size, [=](Vector2 p) { return RoundedBox(p, {half, half}, {half, half}, float(radius)); });
  });
}

std::shared_ptr<Sprite> Circle(int diameter) {
  diameter = std::clamp(diameter, 2, 2048);
  return Cached("Circle" + std::to_string(diameter), [diameter] {
    const float r = float(diameter) * 0.5f;
    return Paint(diameter, diameter, [=](Vector2 p) { return (p - Vector2{r, r}).magnitude() - (r - 0.5f); });
  });
}

std::shared_ptr<Sprite> Ring(int diameter, float thickness) {
  diameter = std::clamp(diameter, 4, 2048);
  thickness = Mathf::Clamp(thickness, 0.01f, 0.5f);
  return Cached("Ring" + std::to_string(diameter) + "/" + std::to_string(thickness), [=] {
    const float r = float(diameter) * 0.5f, band = thickness * float(diameter);
    const float middle = r - 0.5f - band * 0.5f;
    return Paint(diameter, diameter, [=](Vector2 p) { return std::fabs((p - Vector2{r, r}).magnitude() - middle) - band * 0.5f; });
  });
}

std::shared_ptr<Sprite> Arrow(int size) {
  size = std::clamp(size, 8, 2048);
  return Cached("Arrow" + std::to_string(size), [size] {
    const float s = float(size);
    const Polygon head({{s * 0.08f, s * 0.50f}, {s * 0.92f, s * 0.50f}, {s * 0.50f, s * 0.95f}});
    return Paint(size, size, [=](Vector2 p) {
      const float shaft = RoundedBox(p, {s * 0.5f, s * 0.30f}, {s * 0.14f, s * 0.26f}, s * 0.05f);
      return std::min(ConvexPolygon(p, head) - s * 0.02f, shaft);
    });
  });
}

std::shared_ptr<Sprite> Finger(int size) {
  size = std::clamp(size, 16, 2048);
  return Cached("Finger" + std::to_string(size), [size] {
    const float s = float(size);
    return Paint(size, size, [=](Vector2 p) {
      const float index = Capsule(p, {s * 0.42f, s * 0.50f}, {s * 0.42f, s * 0.86f}, s * 0.085f);
      const float palm = RoundedBox(p, {s * 0.54f, s * 0.30f}, {s * 0.21f, s * 0.21f}, s * 0.10f);
      const float knuckles = std::min({Capsule(p, {s * 0.58f, s * 0.44f}, {s * 0.58f, s * 0.52f}, s * 0.075f),
                                       Capsule(p, {s * 0.71f, s * 0.40f}, {s * 0.71f, s * 0.47f}, s * 0.07f)});
      const float thumb = Capsule(p, {s * 0.36f, s * 0.30f}, {s * 0.22f, s * 0.44f}, s * 0.07f);
      return std::min({index, palm, knuckles, thumb});
    });
  });
}

std::shared_ptr<Sprite> Star(int size) {
  size = std::clamp(size, 16, 2048);
  return Cached("Star" + std::to_string(size), [size] {
    const float s = float(size), c = s * 0.5f;
    const float outer = s * 0.47f, inner = s * 0.235f;
    // Five convex kites around a pentagon: each the centre, two inner corners and a point.
    std::vector<Polygon> kites;
    for (int k = 0; k < 5; ++k) {
      auto at = [&](float turns, float radius) {
        const float a = 1.5707963f + turns * 6.2831853f;
        return Vector2{c + std::cos(a) * radius, c + std::sin(a) * radius};
      };
      const float t = float(k) / 5.0f;
      kites.emplace_back(std::vector<Vector2>{{c, c}, at(t - 0.1f, inner), at(t, outer), at(t + 0.1f, inner)});
    }
    const float rounding = s * 0.015f;  // a little rounding at the points
    const float empty = 0.5f + rounding + 1.0f;  // beyond this a pixel stays empty
    return Paint(size, size, [kites, rounding, empty](Vector2 p) {
      float d = 1e9f;
      for (const auto& kite : kites) d = std::min(d, ConvexPolygon(p, kite, empty));
      return d - rounding;
    });
  });
}

}  // namespace engine::ui::UiSprites
