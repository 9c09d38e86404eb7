/*
 * Checks the circle and rectangle shapes: the bounds and radius that OnValidate works out, the
 * strict inside test, and the resize calls. The fixture builds each shape from marker nodes in a
 * fresh world, and the tests then compare the cached numbers with hand-computed ones. A shape
 * reads its markers when it is validated, so a test that sets or moves a marker must call
 * OnValidate before it expects new bounds. The expected values depend on that order, and several
 * tests assert the state on both sides of the call.
 */
#include <gtest/gtest.h>

#include "arena/shape_circle.h"
#include "arena/shape_rectangle.h"
#include "engine/core/world.h"

using namespace discarena;
using engine::Vector3;

namespace {

class ShapeTest : public ::testing::Test {
 protected:
  // The position is set after parenting, through the same world-space setter the tests read back,
  // so callers pass world coordinates even for child markers.
  Node* Marker(const char* name, Vector3 position, engine::Transform* parent = nullptr) {
    auto* object = world.CreateGameObject(name, parent);
    object->transform().SetPosition(position);
    return object->AddComponent<Node>();
  }
  // A circle centred on its own object at (2, 1, -3) with radius marker 4 units along +x.
  ShapeCircle* Circle() {
    auto* object = world.CreateGameObject("circle");
    object->transform().SetPosition({2, 1, -3});
    auto* circle = object->AddComponent<ShapeCircle>();
    circle->center = object->AddComponent<Node>();
    // The rim is a child of the circle object, so moving that object carries the rim along and
    // their distance stays 4.
    circle->rayon = Marker("rim", {6, 1, -3}, &object->transform());
    circle->OnValidate();
    return circle;
  }
  // Both arguments are world positions; the corner's distance from the centre on x and z gives the
  // half extents.
  ShapeRectangle* Rectangle(Vector3 centre, Vector3 corner) {
    auto* object = world.CreateGameObject("rectangle");
    object->transform().SetPosition(centre);
    Node* node = Marker("corner", corner, &object->transform());
    // As a level builds it: fields first, then Awake recomputes the cache.
    auto* rectangle = object->AddComponent<ShapeRectangle>();
    rectangle->node1 = node;
    // node1 is assigned after AddComponent, so this explicit call is what brings the corner into
    // the bounds.
    rectangle->OnValidate();
    return rectangle;
  }
  // Width and height are compared with differences of the expected edges, so a shape whose size
  // and edges disagree fails here.
  static void ExpectBounds(const Shape& shape, float minX, float maxX, float minZ, float maxZ) {
    EXPECT_FLOAT_EQ(shape.minX(), minX);
    EXPECT_FLOAT_EQ(shape.maxX(), maxX);
    EXPECT_FLOAT_EQ(shape.minZ(), minZ);
    EXPECT_FLOAT_EQ(shape.maxZ(), maxZ);
    EXPECT_FLOAT_EQ(shape.width(), maxX - minX);
    EXPECT_FLOAT_EQ(shape.height(), maxZ - minZ);
  }

  engine::World world;
};

struct PointCase {
  Vector3 point;
  bool inside;
};

TEST_F(ShapeTest, CircleValidationCachesRadiusAndBounds) {
  ShapeCircle* circle = Circle();
  EXPECT_FLOAT_EQ(circle->R(), 4);
  // Centre (2, -3) with radius 4 gives x from 2 - 4 = -2 to 6 and z from -3 - 4 = -7 to 1.
  ExpectBounds(*circle, -2, 6, -7, 1);
}

TEST_F(ShapeTest, CirclePointTestIsStrictAndCountsHeight) {
  ShapeCircle* circle = Circle();
  // The distance is measured in three dimensions. At x = 5 the offset is 3, so a height of 2.65
  // gives 9 + 7.0225 = 16.0225, just over 4 squared, while 2.6 gives 15.76 and stays inside.
  const PointCase cases[] = {
      {{2, 1, -3}, true},
      {{5.9f, 1, -3}, true},
      {{6, 1, -3}, false},         // exactly on the radius
      {{2, 1, 1}, false},
      {{2, 5, -3}, false},         // straight above at radius height
      {{5, 1 + 2.65f, -3}, false},  // horizontally inside, the height takes it beyond 4
      {{5, 1 + 2.6f, -3}, true},
      {{7, 1, -3}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(circle->PointIsInShape(c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
  }
}

TEST_F(ShapeTest, CircleValidationCreatesMissingMarkers) {
  auto* object = world.CreateGameObject("circle");
  object->transform().SetPosition({10, 0, 10});
  auto* circle = object->AddComponent<ShapeCircle>();
  EXPECT_FALSE(circle->PointIsInShape({10, 0, 10}));  // no centre yet: no answer, no crash
  circle->OnValidate();
  ASSERT_TRUE(circle->center);
  ASSERT_TRUE(circle->rayon);
  EXPECT_EQ(&circle->center->gameObject(), object);
  EXPECT_EQ(circle->rayon->gameObject().name(), "node rayon");
  EXPECT_EQ(circle->rayon->gameObject().parent(), object);
  // A created rim marker lands 5 units along +x from the centre: 10 - 5 would be the other side,
  // so x = 5 here shows that the marker is placed at local offset -5 on x.
  EXPECT_EQ(circle->rayon->transform().position(), (Vector3{5, 0, 10}));
  EXPECT_FLOAT_EQ(circle->R(), 5);
  ExpectBounds(*circle, 5, 15, 5, 15);
}

TEST_F(ShapeTest, SetRaduisMovesTheMarkerAndLeavesBoundsToValidation) {
  ShapeCircle* circle = Circle();
  circle->rayon->transform().SetPosition({2, 1, 0});  // direction +z, distance 3
  // The marker keeps its direction and is pushed out from the centre: z goes from -3 + 3 = 0 to -3
  // + 10 = 7.
  circle->SetRaduis(10);
  EXPECT_FLOAT_EQ(circle->R(), 10);
  Vector3 rim = circle->rayon->transform().position();
  EXPECT_NEAR(rim.x, 2, 1e-5);
  EXPECT_NEAR(rim.z, 7, 1e-5);
  ExpectBounds(*circle, -2, 6, -7, 1);  // unchanged until validated
  // The point is 9 units from the centre, outside the stale bounds but inside the new radius, so
  // the point test does not depend on the cached bounds.
  EXPECT_TRUE(circle->PointIsInShape({2, 1, 6}));
  circle->OnValidate();
  ExpectBounds(*circle, -8, 12, -13, 7);
}

TEST_F(ShapeTest, SetRaduisWithCoincidentMarkersKeepsTheRadius) {
  ShapeCircle* circle = Circle();
  circle->rayon->transform().SetPosition(circle->center->transform().position());
  circle->SetRaduis(3);
  circle->OnValidate();
  EXPECT_FLOAT_EQ(circle->R(), 3);
  // With no direction to keep, the marker goes along -x: 2 - 3 = -1.
  EXPECT_EQ(circle->rayon->transform().position(), (Vector3{-1, 1, -3}));
}

TEST_F(ShapeTest, CircleFollowsItsCentreButKeepsItsRadius) {
  ShapeCircle* circle = Circle();
  // The centre node sits on the circle object itself, so this moves the whole circle, rim
  // included.
  circle->center->transform().SetPosition({100, 1, 100});
  EXPECT_TRUE(circle->PointIsInShape({103, 1, 100}));
  EXPECT_FALSE(circle->PointIsInShape({2, 1, -3}));
  EXPECT_FLOAT_EQ(circle->R(), 4);
}

TEST_F(ShapeTest, RectangleBoundsAndStrictPointTest) {
  ShapeRectangle* rectangle = Rectangle({1, 0, 2}, {4, 7, 4});
  // The corner is 3 away on x and 2 on z, giving 1 ± 3 and 2 ± 2; its height of 7 plays no part.
  ExpectBounds(*rectangle, -2, 4, 0, 4);
  const PointCase cases[] = {
      {{1, 0, 2}, true},   {{3.9f, 50, 0.1f}, true},  // height ignored
      {{4, 0, 2}, false},  {{-2, 0, 2}, false},       {{1, 0, 0}, false}, {{1, 0, 4}, false},
      {{4, 0, 4}, false},  {{5, 0, 2}, false},        {{1, 0, -1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rectangle->PointIsInShape(c.point), c.inside) << c.point.x << "," << c.point.z;
  }
}

TEST_F(ShapeTest, RectangleCornerOnEitherSideGivesTheSameBounds) {
  // The four corners differ only in the signs of the offsets (±3, ±2), so the extents must come
  // from absolute distances.
  const Vector3 corners[] = {{4, 0, 4}, {-2, 0, 0}, {4, 0, 0}, {-2, 0, 4}};
  for (Vector3 corner : corners) {
    ShapeRectangle* rectangle = Rectangle({1, 0, 2}, corner);
    ExpectBounds(*rectangle, -2, 4, 0, 4);
  }
}

TEST_F(ShapeTest, RectangleIsAxisAlignedAtCreationAndResizes) {
  auto* object = world.CreateGameObject("rectangle");
  // The parent is turned by 30 degrees so that an inherited rotation would show in the forward
  // vector checked below.
  object->transform().SetEulerAngles({0, 30, 0});
  auto* corner = Marker("corner", {3, 0, 2}, &object->transform());
  engine::Prefab prefab{"arena", [corner](engine::GameObject& root) {
                          root.AddComponent<ShapeRectangle>()->node1 = corner;
                        }};
  auto* built = engine::Instantiate(prefab, &object->transform());
  auto* rectangle = built->GetComponent<ShapeRectangle>();
  Vector3 forward = built->transform().forward();
  EXPECT_NEAR(forward.x, 0, 1e-5);
  EXPECT_NEAR(forward.z, 1, 1e-5);
  ExpectBounds(*rectangle, -3, 3, -2, 2);

  // Resizing moves the corner to half the size, (5, 3), and refreshes the bounds without a
  // separate OnValidate.
  rectangle->SetWidthHeight(10, 6);
  Vector3 moved = corner->transform().position();
  EXPECT_NEAR(moved.x, 5, 1e-5);
  EXPECT_NEAR(moved.z, 3, 1e-5);
  ExpectBounds(*rectangle, -5, 5, -3, 3);
}

TEST_F(ShapeTest, RectangleWithoutCornerKeepsItsCacheAndStillResizes) {
  auto* object = world.CreateGameObject("rectangle");
  object->transform().SetPosition({2, 0, 2});
  auto* rectangle = object->AddComponent<ShapeRectangle>();
  ExpectBounds(*rectangle, 0, 0, 0, 0);
  EXPECT_FALSE(rectangle->PointIsInShape({2, 0, 2}));
  // Without a corner the size still applies around the object's own position: 2 ± 2 on x and 2 ± 1
  // on z.
  rectangle->SetWidthHeight(4, 2);
  ExpectBounds(*rectangle, 0, 4, 1, 3);
}

}  // namespace
