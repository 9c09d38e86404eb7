/*
 * Builds the arena's materials, colour sets, meshes and piece prefabs in code. Ground and border
 * are cut from the same RoundedOutline and given the same stretch shapes, so they stay joined when
 * both get equal weights. Builder collects vertices and triangles, and each AppendTo call hands
 * them to the mesh as one submesh. A piece function returns a prefab whose callback fills a root
 * object, while the mesh and materials it captures are shared by the copies.
 */
#include "scenes/arena_prefabs.h"

#include <cmath>

#include "behaviours/prop_motion.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"

namespace discarena {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kWallLength = 1.0f;
constexpr float kWallHeight = 0.25f;
constexpr float kWallThickness = 0.1f;

// Inside of the rectangular arena at blend weight 0 and what full weight adds.
constexpr float kBaseWidth = 32, kBaseDepth = 27;
// Full weight adds 87 to the width and 86 to the depth, for 119 × 113. Half weight gives 75.5 ×
// 70.
constexpr float kStretchX = 119 - kBaseWidth, kStretchZ = 113 - kBaseDepth;
constexpr float kCornerRadius = 2.5f;
constexpr float kBorderWidth = 1.2f, kBorderHeight = 0.7f, kApronWidth = 6.0f;

std::shared_ptr<Material> Lit(const char* hex, const char* name, float gloss = 0.2f) {
  auto material = Material::Create(engine::ShaderKind::Lit, Color::FromHex(hex), name);
  material->SetFloat("_Glossiness", gloss);
  return material;
}

// Outline of a rounded rectangle (half extents hx, hz) pushed out by `grow`, counter-clockwise
// seen from above, starting on the +x side. No point lies on x = 0 or z = 0, so the stretch
// blend shapes move every point.
std::vector<Vector3> RoundedOutline(float hx, float hz, float radius, float grow, float y, int arcSteps = 6) {
  std::vector<Vector3> points;
  // Growing changes only the arc radius, not the arc centres. Outlines with the same arcSteps
  // therefore match point for point, which Band relies on to join them by index.
  const float r = radius + grow;
  const float cx[4] = {hx - radius, -(hx - radius), -(hx - radius), hx - radius};
  const float cz[4] = {hz - radius, hz - radius, -(hz - radius), -(hz - radius)};
  for (int corner = 0; corner < 4; ++corner) {
    for (int step = 0; step <= arcSteps; ++step) {
      // Each corner covers a quarter turn: corner 1 at step 3 of 6 is 1.5 × 90° = 135°. The
      // straight sides need no points of their own, as they are the gaps between one arc's end and
      // the next one's start.
      const float angle = (corner + float(step) / arcSteps) * engine::Mathf::PI * 0.5f;
      points.push_back({cx[corner] + std::cos(angle) * r, y, cz[corner] + std::sin(angle) * r});
    }
  }
  return points;
}

struct Builder {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> indices;

  std::uint32_t Add(Vector3 p, Vector3 n) {
    positions.push_back(p);
    normals.push_back(n);
    // Texture coordinates follow the floor position, one repeat per 10 units. They ignore height,
    // so a texture would not vary up a vertical wall.
    uv.push_back({p.x * 0.1f, p.z * 0.1f});
    return std::uint32_t(positions.size() - 1);
  }
  // A triangle wound to face `outward`.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
    // The cross product shows which way the triangle faces as listed. Swapping two corners turns
    // it round, so callers need not care about winding.
    const Vector3 facing = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (Vector3::Dot(facing, outward) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  // A quad between two outline points at two heights or two outlines, facing `outward`.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    // Every quad gets four vertices of its own, so neighbours do not share normals and the edges
    // between them stay hard. The corners must be passed in order round the quad, since both
    // triangles share the diagonal from a to c.
    const std::uint32_t ia = Add(a, normal), ib = Add(b, normal), ic = Add(c, normal), id = Add(d, normal);
    Triangle(ia, ib, ic, normal);
    Triangle(ia, ic, id, normal);
  }
  void AppendTo(Mesh& mesh) const { mesh.AppendSubMesh(positions, normals, uv, indices); }
};

// A band between two outlines (same point count) at one height, facing up.
void Band(Builder& builder, const std::vector<Vector3>& inner, const std::vector<Vector3>& outer) {
  const std::size_t count = inner.size();
  for (std::size_t k = 0; k < count; ++k) {
    // The modulo closes the ring: with 28 points, point 27 joins point 0.
    const std::size_t next = (k + 1) % count;
    builder.Quad(inner[k], inner[next], outer[next], outer[k], Vector3::up());
  }
}

// A wall between an outline at two heights, facing away from (or towards) the middle.
void Wall(Builder& builder, const std::vector<Vector3>& low, float height, bool facingOut) {
  const std::size_t count = low.size();
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t next = (k + 1) % count;
    Vector3 middle = (low[k] + low[next]) * 0.5f;
    // The direction from the arena's middle serves as the normal. It is exact on the straight
    // sides, whose midpoints lie on an axis, and approximate round the corners. The outline must
    // therefore be centred on the origin.
    Vector3 normal = Vector3{middle.x, 0, middle.z}.normalized() * (facingOut ? 1.0f : -1.0f);
    const Vector3 up{0, height, 0};
    builder.Quad(low[k], low[next], low[next] + up, low[k] + up, normal);
  }
}

// Moves each vertex half the stretch away from the axis, 43.5 to the right or left for the full
// 87. Each corner shifts as a whole, so its radius and the border's width do not change, and the
// floor's centre at 0 stays put. Call it after the last AppendTo, because the shapes need an
// offset for every vertex of the mesh.
void AddStretch(Mesh& mesh) {
  auto side = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
  std::vector<Vector3> alongX, alongZ;
  for (const Vector3& v : mesh.vertices()) {
    alongX.push_back({side(v.x) * kStretchX * 0.5f, 0, 0});
    alongZ.push_back({0, 0, side(v.z) * kStretchZ * 0.5f});
  }
  mesh.AddBlendShape("StretchX", std::move(alongX));
  mesh.AddBlendShape("StretchZ", std::move(alongZ));
}

void AddCollider(GameObject& object, Vector3 center, Vector3 size, bool trigger) {
  auto* box = object.AddComponent<engine::BoxCollider>();
  box->SetCenter(center);
  box->SetSize(size);
  box->SetIsTrigger(trigger);
}

void AddTrigger(GameObject& object, float radius) {
  auto* sphere = object.AddComponent<engine::SphereCollider>();
  sphere->SetRadius(radius);
  sphere->SetIsTrigger(true);
}

}  // namespace

ArenaMaterials ArenaMaterials::Make() {
  ArenaMaterials materials;
  materials.ground = Lit("#8EE3C8", "ArenaGround", 0.1f);
  materials.border = Lit("#2F9C8A", "ArenaBorder");
  materials.padding = Lit("#1F5F66", "ArenaPadding");
  materials.reflector = Lit("#F2FBFF", "Reflector", 0.9f);
  materials.reflector->SetFloat("_Emission", 0.25f);
  materials.breakable = Lit("#B8643E", "BreakableWall", 0.05f);
  materials.breakable->SetColor("_Color2", Color::FromHex("#7A3A22"));
  materials.orb = Lit("#FFF27A", "Orb", 0.6f);
  materials.orb->SetFloat("_Emission", 0.8f);
  materials.star = Lit("#FFC53D", "Star", 0.7f);
  materials.star->SetFloat("_Emission", 0.4f);
  return materials;
}

std::vector<MapColor> ArenaPalette() {
  auto set = [](const char* ground, const char* border, const char* padding) {
    return MapColor{Color::FromHex(ground), Color::FromHex(border), Color::FromHex(padding)};
  };
  return {
      set("#8EE3C8", "#2F9C8A", "#1F5F66"),  // mint
      set("#9AD0F5", "#3C7FC4", "#27476E"),  // sky
      set("#FFC9A3", "#E0775A", "#7A3B3F"),  // peach
      set("#CDB8F2", "#7D5BC4", "#3F3570"),  // lilac
      set("#F5E58C", "#D19A2E", "#6B4A2B"),  // lemon
      set("#F7B2C4", "#D0567E", "#5E2B4A"),  // rose
      set("#C6DDA0", "#6E9E4A", "#3A5A34"),  // sage
      set("#EBD9B4", "#3E9C9C", "#2D4F5C"),  // sand and teal
  };
}

std::vector<MapMaterial> CircleArenaMaterialSets() {
  auto set = [](const char* ground, const char* border, const char* water, const char* name) {
    // The joined names are temporaries that live until the whole return expression is done, so the
    // pointers stay valid during the Lit calls. The first set gets "MeadowGround", "MeadowBorder"
    // and "MeadowWater".
    std::string base(name);
    return MapMaterial{Lit(ground, (base + "Ground").c_str(), 0.1f), Lit(border, (base + "Border").c_str()),
                       Lit(water, (base + "Water").c_str(), 0.8f)};
  };
  return {
      set("#A8D98A", "#5E8F4A", "#4FB3E0", "Meadow"),
      set("#EBCB8B", "#B07A43", "#3FA7B5", "Desert"),
      set("#E3F1F7", "#8FB3C9", "#2E6FA8", "Ice"),
      set("#5A4652", "#2E2430", "#F06A2B", "Lava"),
  };
}

engine::Prefab WallPiece(WallPieceKind kind, std::shared_ptr<Material> material,
                         std::function<void(GameObject&)> decorate) {
  // One mesh serves every kind of wall, built on the first call; the kinds differ in name, tag,
  // material and decoration.
  static const std::shared_ptr<Mesh> body =
      engine::Meshes::RoundedBox({kWallLength, kWallHeight, kWallThickness}, kWallThickness * 0.45f);
  const char* name = kind == WallPieceKind::Reflect ? "Reflector" : (kind == WallPieceKind::Breakable ? "BreakableWall" : "Wall");
  return {name, [kind, material, decorate](GameObject& root) {
            // Breakable walls carry the tag "Wall" too, so the tag alone does not tell them from
            // plain ones.
            root.SetTag(kind == WallPieceKind::Reflect ? "Reflect" : "Wall");
            root.SetLayer(engine::Layers::NameToLayer("Wall"));
            // Raised by half the height so that the root sits at the wall's foot. The look, the
            // collider and the navigation obstacle all use this centre and must stay in step, or
            // things would collide or steer where no wall is seen.
            const Vector3 center{0, kWallHeight * 0.5f, 0};
            const Vector3 size{kWallLength, kWallHeight, kWallThickness};
            GameObject* look = root.world().CreateGameObject("Body", &root.transform());
            look->transform().SetLocalPosition(center);
            look->AddComponent<engine::MeshRenderer>(body, material);
            AddCollider(root, center, size, false);
            auto* obstacle = root.AddComponent<engine::NavMeshSource>();
            obstacle->SetCenter(center);
            obstacle->SetSize(size);
            obstacle->SetObstacle();
            // Runs last, so the decoration finds the body, collider and obstacle already in place.
            // An empty function is skipped.
            if (decorate) decorate(root);
          }};
}

std::shared_ptr<Mesh> ArenaGroundMesh() {
  const float hx = kBaseWidth * 0.5f, hz = kBaseDepth * 0.5f;
  auto mesh = std::make_shared<Mesh>("ArenaGround");
  Builder floor;
  const std::vector<Vector3> edge = RoundedOutline(hx, hz, kCornerRadius, 0, 0);
  // The floor is a fan of triangles round this vertex, which covers the shape without overlap
  // because the outline is convex.
  const std::uint32_t centre = floor.Add({0, 0, 0}, Vector3::up());
  std::vector<std::uint32_t> rim;
  for (const Vector3& p : edge) rim.push_back(floor.Add(p, Vector3::up()));
  for (std::size_t k = 0; k < rim.size(); ++k) floor.Triangle(centre, rim[k], rim[(k + 1) % rim.size()], Vector3::up());
  floor.AppendTo(*mesh);
  Builder apron;
  // The apron begins where the border ends, 1.2 outside the floor, and lies 0.01 lower. It is the
  // second submesh after the floor, so a renderer's materials must come in that order.
  Band(apron, RoundedOutline(hx, hz, kCornerRadius, kBorderWidth, -0.01f),
       RoundedOutline(hx, hz, kCornerRadius, kBorderWidth + kApronWidth, -0.01f));
  apron.AppendTo(*mesh);
  AddStretch(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> ArenaBorderMesh() {
  const float hx = kBaseWidth * 0.5f, hz = kBaseDepth * 0.5f;
  auto mesh = std::make_shared<Mesh>("ArenaBorder");
  Builder border;
  const std::vector<Vector3> inner = RoundedOutline(hx, hz, kCornerRadius, 0, 0);
  const std::vector<Vector3> outer = RoundedOutline(hx, hz, kCornerRadius, kBorderWidth, 0);
  // The top outlines are copies of the lower ones raised to the border's height, so top and sides
  // meet without gaps.
  std::vector<Vector3> innerTop = inner, outerTop = outer;
  for (auto& p : innerTop) p.y = kBorderHeight;
  for (auto& p : outerTop) p.y = kBorderHeight;
  Band(border, innerTop, outerTop);
  // The inner side faces the play area and the outer side faces away from it. No underside is
  // built.
  Wall(border, inner, kBorderHeight, false);
  Wall(border, outer, kBorderHeight, true);
  border.AppendTo(*mesh);
  AddStretch(*mesh);
  return mesh;
}

engine::Prefab OrbPiece(std::shared_ptr<Material> material) {
  static const std::shared_ptr<Mesh> sphere = engine::Meshes::Sphere(0.35f, 16, 10);
  return {"Orb", [material](GameObject& root) {
            root.SetTag("Orb");
            // The look bobs on a child so that the pools can place the root freely.
            GameObject* look = root.world().CreateGameObject("Look", &root.transform());
            auto* renderer = look->AddComponent<engine::MeshRenderer>(sphere, material);
            renderer->SetCastBlobShadow(true);
            AddBobbing(*look, 0.2f, 1.3f);
            // The trigger sits on the root, so it keeps still while the look bobs.
            AddTrigger(root, 0.6f);
          }};
}

engine::Prefab StarPiece(std::shared_ptr<Material> material) {
  static const std::shared_ptr<Mesh> star = engine::Meshes::Star(5, 0.6f, 0.28f, 0.3f);
  return {"Star", [material](GameObject& root) {
            GameObject* look = root.world().CreateGameObject("Look", &root.transform());
            // Only the look is raised and spun; the trigger stays centred on the root.
            look->transform().SetLocalPosition({0, 0.4f, 0});
            auto* renderer = look->AddComponent<engine::MeshRenderer>(star, material);
            renderer->SetCastBlobShadow(true);
            AddSpinning(*look, {0, 90, 0});
            AddTrigger(root, 0.8f);
          }};
}

engine::Prefab IslandPiece(float radius) {
  // The shape depends on the radius, so each call builds its own mesh instead of keeping a static
  // one. Copies made from one returned prefab share it.
  auto mesh = std::make_shared<Mesh>("Island");
  constexpr int kSides = 14;
  const float height = radius * 0.35f;
  // Top and slope are built apart, each with its own rim vertices, so the top keeps its upward
  // normals and a crisp edge.
  Builder top, side;
  const std::uint32_t centre = top.Add({0, height, 0}, Vector3::up());
  std::vector<Vector3> ring, base;
  for (int k = 0; k < kSides; ++k) {
    const float angle = 2 * engine::Mathf::PI * k / kSides;
    // Uneven shores look less like a stamp.
    const float wobble = 1 + 0.12f * std::sin(angle * 3) + 0.06f * std::cos(angle * 5);
    ring.push_back({std::cos(angle) * radius * wobble * 0.85f, height, std::sin(angle) * radius * wobble * 0.85f});
    base.push_back({std::cos(angle) * radius * wobble, -0.3f, std::sin(angle) * radius * wobble});
  }
  std::vector<std::uint32_t> rim;
  for (const Vector3& p : ring) rim.push_back(top.Add(p, Vector3::up()));
  for (int k = 0; k < kSides; ++k) top.Triangle(centre, rim[std::size_t(k)], rim[std::size_t((k + 1) % kSides)], Vector3::up());
  for (int k = 0; k < kSides; ++k) {
    const std::size_t next = std::size_t((k + 1) % kSides);
    Vector3 middle = (base[std::size_t(k)] + base[next]) * 0.5f;
    // The horizontal outward direction is used for shading and to pick the winding, although the
    // face itself leans inwards towards the top.
    side.Quad(base[std::size_t(k)], base[next], ring[next], ring[std::size_t(k)], Vector3{middle.x, 0, middle.z}.normalized());
  }
  top.AppendTo(*mesh);
  side.AppendTo(*mesh);
  auto land = Lit("#7CC36A", "IslandLand", 0.1f);
  return {"Island", [mesh, land](GameObject& root) {
            auto* renderer = root.AddComponent<engine::MeshRenderer>();
            renderer->SetSharedMesh(mesh);
            // The mesh has two submeshes, top and slope, so the one material is listed twice.
            renderer->SetSharedMaterials({land, land});
            AddSpinning(root, {0, 4, 0});  // islands drift slowly round on the water
          }};
}

}  // namespace discarena
