#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_system.h"
#include "tests/engine/nav/nav_scene.h"

using namespace engine;
using navtest::NavScene;

namespace {

// A 20 x 20 floor around the origin with a solid 4 x 4 block at (6, 6).
class NavMeshQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.AddFloor({0, 0, 0}, 20, 20);
    GameObject* block = scene.world.CreateGameObject("Block");
    block->transform().SetPosition({6, 0, 6});
    auto* source = block->AddComponent<NavMeshSource>();
    source->SetCenter({0, 1, 0});
    source->SetSize({4, 2, 4});
    source->SetObstacle();
    ASSERT_TRUE(scene.surface->BuildNavMesh()) << scene.surface->lastBuild().error;
  }
  NavScene scene;
};

struct SampleCase {
  const char* name;
  Vector3 query;
  float maxDistance;
  int areaMask;
  bool expectHit;
  Vector3 expected;   // where the hit should be (when expected)
  float tolerance;    // allowed offset of the hit, world units
};

TEST_F(NavMeshQueries, SamplePositionFindsTheNearestPointWithinTheRadius) {
  const float clearance = 0.5f;  // the agent radius kept from edges
  const SampleCase cases[] = {
      {"above the floor", {1, 0.6f, 2}, 1, NavMesh::AllAreas, true, {1, 0, 2}, 0.05f},
      {"on the floor, tiny radius", {-3, 0, -3}, 0.1f, NavMesh::AllAreas, true, {-3, 0, -3}, 0.05f},
      {"beside the floor edge", {10.5f, 0, 0}, 1.5f, NavMesh::AllAreas, true, {10 - clearance, 0, 0}, 0.3f},
      {"inside the block", {4.5f, 0, 6}, 1.5f, NavMesh::AllAreas, true, {4 - clearance, 0, 6}, 0.3f},
      {"far off the floor", {0, 0, 40}, 5, NavMesh::AllAreas, false, {}, 0},
      {"high above the floor", {0, 8, 0}, 5, NavMesh::AllAreas, false, {}, 0},
      {"corner beyond the sphere", {12, 0, 12}, 3, NavMesh::AllAreas, false, {}, 0},
      {"area not in the mask", {1, 0, 2}, 1, 1 << 3, false, {}, 0},
      {"zero radius", {1, 0, 2}, 0, NavMesh::AllAreas, false, {}, 0},
      {"negative radius", {1, 0, 2}, -1, NavMesh::AllAreas, false, {}, 0},
      {"not a number", {std::nanf(""), 0, 2}, 1, NavMesh::AllAreas, false, {}, 0},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshHit hit;
    bool found = NavMesh::SamplePosition(c.query, hit, c.maxDistance, c.areaMask);
    ASSERT_EQ(found, c.expectHit);
    EXPECT_EQ(hit.hit, c.expectHit);
    if (c.expectHit) {
      EXPECT_NEAR(hit.position.x, c.expected.x, c.tolerance);
      EXPECT_NEAR(hit.position.y, c.expected.y, 0.06f);
      EXPECT_NEAR(hit.position.z, c.expected.z, c.tolerance);
      EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.query), 1e-4f);
      EXPECT_LE(hit.distance, c.maxDistance);
      EXPECT_EQ(hit.mask, 1 << NavMeshAreas::Walkable);
    } else if (!std::isnan(c.query.x)) {
      EXPECT_EQ(hit.position, c.query);
      EXPECT_EQ(hit.distance, std::numeric_limits<float>::infinity());
    }
  }
}

// A wide search finds the same point, bit for bit, as a search just wide enough to reach it:
// on the floor, over it, beside its edges and the block, and up to the edge of reach.
TEST_F(NavMeshQueries, SamplePositionAgreesWhateverTheRadius) {
  int hits = 0;
  for (float x = -14; x <= 14; x += 0.7f)
    for (float z = -14; z <= 14; z += 1.3f)
      for (float y : {0.0f, 0.45f, 2.5f}) {
        const Vector3 query{x, y, z};
        NavMeshHit wide;
        if (!NavMesh::SamplePosition(query, wide, 5, NavMesh::AllAreas)) continue;
        ++hits;
        for (float reach : {wide.distance + 0.01f, wide.distance * 1.2f + 0.05f, 3.0f}) {
          if (reach > 5 || reach <= wide.distance) continue;
          NavMeshHit narrow;
          ASSERT_TRUE(NavMesh::SamplePosition(query, narrow, reach, NavMesh::AllAreas)) << query << " within " << reach;
          EXPECT_EQ(narrow.position, wide.position) << query << " within " << reach;
          EXPECT_EQ(narrow.distance, wide.distance) << query << " within " << reach;
        }
      }
  EXPECT_GT(hits, 500);
}

TEST_F(NavMeshQueries, CalculatePathGoesAroundTheBlock) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({6, 0, 2}, {6, 0, 9.5f}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);  // start, at least one corner of the block, end
  EXPECT_GT(path.length(), 7.5f);      // longer than the straight line through the block
  EXPECT_NEAR(navtest::FlatDistance(path.corners.back(), {6, 0, 9.5f}), 0, 0.05f);
  for (Vector3 corner : path.corners) {
    bool insideBlock = std::fabs(corner.x - 6) < 2 && std::fabs(corner.z - 6) < 2;
    EXPECT_FALSE(insideBlock) << corner;
  }
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 40}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshQueries, SurfaceReportsItsPolygons) {
  EXPECT_GT(scene.surface->polygonCount(), 0);
  EXPECT_EQ(NavMesh::polygonCount(), scene.surface->polygonCount());
  scene.surface->SetEnabled(false);  // a disabled surface takes its mesh out of the world
  EXPECT_EQ(NavMesh::polygonCount(), 0);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 2}, hit, 1, NavMesh::AllAreas));
  scene.surface->SetEnabled(true);
  EXPECT_TRUE(NavMesh::SamplePosition({1, 0, 2}, hit, 1, NavMesh::AllAreas));
}

TEST(NavMeshBuild, SourcesFollowTheirObjectsLayersAndCollectMode) {
  NavScene scene;
  GameObject* floor = scene.AddFloor({0, 0, 0}, 10, 10);
  GameObject* far = scene.AddFloor({0, 0, 0}, 10, 10);
  far->transform().SetPosition({50, -0.5f, 0});
  far->SetLayer(5);
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({50, 0, 0}, hit, 1, NavMesh::AllAreas));

  // Layer mask leaves the far floor out; an inactive floor counts for nothing.
  scene.surface->SetLayerMask(~LayerMask::Of(5));
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  EXPECT_FALSE(NavMesh::SamplePosition({50, 0, 0}, hit, 1, NavMesh::AllAreas));
  floor->SetActive(false);
  LogCapture log;
  EXPECT_FALSE(scene.surface->BuildNavMesh());
  EXPECT_TRUE(log.Contains("no walkable source"));
  EXPECT_EQ(NavMesh::polygonCount(), 0);  // the stale mesh is gone too

  // Children only: the floors are not under the surface, an added world-space box is used.
  floor->SetActive(true);
  scene.surface->SetCollectObjects(CollectObjects::Children);
  scene.surface->AddSource(NavMeshBuildSource::Box({-30, -0.5f, 0}, {6, 1, 6}));
  ASSERT_TRUE(scene.surface->BuildNavMesh());
  EXPECT_TRUE(NavMesh::SamplePosition({-30, 0, 0}, hit, 1, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, NavMesh::AllAreas));
}

TEST(NavMeshBuild, TurnedAndScaledBoxesAndTrianglesShapeTheMesh) {
  NavScene scene;
  // A floor made of two triangles (either winding), and a wall turned 45 degrees across it.
  scene.surface->AddSource(NavMeshBuildSource::Mesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                    {0, 1, 2, 0, 3, 2}));
  GameObject* wall = scene.world.CreateGameObject("Diagonal");
  wall->transform().SetRotation(Quaternion::Euler(0, 45, 0));
  wall->transform().SetLocalScale({2, 1, 1});
  auto* source = wall->AddComponent<NavMeshSource>();
  source->SetCenter({0, 1, 0});
  source->SetSize({4, 2, 0.5f});  // 8 units long after the scale, along the diagonal
  source->SetObstacle();
  ASSERT_TRUE(scene.surface->BuildNavMesh()) << scene.surface->lastBuild().error;
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({-5, 0, -5}, hit, 0.1f, NavMesh::AllAreas));
  // Points on the diagonal's line are cut out, points beside its ends are not.
  for (float t : {-3.0f, 0.0f, 2.5f}) {
    Vector3 onWall = Quaternion::Euler(0, 45, 0) * Vector3{t, 0, 0};
    EXPECT_FALSE(NavMesh::SamplePosition(onWall, hit, 0.3f, NavMesh::AllAreas)) << onWall;
  }
  Vector3 beyondEnd = Quaternion::Euler(0, 45, 0) * Vector3{6, 0, 0};
  EXPECT_TRUE(NavMesh::SamplePosition(beyondEnd, hit, 0.1f, NavMesh::AllAreas));
}

// Obstacles are cut out of the mesh whatever order the sources come in and however they are
// turned: a broad wall block's top, far above the floor, is never walkable.
TEST(NavMeshBuild, ObstacleTopsAreNeverFloor) {
  struct Case {
    const char* label;
    float yaw;
    bool floorAfterObstacle;
  };
  for (const Case c : {Case{"square, floor first", 0, false}, Case{"square, floor after", 0, true},
                       Case{"turned, floor first", 30, false}, Case{"turned, floor after", 30, true}}) {
    SCOPED_TRACE(c.label);
    NavScene scene;
    auto addBlock = [&] {
      GameObject* block = scene.world.CreateGameObject("Block");
      block->transform().SetPositionAndRotation({4, 0, 0}, Quaternion::Euler(0, c.yaw, 0));
      auto* source = block->AddComponent<NavMeshSource>();
      source->SetCenter({0, 0.9f, 0});
      source->SetSize({5, 1.8f, 5});
      source->SetObstacle();
    };
    if (!c.floorAfterObstacle) scene.AddFloor({0, 0, 0}, 24, 24);
    addBlock();
    if (c.floorAfterObstacle) scene.AddFloor({0, 0, 0}, 24, 24);
    ASSERT_TRUE(scene.surface->BuildNavMesh()) << scene.surface->lastBuild().error;
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({4, 1.8f, 0}, hit, 1.2f, NavMesh::AllAreas)) << "on the block at " << hit.position;
    EXPECT_TRUE(NavMesh::SamplePosition({-6, 0, 0}, hit, 0.1f, NavMesh::AllAreas));
  }
}

TEST(NavMeshBuild, RefusesBadSettingsAndOversizedScenes) {
  std::vector<NavMeshBuildSource> floor{NavMeshBuildSource::Box({0, -0.5f, 0}, {100, 1, 100})};
  NavMeshBuildReport report;
  NavMeshBuildSettings settings;
  settings.cellSize = 0;
  EXPECT_EQ(BuildNavMeshData(settings, floor, &report), nullptr);
  EXPECT_NE(report.error.find("cell size"), std::string::npos);
  settings = {};
  settings.cellHeight = 0.01f;  // 8,191 cells of height at most
  EXPECT_EQ(BuildNavMeshData(settings, {floor[0], NavMeshBuildSource::Box({0, 100, 0}, {1, 1, 1})}, &report),
            nullptr);
  EXPECT_NE(report.error.find("too tall"), std::string::npos);
  settings = {};
  settings.maxGridSide = 100;  // the floor needs 200 cells a side at 0.5 units
  EXPECT_EQ(BuildNavMeshData(settings, floor, &report), nullptr);
  EXPECT_NE(report.error.find("too large"), std::string::npos);
  // A floor narrower than the agent is eroded away completely.
  settings = {};
  EXPECT_EQ(BuildNavMeshData(settings, {NavMeshBuildSource::Box({0, -0.5f, 0}, {0.6f, 1, 50})}, &report), nullptr);
  EXPECT_FALSE(report.error.empty());
  EXPECT_NE(BuildNavMeshData(settings, floor, &report), nullptr);
  EXPECT_TRUE(report.error.empty());
}

}  // namespace
