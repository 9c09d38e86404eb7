/*
 * Supplies the colours, materials, meshes and sprites that minions, discs and knock-out bodies are
 * drawn with. Nearly everything is made on first request, kept in a function's static and handed
 * out again, so editing a returned mesh or material changes it for all its users. The larger
 * meshes are merged from simple shapes by AppendPart, in a space whose y = 0 is the minion's feet.
 * The two sprites hand a paint function to an on-demand texture.
 */
#include "scenes/combat_prefabs_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/render/mesh_builder.h"
#include "engine/render/texture.h"

namespace discarena::CombatPrefabs {

using engine::Color;
using engine::Mesh;
using engine::Quaternion;
using engine::Vector3;

// The position in this list is the skin's number: kPlayerSkin = 1 means Lemon, so reordering moves
// the player's colour. A new row brings its own skin, disc look and materials, because the
// builders loop over the size.
const std::vector<SkinLook>& SkinLooks() {
  static const std::vector<SkinLook> looks = {
      {"Cherry", Color::FromHex("#E53935"), Color::FromHex("#FFF3E0"), Accessory::TopHat},
      {"Lemon", Color::FromHex("#FFE135"), Color::FromHex("#5D4037"), Accessory::Headband},
      {"Navy", Color::FromHex("#1A3A8F"), Color::FromHex("#FFD54F"), Accessory::Antenna},
      {"Mint", Color::FromHex("#7FE3B5"), Color::FromHex("#00695C"), Accessory::BunnyEars},
      {"Grape", Color::FromHex("#7B2FBF"), Color::FromHex("#F8BBD0"), Accessory::Crown},
      {"Tangerine", Color::FromHex("#FF8A1F"), Color::FromHex("#263238"), Accessory::Propeller},
      {"Snow", Color::FromHex("#F2F4F7"), Color::FromHex("#E91E63"), Accessory::Horns},
      {"Forest", Color::FromHex("#1F6B3A"), Color::FromHex("#C5E1A5"), Accessory::Mohawk},
      {"Sky", Color::FromHex("#5BC0F8"), Color::FromHex("#0D47A1"), Accessory::Visor},
      {"Coal", Color::FromHex("#2E2E33"), Color::FromHex("#FF5252"), Accessory::Halo},
  };
  return looks;
}

namespace Parts {

namespace {

// Equal to the height BuildSkin gives the "Head" object; change both together or the head-wear no
// longer sits on the head.
constexpr float kHeadY = 1.25f;
constexpr float kHeadRadius = 0.34f;
constexpr float kHeadTop = kHeadY + kHeadRadius;

Quaternion TiltZ(float degrees) { return Quaternion::Euler(0, 0, degrees); }

}  // namespace

// The first call makes the materials of all skins at once. The vector is not changed afterwards,
// so the returned reference stays valid.
const SkinMaterials& MaterialsOf(int skin) {
  static const std::vector<SkinMaterials> sets = [] {
    std::vector<SkinMaterials> all;
    for (const SkinLook& look : SkinLooks()) {
      SkinMaterials set;
      set.body = engine::Material::Create(engine::ShaderKind::Lit, look.body, look.name + "Body");
      set.body->SetFloat("_Glossiness", 0.35f);
      set.accent = engine::Material::Create(engine::ShaderKind::Lit, look.accent, look.name + "Accent");
      set.accent->SetFloat("_Glossiness", 0.2f);
      all.push_back(set);
    }
    return all;
  }();
  const int count = int(sets.size());
  // Wraps numbers outside the list, negative ones too: with ten skins, 23 gives 3, and -1 gives
  // (-1 + 10) % 10 = 9. The inner + count is needed because % keeps the sign in C++.
  return sets[size_t(((skin % count) + count) % count)];
}

// Unlit, so the eyes stay bright on the shaded side of the head.
const std::shared_ptr<engine::Material>& EyeWhite() {
  static const auto material = engine::Material::Create(engine::ShaderKind::Unlit, Color::white(), "EyeWhite");
  return material;
}

const std::shared_ptr<engine::Material>& EyeDark() {
  static const auto material = engine::Material::Create(engine::ShaderKind::Unlit, Color::FromHex("#1B1B22"), "EyeDark");
  return material;
}

// Adds a copy of `part`, scaled first, then rotated, then moved. Indices pass through unchanged,
// so a mirroring scale would turn the triangles inside out. Bounds are not updated here; callers
// recalculate them after the last part.
void AppendPart(Mesh& out, const Mesh& part, Vector3 offset, Quaternion rotation, Vector3 scale, bool newSubMesh) {
  std::vector<Vector3> vertices, normals;
  vertices.reserve(part.vertices().size());
  normals.reserve(part.normals().size());
  for (const Vector3& v : part.vertices()) vertices.push_back(rotation * Vector3::Scale(v, scale) + offset);
  for (const Vector3& n : part.normals()) {
    // Normals are divided by the scale so they stay square to a squashed surface. With scale {1,
    // 0.6, 1}, a normal (0.71, 0.71, 0) becomes (0.71, 1.18, 0), then (0.51, 0.86, 0) at unit
    // length. A zero scale gives 0 instead of a division by zero.
    const Vector3 inverse{scale.x != 0 ? n.x / scale.x : 0, scale.y != 0 ? n.y / scale.y : 0, scale.z != 0 ? n.z / scale.z : 0};
    normals.push_back((rotation * inverse).normalized());
  }
  // An empty mesh has no sub-mesh to join, so the first part opens one whatever the flag says.
  if (newSubMesh || out.subMeshCount() == 0) out.AppendSubMesh(vertices, normals, part.uv(), part.indices());
  else out.Append(vertices, normals, part.uv(), part.indices());
}

namespace {
// Parts are placed at full body height, not relative to the head, and all join one sub-mesh, so a
// single material covers the piece.
std::shared_ptr<Mesh> MakeAccessoryMesh(Accessory accessory) {
  auto mesh = std::make_shared<Mesh>("Accessory");
  namespace M = engine::Meshes;
  switch (accessory) {
    case Accessory::TopHat:
      AppendPart(*mesh, *M::Cylinder(0.34f, 0.04f), {0, kHeadTop - 0.06f, 0});
      // 0.32 tall around 1.69, so it spans 1.53 to 1.85 and rises from the middle of the brim at
      // 1.53.
      AppendPart(*mesh, *M::Cylinder(0.22f, 0.32f), {0, kHeadTop + 0.1f, 0});
      break;
    case Accessory::Headband:
      // A little wider than the head, so the band is not swallowed by it.
      AppendPart(*mesh, *M::Cylinder(kHeadRadius + 0.02f, 0.1f), {0, kHeadY + 0.1f, 0});
      AppendPart(*mesh, *M::Sphere(0.08f, 10, 6), {0.3f, kHeadY + 0.12f, -0.12f});
      break;
    case Accessory::Horns: {
      const auto horn = M::Capsule(0.07f, 0.36f);
      // A positive tilt leans the tip towards -x, so the left horn takes +28 and the right -28 to
      // spread outwards.
      AppendPart(*mesh, *horn, {-0.2f, kHeadTop - 0.02f, 0}, TiltZ(28));
      AppendPart(*mesh, *horn, {0.2f, kHeadTop - 0.02f, 0}, TiltZ(-28));
      break;
    }
    case Accessory::Antenna:
      // Starts 0.04 inside the head and ends 0.28 above it, inside the ball whose underside is at
      // 0.23, so no gap shows.
      AppendPart(*mesh, *M::Cylinder(0.03f, 0.32f), {0, kHeadTop + 0.12f, 0});
      AppendPart(*mesh, *M::Sphere(0.09f, 12, 8), {0, kHeadTop + 0.32f, 0});
      break;
    case Accessory::Mohawk:
      AppendPart(*mesh, *M::RoundedBox({0.1f, 0.22f, 0.56f}, 0.04f), {0, kHeadTop, -0.04f});
      break;
    case Accessory::BunnyEars: {
      const auto ear = M::Capsule(0.08f, 0.56f);
      AppendPart(*mesh, *ear, {-0.13f, kHeadTop + 0.18f, -0.04f}, TiltZ(12));
      AppendPart(*mesh, *ear, {0.13f, kHeadTop + 0.18f, -0.04f}, TiltZ(-12));
      break;
    }
    case Accessory::Crown: {
      AppendPart(*mesh, *M::Cylinder(0.25f, 0.09f), {0, kHeadTop - 0.03f, 0});
      const auto spike = M::Box({0.08f, 0.16f, 0.08f});
      for (int k = 0; k < 5; ++k) {
        // Steps of 72 degrees. Sine on x and cosine on z put spike 0 at the front, where its outer
        // face, 0.21 + 0.04, is flush with the 0.25 band.
        const float a = float(k) / 5 * 6.2831853f;
        AppendPart(*mesh, *spike, {0.21f * std::sin(a), kHeadTop + 0.08f, 0.21f * std::cos(a)});
      }
      break;
    }
    case Accessory::Visor:
      AppendPart(*mesh, *M::Cylinder(kHeadRadius + 0.015f, 0.07f), {0, kHeadY + 0.16f, 0});
      // Reaches from z = 0.22, inside the head, to 0.5, so the brim juts 0.16 past the face.
      AppendPart(*mesh, *M::RoundedBox({0.5f, 0.04f, 0.28f}, 0.015f), {0, kHeadY + 0.17f, 0.36f});
      break;
    case Accessory::Propeller:
      // Flattened to a half height of 0.12 around 1.51, the dome tops out at 1.63 and peeks 0.04
      // over the head.
      AppendPart(*mesh, *M::Sphere(0.2f, 14, 8), {0, kHeadTop - 0.08f, 0}, Quaternion::identity(), {1, 0.6f, 1});
      AppendPart(*mesh, *M::Cylinder(0.025f, 0.14f), {0, kHeadTop + 0.07f, 0});
      AppendPart(*mesh, *M::RoundedBox({0.66f, 0.03f, 0.1f}, 0.012f), {0, kHeadTop + 0.15f, 0});
      break;
    case Accessory::Halo: {
      const auto bead = M::Sphere(0.055f, 8, 6);
      for (int k = 0; k < 12; ++k) {
        // Beads 30 degrees apart on a 0.27 radius have centres 0.14 apart; at 0.11 across they
        // read as separate beads.
        const float a = float(k) / 12 * 6.2831853f;
        AppendPart(*mesh, *bead, {0.27f * std::sin(a), kHeadTop + 0.2f, 0.27f * std::cos(a)});
      }
      break;
    }
  }
  mesh->RecalculateBounds();
  return mesh;
}
}  // namespace

const std::shared_ptr<Mesh>& BodyMesh() {
  static const std::shared_ptr<Mesh> mesh = engine::Meshes::Capsule(0.42f, 1.1f);
  return mesh;
}

const std::shared_ptr<Mesh>& HeadMesh() {
  static const std::shared_ptr<Mesh> mesh = engine::Meshes::Sphere(kHeadRadius);
  return mesh;
}

// Made once for each kind and shared by every minion wearing it, as the body and head meshes are.
std::shared_ptr<Mesh> AccessoryMesh(Accessory accessory) {
  // Sized by the last enumerator, so Halo has to stay last in Accessory; a kind added after it
  // would index past the end.
  static std::shared_ptr<Mesh> made[size_t(Accessory::Halo) + 1];
  std::shared_ptr<Mesh>& mesh = made[size_t(accessory)];
  if (!mesh) mesh = MakeAccessoryMesh(accessory);
  return mesh;
}

// Made once for each kind too: every knocked-out minion's ragdoll carries all ten.
std::shared_ptr<Mesh> WholeBodyMesh(Accessory accessory) {
  static std::shared_ptr<Mesh> made[size_t(Accessory::Halo) + 1];
  std::shared_ptr<Mesh>& mesh = made[size_t(accessory)];
  if (!mesh) {
    mesh = std::make_shared<Mesh>("RagdollBody");
    // Body and head use the same offsets as the skin's objects, so the knock-out body matches the
    // standing one. The head-wear goes in at zero because its vertices already include the height.
    // No sub-mesh is forced, so the whole shape takes one material.
    AppendPart(*mesh, *BodyMesh(), {0, 0.55f, 0});
    AppendPart(*mesh, *HeadMesh(), {0, kHeadY, 0});
    AppendPart(*mesh, *AccessoryMesh(accessory), Vector3::zero());
    mesh->RecalculateBounds();
  }
  return mesh;
}

const std::shared_ptr<Mesh>& DiscMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    auto disc = std::make_shared<Mesh>("Frisbee");
    // The final `true` gives body and cap a sub-mesh each, so each can take its own material.
    AppendPart(*disc, *engine::Meshes::Disc(kDiscRadius, 0.08f, 0.09f, 0.06f), Vector3::zero(), Quaternion::identity(),
               Vector3::one(), true);
    // 0.45 × 0.35 gives a cap radius of about 0.16; it spans y = 0.035 to 0.055.
    AppendPart(*disc, *engine::Meshes::Cylinder(kDiscRadius * 0.35f, 0.02f), {0, 0.045f, 0}, Quaternion::identity(),
               Vector3::one(), true);
    disc->RecalculateBounds();
    return disc;
  }();
  return mesh;
}

namespace {

constexpr int kArrowSize = 64;
// Keep this even: the painter mirrors about the line between the two middle pixels, and an odd
// size would leave the middle row unpainted.
constexpr int kRingSize = 128;

// A chevron pointing up the texture (+y), which the arrow lays along the minion's facing.
void PaintArrow(engine::Texture& texture) {
  constexpr int kSize = kArrowSize;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The half pixel samples pixel centres, which makes u symmetric about 0.
      const float u = (float(x) + 0.5f) / kSize - 0.5f;
      const float v = (float(y) + 0.5f) / kSize;
      const float edge = 0.5f - std::fabs(u) * 1.6f;  // the tip at the top, widening downwards
      // A band 0.42 deep below the slanted edge, cut off at v = 0.35. At u = 0 it covers 0.58 to
      // 1; at |u| = 0.25 the edge is 0.1, so it covers 0.35 to 0.6.
      const bool head = v > 0.35f && v < edge + 0.5f && v > edge + 0.5f - 0.42f;
      const bool stem = std::fabs(u) < 0.09f && v <= 0.45f && v > 0.05f;
      texture.SetPixel(x, y, head || stem ? Color::white() : Color::clear());
    }
  }
}

// White with a dark rim inside and out: a band from 0.36 to 0.48 of the size, a light core with
// a dark line on each side, the edges smoothed over about a pixel.
void PaintGroundRing(engine::Texture& texture) {
  constexpr int kSize = kRingSize;
  const Color rim = Color::FromHex("#1B1B22");
  // The ring is the same in all eight octants: pixel centres mirror exactly about the middle
  // lines and the diagonal, so one octant is worked out and copied to the others.
  for (int y = 0; y < kSize / 2; ++y) {
    for (int x = 0; x <= y; ++x) {
      const float u = (float(x) + 0.5f) / kSize - 0.5f, v = (float(y) + 0.5f) / kSize - 0.5f;
      const float r = std::sqrt(u * u + v * v);
      const float pixel = 1.0f / kSize;
      // Coverage from 0 to 1: exactly on a border it gives 0.5, half a pixel further in 1, half a
      // pixel out 0.
      auto inside = [&](float from, float to) {
        return engine::Mathf::Clamp01((r - from) / pixel + 0.5f) * engine::Mathf::Clamp01((to - r) / pixel + 0.5f);
      };
      // The core is 0.02 narrower on each side, which leaves dark lines about 2.5 pixels wide.
      const float band = inside(0.36f, 0.48f), core = inside(0.38f, 0.46f);
      Color c = Color::Lerp(rim, Color::white(), core);
      c.a = band * (0.55f + 0.45f * core);
      texture.SetPixel(x, y, c);
    }
  }
  // Taken after the octant is painted, since the copies below read from it. The vector is not
  // resized, so the pointers into it hold.
  std::vector<std::uint8_t> bytes = texture.pixels();
  const int far = kSize - 1;
  for (int y = 0; y < kSize / 2; ++y) {
    for (int x = 0; x <= y; ++x) {
      const std::uint8_t* from = &bytes[std::size_t(y * kSize + x) * 4];
      // The seven mirror images of (x, y). For (10, 20) with far = 127 they are (20, 10), (117,
      // 20), (107, 10), (10, 107), (20, 117), (117, 107) and (107, 117).
      for (auto [px, py] : {std::pair{y, x}, {far - x, y}, {far - y, x}, {x, far - y}, {y, far - x}, {far - x, far - y},
                            {far - y, far - x}}) {
        std::copy_n(from, 4, &bytes[std::size_t(py * kSize + px) * 4]);
      }
    }
  }
  texture.SetPixels(std::move(bytes));
}

}  // namespace

// Both painted when first drawn.
const std::shared_ptr<engine::Sprite>& ArrowSprite() {
  static const std::shared_ptr<engine::Sprite> sprite = [] {
    // 64 pixels at 80 per unit make the arrow 0.8 units long; changing kArrowSize alone would
    // resize it in the world.
    auto arrow = engine::Sprite::Create(
        engine::Texture::OnDemand(kArrowSize, kArrowSize, engine::TextureFormat::RGBA8, PaintArrow), 80);
    arrow->name = "Arrow";
    return arrow;
  }();
  return sprite;
}

const std::shared_ptr<engine::Sprite>& GroundRingSprite() {
  static const std::shared_ptr<engine::Sprite> sprite = [] {
    // Pixels per unit equal the texture size, so the sprite stays 1 unit wide at any resolution
    // and its scale is its width in the world.
    auto ring = engine::Sprite::Create(
        engine::Texture::OnDemand(kRingSize, kRingSize, engine::TextureFormat::RGBA8, PaintGroundRing), float(kRingSize));
    ring->name = "GroundRing";
    return ring;
  }();
  return sprite;
}

}  // namespace Parts
}  // namespace discarena::CombatPrefabs
