/*
 * Generates ready-made solids and flat shapes as meshes. Each generator fills a Builder with
 * vertices first and triangles second, mostly through the helpers that revolve a profile or lay
 * out a rectangular face, and Finish then moves the arrays into a Mesh. Winding is settled in one
 * place, Triangle, by comparing with the vertex normals, so generators may list corners in either
 * direction but must supply normals that point out of the surface. Ring skips Finish because it
 * needs two sub-meshes and blend shapes on top.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Collects geometry; Triangle() winds each triangle to face along its vertices' normals.
struct Builder {
  // Parallel arrays: entry i of each belongs to vertex i, and Add is what keeps their lengths
  // equal.
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> indices;

  std::uint32_t Add(Vector3 p, Vector3 n, Vector2 t) {
    positions.push_back(p);
    normals.push_back(n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up());
    uv.push_back(t);
    return std::uint32_t(positions.size() - 1);
  }
  // Reads positions and normals of its corners, so all three must have been added before the call.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3 cross = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The limit is on the squared length: a right triangle with legs of 0.0001 gives 1e-16 and is
    // dropped, one with legs of 0.001 gives 1e-12 and stays.
    if (cross.sqrMagnitude() < 1e-14f) return;  // degenerate (a pole of a lathe)
    const Vector3 facing = normals[a] + normals[b] + normals[c];
    if (Vector3::Dot(cross, facing) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  // Corners must follow the outline, since the split runs along a–c. Where two corners coincide,
  // one half is dropped and the other still closes the surface.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat triangle with its own vertices, facing away from `outside` (a point inside the solid).
  void FlatTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 inside) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() < 1e-14f) return;
    // The vector from the inside point to the triangle's centre shows which way is out; a normal
    // pointing against it is turned round, and Triangle then orders the corners to match.
    if (Vector3::Dot(n, (a + b + c) / 3.0f - inside) < 0) n = -n;
    Triangle(Add(a, n, {a.x, a.y}), Add(b, n, {b.x, b.y}), Add(c, n, {c.x, c.y}));
  }
  // Moves the arrays out, so it is the last call on a builder.
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetGeometry(std::move(positions), std::move(normals), std::move(uv), std::move(indices));
    return mesh;
  }
};

int Segments(int segments) { return std::clamp(segments, 3, 256); }

// Revolves a profile of (radius, height) points about y. Without `pointNormals` every profile
// edge gets its own flat normal (hard creases), taken as (−dy, dr) of the edge: traverse the
// profile from the top centre outwards and down for normals that face out.
void Lathe(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>* pointNormals, int segments) {
  segments = Segments(segments);
  // Adds segments + 1 vertices: the last repeats the first position with u = 1 instead of 0, so
  // the texture does not run backwards across the closing strip. With 4 segments, u is 0, 0.25,
  // 0.5, 0.75, 1.
  auto ringOf = [&](Vector2 point, Vector2 normal, float v) {
    const std::uint32_t first = std::uint32_t(b.positions.size());
    for (int s = 0; s <= segments; ++s) {
      const float angle = 2 * Mathf::PI * float(s) / float(segments);
      const float c = std::cos(angle), sn = std::sin(angle);
      b.Add({point.x * c, point.y, point.x * sn}, {normal.x * c, normal.y, normal.x * sn}, {float(s) / segments, v});
    }
    return first;
  };
  // Needs two rings of equal length. The repeated seam vertex makes s + 1 valid on the last step
  // without wrapping round.
  auto stitch = [&](std::uint32_t r0, std::uint32_t r1) {
    for (int s = 0; s < segments; ++s) b.Quad(r0 + s, r0 + s + 1, r1 + s + 1, r1 + s);
  };
  const size_t count = profile.size();
  for (size_t i = 0; i + 1 < count; ++i) {
    // v follows the point's place in the profile, not the distance along it: with 4 points the
    // edges meet at 1/3 and 2/3 whatever their lengths.
    const float v0 = float(i) / float(count - 1), v1 = float(i + 1) / float(count - 1);
    if (pointNormals) {
      stitch(ringOf(profile[i], (*pointNormals)[i], v0), ringOf(profile[i + 1], (*pointNormals)[i + 1], v1));
    } else {
      const Vector2 d = profile[i + 1] - profile[i];
      // For a cylinder's top edge, (0, h) to (r, h), d is (r, 0) and n is (0, 1), up. Down the
      // wall, d is (0, −2h) and n is (1, 0), outwards.
      const Vector2 n = Vector2(-d.y, d.x).normalized();
      stitch(ringOf(profile[i], n, v0), ringOf(profile[i + 1], n, v1));
    }
  }
}

// u and v reach from the centre to the edges, so they are half the face's sides; their directions
// decide how the texture lies, not which way the face points.
void BoxFace(Builder& b, Vector3 center, Vector3 u, Vector3 v, Vector3 normal) {
  const auto p0 = b.Add(center - u - v, normal, {0, 0});
  const auto p1 = b.Add(center + u - v, normal, {1, 0});
  const auto p2 = b.Add(center + u + v, normal, {1, 1});
  const auto p3 = b.Add(center - u + v, normal, {0, 1});
  b.Quad(p0, p1, p2, p3);
}

}  // namespace

std::shared_ptr<Mesh> Meshes::Box(Vector3 size) {
  Builder b;
  const Vector3 h = size * 0.5f;
  // Each face has its own four vertices, 24 in all, because corners shared between faces could not
  // hold three different normals.
  BoxFace(b, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, Vector3::right());
  BoxFace(b, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, Vector3::left());
  BoxFace(b, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, Vector3::up());
  BoxFace(b, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, Vector3::down());
  BoxFace(b, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, Vector3::forward());
  BoxFace(b, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, Vector3::back());
  return b.Finish("Box");
}

std::shared_ptr<Mesh> Meshes::RoundedBox(Vector3 size, float radius, int segments) {
  Builder b;
  const Vector3 h = size * 0.5f;
  // A radius above the smallest half size would turn the inner box inside out. Size (2, 1, 1) with
  // radius 0.8 is cut to 0.5, leaving an inner half size of (0.5, 0, 0).
  radius = Mathf::Clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  segments = std::clamp(segments, 1, 32);
  const Vector3 inner = h - Vector3::one() * radius;
  // Samples along one face axis: a rounded band at each end, one cell across the flat middle.
  auto samples = [&](float half) {
    std::vector<float> s;
    for (int i = 0; i <= segments; ++i) s.push_back(-half + radius * float(i) / segments);
    for (int i = 0; i <= segments; ++i) s.push_back(half - radius + radius * float(i) / segments);
    return s;
  };
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      const auto us = samples(h[ua]), vs = samples(h[va]);
      const std::uint32_t first = std::uint32_t(b.positions.size());
      for (size_t j = 0; j < vs.size(); ++j)
        for (size_t i = 0; i < us.size(); ++i) {
          float p[3];
          p[axis] = sign * h[axis];
          p[ua] = us[i];
          p[va] = vs[j];
          const Vector3 onBox{p[0], p[1], p[2]};
          // The nearest point of the inner box; the surface lies one radius from it towards the
          // box point. With half size 1 and radius 0.25, (1, 1, 0) gives core (0.75, 0.75, 0) and
          // ends near (0.927, 0.927, 0). Neighbouring faces compute the same point and normal
          // along a shared edge, so rounded edges shade smoothly.
          const Vector3 core = Vector3::Max(Vector3::Min(onBox, inner), -inner);
          Vector3 n = onBox - core;
          // With radius 0 the core is the box point itself and gives no direction, so the face's
          // own normal is used and the edges stay sharp.
          if (n.sqrMagnitude() < 1e-12f) {
            float unit[3] = {0, 0, 0};
            unit[axis] = float(sign);
            n = {unit[0], unit[1], unit[2]};
          }
          n = n.normalized();
          b.Add(core + n * radius, n, {float(i) / (us.size() - 1), float(j) / (vs.size() - 1)});
        }
      const std::uint32_t row = std::uint32_t(us.size());
      for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
        for (std::uint32_t i = 0; i + 1 < row; ++i) {
          // Vertices were added row by row along ua, so the neighbour in the va direction is one
          // row further on.
          const std::uint32_t a = first + j * row + i;
          b.Quad(a, a + 1, a + row + 1, a + row);
        }
    }
  return b.Finish("RoundedBox");
}

std::shared_ptr<Mesh> Meshes::Sphere(float radius, int segments, int rings) {
  Builder b;
  rings = std::clamp(rings, 2, 128);
  std::vector<Vector2> profile, normals;
  for (int r = 0; r <= rings; ++r) {
    // Runs from the top pole at 0 to the bottom pole at π, the order that sends profile points
    // outwards and down; the minimum of 2 rings keeps a point on the equator.
    const float theta = Mathf::PI * float(r) / rings;
    const Vector2 n{std::sin(theta), std::cos(theta)};
    profile.push_back(n * radius);
    normals.push_back(n);
  }
  Lathe(b, profile, &normals, segments);
  return b.Finish("Sphere");
}

std::shared_ptr<Mesh> Meshes::Capsule(float radius, float height, int segments, int rings) {
  Builder b;
  rings = std::clamp(rings, 1, 64);
  radius = std::max(radius, 0.001f);
  // The height includes both caps: height 2 with radius 0.5 leaves half = 0.5, and 2 × (0.5 + 0.5)
  // is 2 again. A height below the diameter gives a plain sphere.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<Vector2> profile, normals;
  for (int r = 0; r <= rings; ++r) {
    const float theta = 0.5f * Mathf::PI * float(r) / rings;
    const Vector2 n{std::sin(theta), std::cos(theta)};
    profile.push_back(n * radius + Vector2(0, half));
    normals.push_back(n);
  }
  // The angle of 90° is added a second time, now at −half; the edge between the two equal normals
  // is the straight wall.
  for (int r = 0; r <= rings; ++r) {
    const float theta = 0.5f * Mathf::PI + 0.5f * Mathf::PI * float(r) / rings;
    const Vector2 n{std::sin(theta), std::cos(theta)};
    profile.push_back(n * radius - Vector2(0, half));
    normals.push_back(n);
  }
  Lathe(b, profile, &normals, segments);
  return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Meshes::Cylinder(float radius, float height, int segments) {
  Builder b;
  const float h = height * 0.5f;
  Lathe(b, {{0, h}, {radius, h}, {radius, -h}, {0, -h}}, nullptr, segments);
  return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> Meshes::Disc(float radius, float thickness, float rimWidth, float rimHeight, int segments) {
  Builder b;
  const float h = thickness * 0.5f;
  // The rim can take up the whole radius but no more. Radius 1 and rimWidth 0.2 give inner 0.8 and
  // bevel 0.07, so the slope ends at 0.87 and the rim's flat top at 0.965.
  const float inner = std::max(radius - std::clamp(rimWidth, 0.0f, radius), 0.0f);
  const float bevel = (radius - inner) * 0.35f;
  Lathe(b,
        {{0, h}, {inner, h}, {inner + bevel, h + rimHeight}, {radius - bevel * 0.5f, h + rimHeight},
         {radius, h + rimHeight * 0.4f}, {radius, -h}, {0, -h}},
        nullptr, segments);
  return b.Finish("Disc");
}

std::shared_ptr<Mesh> Meshes::Star(int points, float outerRadius, float innerRadius, float thickness) {
  Builder b;
  points = std::clamp(points, 3, 64);
  const int rim = points * 2;
  const Vector3 front{0, 0, -thickness * 0.5f}, back{0, 0, thickness * 0.5f};
  auto rimPoint = [&](int i) {
    // Even steps are tips and odd ones notches: 5 points make 10 steps of 36°, starting at 90°.
    const float angle = 0.5f * Mathf::PI + 2 * Mathf::PI * float(i) / rim;  // first tip points up
    const float r = (i % 2 == 0) ? outerRadius : innerRadius;
    return Vector3{std::cos(angle) * r, std::sin(angle) * r, 0};
  };
  for (int i = 0; i < rim; ++i) {
    const Vector3 a = rimPoint(i), c = rimPoint((i + 1) % rim);
    // The outline lies at z = 0 and rises to one peak on each side, so the origin is inside the
    // solid and tells FlatTriangle which way is out. Five points give 20 triangles.
    b.FlatTriangle(front, a, c, Vector3::zero());
    b.FlatTriangle(back, a, c, Vector3::zero());
  }
  return b.Finish("Star");
}

std::shared_ptr<Mesh> Meshes::Plane(float width, float depth, int subdivisions) {
  Builder b;
  subdivisions = std::clamp(subdivisions, 1, 256);
  // One more vertex than cells in each direction, so a row is subdivisions + 1 long.
  const std::uint32_t row = std::uint32_t(subdivisions + 1);
  for (int j = 0; j <= subdivisions; ++j)
    for (int i = 0; i <= subdivisions; ++i) {
      const float u = float(i) / subdivisions, v = float(j) / subdivisions;
      b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::up(), {u, v});
    }
  for (std::uint32_t j = 0; j < std::uint32_t(subdivisions); ++j)
    for (std::uint32_t i = 0; i < std::uint32_t(subdivisions); ++i) {
      const std::uint32_t a = j * row + i;
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
  return b.Finish("Plane");
}

std::shared_ptr<Mesh> Meshes::Quad(float width, float height) {
  Builder b;
  // Faces −z, towards a viewer who looks along +z.
  BoxFace(b, Vector3::zero(), {width * 0.5f, 0, 0}, {0, height * 0.5f, 0}, Vector3::back());
  return b.Finish("Quad");
}

std::shared_ptr<Mesh> Meshes::Arrow(float length, float width) {
  Builder b;
  // Lies flat at y = 0 and points to +z. Length 2 and width 1 give a shaft 0.35 wide from z = −1
  // to 0.1 and a head from there to 1.
  const float head = length * 0.45f, shaft = width * 0.35f;
  const float tail = -length * 0.5f, neck = length * 0.5f - head, tip = length * 0.5f;
  auto at = [&](float x, float z) { return b.Add({x, 0, z}, Vector3::up(), {x / width + 0.5f, z / length + 0.5f}); };
  b.Quad(at(-shaft * 0.5f, tail), at(shaft * 0.5f, tail), at(shaft * 0.5f, neck), at(-shaft * 0.5f, neck));
  b.Triangle(at(-width * 0.5f, neck), at(width * 0.5f, neck), at(0, tip));
  return b.Finish("Arrow");
}

std::shared_ptr<Mesh> Meshes::Ring(float innerRadius, float outerRadius, float height, float stretchX, float stretchZ,
                                   int segments, bool withFloor) {
  segments = Segments(segments / 4 * 4);  // a multiple of 4 puts vertices on both axes
  outerRadius = std::max(outerRadius, innerRadius + 0.001f);
  Builder border;
  // The profile is a closed loop: up the inner wall, across the top, down the outside and back
  // underneath. This direction turns the inner wall's normals towards the hole.
  Lathe(border, {{innerRadius, 0}, {innerRadius, height}, {outerRadius, height}, {outerRadius, 0}, {innerRadius, 0}},
        nullptr, segments);
  auto mesh = std::make_shared<Mesh>("Ring");
  mesh->AppendSubMesh(border.positions, border.normals, border.uv, border.indices);
  if (withFloor) {
    Builder floor;
    const std::uint32_t center = floor.Add(Vector3::zero(), Vector3::up(), {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      const float angle = 2 * Mathf::PI * float(s) / segments;
      const Vector3 p{std::cos(angle) * innerRadius, 0, std::sin(angle) * innerRadius};
      floor.Add(p, Vector3::up(), {p.x / (2 * innerRadius) + 0.5f, p.z / (2 * innerRadius) + 0.5f});
      // The centre is vertex 0 and rim step s is vertex s + 1, so each step from the second on
      // joins the two newest rim vertices to the centre.
      if (s > 0) floor.Triangle(center, center + std::uint32_t(s), center + std::uint32_t(s) + 1);
    }
    mesh->AppendSubMesh(floor.positions, floor.normals, floor.uv, floor.indices);
  }
  // Each half moves away from the middle; vertices on the axis itself stay, so the stretched
  // outline gets straight sides.
  auto side = [](float v) { return std::fabs(v) < 1e-4f ? 0.0f : (v > 0 ? 1.0f : -1.0f); };
  std::vector<Vector3> alongX, alongZ;
  for (const Vector3& v : mesh->vertices()) {
    // Half the stretch goes each way: stretchX = 2 moves the right side by 1 and the left by −1,
    // widening the ring by 2 at full weight.
    alongX.push_back({side(v.x) * stretchX * 0.5f, 0, 0});
    alongZ.push_back({0, 0, side(v.z) * stretchZ * 0.5f});
  }
  // Comes after both sub-meshes, because AddBlendShape wants one delta for every vertex and the
  // floor has to stretch with the border.
  mesh->AddBlendShape("StretchX", std::move(alongX));
  mesh->AddBlendShape("StretchZ", std::move(alongZ));
  return mesh;
}

}  // namespace engine
