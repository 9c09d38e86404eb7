/*
 * Exercises a polygon shape whose outline is an ordered list of vertex nodes. Vertices are added
 * through CreatNode or put straight into listNode; the point test reads their current positions,
 * while the bounds stay as last computed. The tests cover the even-odd rule, naming and selection,
 * and the ways a vertex can leave the list: Reset, destruction of its object, or destruction of an
 * outside object that leaves an empty entry. List order matters throughout, because it decides
 * which vertices are joined by an edge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/shape_polygon_node.h"
#include "engine/core/world.h"

using namespace discarena;
using engine::Vector3;

namespace {

struct XZ {
  float x, z;
};

class PolygonTest : public ::testing::Test {
 protected:
  PolygonTest() {
    object = world.CreateGameObject("polygon");
    polygon = object->AddComponent<ShapePolygonNode>();
    // The template supplies the Node itself; a later test swaps in templates that do not.
    polygon->nodePrefab = {"vertex", [](engine::GameObject& root) { root.AddComponent<Node>(); }};
  }
  // Appends to whatever the polygon already holds, so a test that builds repeatedly must Reset
  // first. OnValidate runs once at the end, when the outline is complete.
  void Build(const std::vector<XZ>& vertices) {
    for (XZ v : vertices) polygon->CreatNode({v.x, 0, v.z});
    polygon->OnValidate();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // A reference whose node was destroyed tests false, so it is shown as a placeholder instead of
    // being dereferenced.
    for (const auto& ref : polygon->listNode) names.push_back(ref ? ref->gameObject().name() : "<gone>");
    return names;
  }

  engine::World world;
  engine::GameObject* object = nullptr;
  ShapePolygonNode* polygon = nullptr;
};

struct PolygonCase {
  const char* label;
  std::vector<XZ> vertices;
  XZ point;
  bool inside;
};

TEST_F(PolygonTest, PointTestFollowsTheEvenOddRule) {
  const std::vector<XZ> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // A five-pointed star drawn in one stroke: its centre is covered twice.
  const std::vector<XZ> star = {{0, 3}, {1.76f, -2.43f}, {-2.85f, 0.93f}, {2.85f, 0.93f}, {-1.76f, -2.43f}};
  // A point counts as inside when a ray from it crosses the outline an odd number of times. The
  // star's centre is wound round twice and gives an even count, and two vertices describe the same
  // segment back and forth, so they enclose nothing.
  const PolygonCase cases[] = {
      {"square centre", square, {0.5f, 0.5f}, true},
      {"square right of", square, {1.5f, 0.5f}, false},
      {"square above", square, {0.5f, 1.5f}, false},
      {"square below", square, {0.5f, -0.5f}, false},
      {"square on vertical edge x", square, {0, 0.5f}, false},
      {"empty", {}, {0, 0}, false},
      {"one vertex", {{0, 0}}, {0, 0}, false},
      {"two vertices", {{0, 0}, {2, 2}}, {1, 1.5f}, false},
      {"star point", star, {0, 2}, true},
      {"star centre covered twice", star, {0, 0}, false},
      {"concave notch", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, {2, 3}, false},
      {"concave arm", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, {0.5f, 3}, true},
  };
  for (const auto& c : cases) {
    polygon->Reset();
    Build(c.vertices);
    // The vertices lie at height 0 and the point at 7, so each case also shows that height is
    // ignored.
    EXPECT_EQ(polygon->PointIsInShape({c.point.x, 7, c.point.z}), c.inside) << c.label;
  }
}

TEST_F(PolygonTest, BoundsComeFromTheVertices) {
  EXPECT_FLOAT_EQ(polygon->width(), 0);  // empty at creation
  EXPECT_FLOAT_EQ(polygon->minX(), 0);
  Build({{1, 2}, {-3, 5}, {4, -1}});
  EXPECT_FLOAT_EQ(polygon->minX(), -3);
  EXPECT_FLOAT_EQ(polygon->maxX(), 4);
  EXPECT_FLOAT_EQ(polygon->minZ(), -1);
  EXPECT_FLOAT_EQ(polygon->maxZ(), 5);
  // The extremes come from different vertices: 4 - (-3) = 7 wide and 5 - (-1) = 6 high.
  EXPECT_FLOAT_EQ(polygon->width(), 7);
  EXPECT_FLOAT_EQ(polygon->height(), 6);
}

TEST_F(PolygonTest, BoundsAreComputedWhenALevelBuildsThePolygon) {
  // The vertices are listed while the prefab is being built, and no OnValidate follows, so the
  // expected bounds must come from what instantiation itself runs.
  engine::Prefab level{"level", [](engine::GameObject& root) {
                         auto* shape = root.AddComponent<ShapePolygonNode>();
                         for (XZ v : std::vector<XZ>{{-2, 0}, {3, 0}, {0, 6}}) {
                           auto* vertex = engine::NewGameObject("v", &root.transform());
                           vertex->transform().SetPosition({v.x, 0, v.z});
                           shape->listNode.emplace_back(vertex->AddComponent<Node>());
                         }
                       }};
  auto* shape = engine::Instantiate(level)->GetComponent<ShapePolygonNode>();
  EXPECT_FLOAT_EQ(shape->width(), 5);
  EXPECT_FLOAT_EQ(shape->height(), 6);
}

TEST_F(PolygonTest, MovingAMarkerChangesThePointTestButNotTheBounds) {
  Build({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  polygon->listNode[2]->transform().SetPosition({5, 0, 5});
  // With the third vertex at (5, 5), the outline at z = 3 runs from x = 2.5 to x = 3.4, so x = 3
  // is inside although the cached maxX remains 1.
  EXPECT_TRUE(polygon->PointIsInShape({3, 0, 3}));
  EXPECT_FLOAT_EQ(polygon->maxX(), 1);
}

TEST_F(PolygonTest, AppendedVerticesAreNamedInOrderAndTheLastIsSelected) {
  Node* a = polygon->CreatNode({0, 0, 0});
  polygon->CreatNode({1, 0, 0});
  Node* c = polygon->CreatNode({1, 2, 1});
  EXPECT_EQ(Names(), (std::vector<std::string>{"node0", "node1", "node2"}));
  EXPECT_EQ(polygon->selectNode.get(), c);
  EXPECT_EQ(c->gameObject().parent(), object);
  EXPECT_EQ(c->transform().position(), (Vector3{1, 2, 1}));
  EXPECT_FLOAT_EQ(c->Y(), 2);

  // The number in a name follows creation, not position: the fourth vertex is node3 even though it
  // lands at index 1.
  Node* inserted = polygon->CreatNode({0.5f, 0, -1}, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"node0", "node3", "node1", "node2"}));
  EXPECT_EQ(polygon->selectNode.get(), c);  // insertion keeps the selection
  EXPECT_EQ(polygon->listNode[1].get(), inserted);
  EXPECT_EQ(polygon->listNode[0].get(), a);

  polygon->CreatNode({9, 0, 9}, 99);  // past the end: appended
  polygon->CreatNode({9, 0, 9}, -4);  // before the start: first
  // Out-of-range indices are clamped: 99 puts node4 at the end and -4 puts node5 at the front.
  EXPECT_EQ(Names(), (std::vector<std::string>{"node5", "node0", "node3", "node1", "node2", "node4"}));
}

TEST_F(PolygonTest, VertexWithoutTemplateOrNodeStillGetsAMarker) {
  // An empty prefab has nothing to build from, yet CreatNode must still return a node.
  polygon->nodePrefab = {};
  EXPECT_NE(polygon->CreatNode({1, 0, 1}), nullptr);
  // This template builds an object without a Node. The name node1 shows that the object is still
  // named like other vertices.
  polygon->nodePrefab = {"bare", [](engine::GameObject&) {}};
  Node* node = polygon->CreatNode({2, 0, 2});
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->gameObject().name(), "node1");
}

TEST_F(PolygonTest, ResetDestroysEveryVertexObject) {
  Build({{0, 0}, {1, 0}, {1, 1}});
  // These references do not keep the objects alive; they turn false on destruction, which lets the
  // test look at them after Reset.
  std::vector<engine::Ref<engine::GameObject>> objects;
  for (const auto& ref : polygon->listNode) objects.emplace_back(&ref->gameObject());
  polygon->Reset();
  EXPECT_TRUE(polygon->listNode.empty());
  EXPECT_FALSE(polygon->clearData);
  for (const auto& ref : objects) EXPECT_FALSE(ref);  // at once, not at the end of the frame
  EXPECT_EQ(object->transform().childCount(), 0);
}

TEST_F(PolygonTest, ResetSparesThePolygonWhenAVertexSitsOnItsObject) {
  Build({{0, 0}, {1, 0}});
  // Here the vertex object is the polygon's own object. Destroying it as Reset does for other
  // vertices would take the polygon with it, so just the Node component may go.
  polygon->listNode.emplace_back(object->AddComponent<Node>());
  polygon->Reset();
  EXPECT_TRUE(polygon->listNode.empty());
  EXPECT_EQ(object->GetComponent<Node>(), nullptr);
  EXPECT_EQ(object->GetComponent<ShapePolygonNode>(), polygon);
}

TEST_F(PolygonTest, DestroyingOneVertexRemovesExactlyThatVertex) {
  Build({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // The vertex leaves the list within this call, so the later index 2 refers to node3 and not
  // node2.
  engine::DestroyImmediate(&polygon->listNode[1]->gameObject());
  EXPECT_EQ(Names(), (std::vector<std::string>{"node0", "node2", "node3"}));

  engine::Destroy(&polygon->listNode[2]->gameObject());  // deferred: leaves at the end of the frame
  EXPECT_EQ(polygon->listNode.size(), 3u);
  world.Step(0.02f);
  EXPECT_EQ(Names(), (std::vector<std::string>{"node0", "node2"}));
}

TEST_F(PolygonTest, RemovingAnUnlistedNodeChangesNothing) {
  Build({{0, 0}, {1, 0}, {1, 1}});
  auto* stranger = world.CreateGameObject("stranger")->AddComponent<Node>();
  // Neither a node that is not listed nor null may remove an entry.
  polygon->RemoveNode(stranger);
  polygon->RemoveNode(nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"node0", "node1", "node2"}));
}

TEST_F(PolygonTest, AVertexDestroyedOutsideThePolygonIsSkipped) {
  Build({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  // A listed marker that lives elsewhere cannot unlist itself; the polygon closes over the rest.
  auto* outsider = world.CreateGameObject("outsider");
  outsider->transform().SetPosition({1, 0, 10});
  polygon->listNode.insert(polygon->listNode.begin() + 3, engine::Ref<Node>(outsider->AddComponent<Node>()));
  // The outsider forms a spike between (2, 2) and (0, 2). At z = 5 the spike spans x from 0.375 to
  // 1.625, so x = 1 is inside.
  EXPECT_TRUE(polygon->PointIsInShape({1, 0, 5}));
  engine::DestroyImmediate(outsider);
  // The dead entry is still in the list but is passed over, so the edge runs straight from (2, 2)
  // to (0, 2) again.
  EXPECT_FALSE(polygon->PointIsInShape({1, 0, 5}));
  EXPECT_TRUE(polygon->PointIsInShape({1, 0, 1}));
  // Validation has to skip the dead entry as well, which brings maxZ back to 2.
  polygon->OnValidate();
  EXPECT_FLOAT_EQ(polygon->maxZ(), 2);
}

}  // namespace
