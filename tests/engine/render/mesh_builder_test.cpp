/*
 * Checks the shapes the mesh builders make and how Mesh treats bad input. One parameterised test
 * runs over a table of builders and holds each result to the same rules: unit normals, winding
 * that agrees with them, submeshes that add up to the index list, and bounds of the expected size.
 * Separate tests cover the ring's submeshes and blend shapes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/mesh_builder.h"

namespace engine {
namespace {

struct BuilderCase {
  const char* name;
  // A function and not a finished mesh, so that building happens inside the test and not while the
  // suite is being registered.
  std::function<std::shared_ptr<Mesh>()> build;
  Vector3 size;  // expected bounds size
};

class MeshBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(MeshBuilderTest, ClosedOutwardFacingGeometryOfTheRequestedSize) {
  const BuilderCase& c = GetParam();
  auto mesh = c.build();
  ASSERT_GT(mesh->vertexCount(), 0);
  ASSERT_GT(mesh->triangleCount(), 0);
  ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
  ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
  for (const Vector3& n : mesh->normals()) ASSERT_NEAR(n.magnitude(), 1.0f, 1e-4f);
  // Every triangle winds so that its geometric normal agrees with its vertices' normals.
  const auto& v = mesh->vertices();
  const auto& n = mesh->normals();
  const auto& idx = mesh->indices();
  for (size_t i = 0; i < idx.size(); i += 3) {
    ASSERT_LT(idx[i + 2], v.size());
    // The cross product is as long as twice the triangle's area, so a triangle collapsed to a line
    // gives 0 and fails the check below, just like one wound the wrong way.
    const Vector3 face = Vector3::Cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
    const Vector3 normals = n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]];
    ASSERT_GT(Vector3::Dot(face, normals), 0) << c.name << " triangle " << i / 3;
  }
  // A triangle left out of the submeshes would make this sum fall short of the index count.
  int covered = 0;
  for (const SubMesh& sub : mesh->subMeshes()) covered += sub.indexCount;
  EXPECT_EQ(covered, int(idx.size()));
  const Vector3 size = mesh->bounds().size();
  EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.name;
  EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.name;
  EXPECT_NEAR(size.z, c.size.z, 1e-3f) << c.name;
}

// Expected sizes follow from the arguments. The disc is 0.1 + 0.05 = 0.15 high. The five-pointed
// star of radius 0.5 is 2 * 0.5 * sin 72° = 0.9511 wide and 0.5 + 0.5 * cos 36° = 0.9045 high. The
// ring is 2 * 6 + 4 = 16 by 2 * 6 + 2 = 14.
INSTANTIATE_TEST_SUITE_P(
    Builders, MeshBuilderTest,
    ::testing::Values(
        BuilderCase{"box", [] { return Meshes::Box({2, 1, 3}); }, {2, 1, 3}},
        BuilderCase{"roundedBox", [] { return Meshes::RoundedBox({2, 1, 3}, 0.2f, 3); }, {2, 1, 3}},
        BuilderCase{"sphere", [] { return Meshes::Sphere(0.5f, 24, 16); }, {1, 1, 1}},
        BuilderCase{"capsule", [] { return Meshes::Capsule(0.5f, 2, 16, 6); }, {1, 2, 1}},
        BuilderCase{"cylinder", [] { return Meshes::Cylinder(0.5f, 1, 24); }, {1, 1, 1}},
        BuilderCase{"disc", [] { return Meshes::Disc(0.5f, 0.1f, 0.1f, 0.05f, 32); }, {1, 0.15f, 1}},
        BuilderCase{"star", [] { return Meshes::Star(5, 0.5f, 0.25f, 0.2f); }, {0.9511f, 0.9045f, 0.2f}},
        BuilderCase{"plane", [] { return Meshes::Plane(4, 2, 3); }, {4, 0, 2}},
        BuilderCase{"quad", [] { return Meshes::Quad(2, 1); }, {2, 1, 0}},
        BuilderCase{"arrow", [] { return Meshes::Arrow(1, 0.6f); }, {0.6f, 0, 1}},
        // Bounds cover the blend shapes at full weight: stretched by 4 along x and 2 along z.
        BuilderCase{"ring", [] { return Meshes::Ring(5, 6, 0.5f, 4, 2, 64, true); }, {16, 0.5f, 14}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuilder, RingHasBorderAndFloorSubMeshes) {
  auto ring = Meshes::Ring(5, 6, 0.5f, 4, 2, 64, true);
  EXPECT_EQ(ring->subMeshCount(), 2);
  EXPECT_EQ(Meshes::Ring(5, 6, 0.5f, 4, 2, 64, false)->subMeshCount(), 1);
  // These indices set the order of the weights given to Blend: x first, then z.
  EXPECT_EQ(ring->GetBlendShapeIndex("StretchX"), 0);
  EXPECT_EQ(ring->GetBlendShapeIndex("StretchZ"), 1);
  EXPECT_EQ(ring->GetBlendShapeIndex("missing"), -1);
}

// Stretching along x moves the two halves apart by the stretch and leaves z alone; the
// border keeps its width, so the outline becomes a rounded rectangle.
TEST(MeshBuilder, RingBlendShapesStretchAlongTheirAxis) {
  auto ring = Meshes::Ring(5, 6, 0.5f, 4, 2, 64, true);
  std::vector<Vector3> vertices, normals;
  // Starts from the first point, so the list must not be empty; starting from zero would wrongly
  // count the origin in.
  auto extent = [](const std::vector<Vector3>& points) {
    Vector3 lo = points[0], hi = points[0];
    for (const Vector3& p : points) lo = Vector3::Min(lo, p), hi = Vector3::Max(hi, p);
    return hi - lo;
  };
  ring->Blend({0, 0}, vertices, normals);
  EXPECT_NEAR(extent(vertices).x, 12, 1e-3f);
  EXPECT_NEAR(extent(vertices).z, 12, 1e-3f);
  ring->Blend({1, 0}, vertices, normals);
  EXPECT_NEAR(extent(vertices).x, 16, 1e-3f);
  EXPECT_NEAR(extent(vertices).z, 12, 1e-3f);
  // Weights scale each stretch on its own: 12 + 0.5 * 4 = 14 along x and 12 + 1 * 2 = 14 along z.
  ring->Blend({0.5f, 1}, vertices, normals);
  EXPECT_NEAR(extent(vertices).x, 14, 1e-3f);
  EXPECT_NEAR(extent(vertices).z, 14, 1e-3f);
  for (size_t i = 0; i < vertices.size(); ++i) EXPECT_EQ(vertices[i].y, ring->vertices()[i].y);
}

TEST(Mesh, GuardsBadInput) {
  Mesh mesh;
  // An index past the vertices drops its triangle; short normals are padded.
  mesh.SetGeometry({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}, {}, {0, 2, 1, 0, 1, 7});
  EXPECT_EQ(mesh.triangleCount(), 1);
  EXPECT_EQ(mesh.normals().size(), 3u);
  // One offset for three vertices is refused; the next call brings one per vertex and is taken.
  EXPECT_FALSE(mesh.AddBlendShape("short", {{0, 1, 0}}));
  EXPECT_TRUE(mesh.AddBlendShape("up", {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}));
  EXPECT_FALSE(mesh.ReplaceVertices({{0, 0, 0}}, {}));
  // Read after the geometry and the blend shape are in, so the rise below comes from
  // RecalculateNormals alone.
  const auto version = mesh.version();
  mesh.RecalculateNormals();
  EXPECT_GT(mesh.version(), version);
  // The kept triangle runs 0, 2, 1, and (0,0,1) x (1,0,0) = (0,1,0), so its normal points up.
  EXPECT_NEAR(mesh.normals()[0].y, 1, 1e-5f);
  // A copy is a separate mesh for GPU caches.
  Mesh copy(mesh);
  EXPECT_NE(copy.id(), mesh.id());
  EXPECT_EQ(copy.vertexCount(), mesh.vertexCount());
}

}  // namespace
}  // namespace engine
