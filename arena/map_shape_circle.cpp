/*
 * Turns each enabled pool's quantity into random points in the ring between the two circles and
 * lets the pool's Init place objects there. Afterwards it gathers the renderers of the "Island"
 * pool, which MapShapeMaterials reads, so this Init has to run before a material set is applied if
 * new islands are to receive it.
 */
#include "arena/map_shape_circle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace discarena {

using engine::Vector3;

namespace {
constexpr float kPi = 3.1415927f;
constexpr double kMaxDecorations = 100000;
}  // namespace

void MapShapeCircle::Awake() {
  if (initOnStart) Init();
}

void MapShapeCircle::OnValidate() {
  if (!circleInSide) return;
  circleInSide->SetRaduis(radiusInSide);
  if (circleInOuSid) circleInOuSid->SetRaduis(radiusOuSide);
}

void MapShapeCircle::Init() {
  const float rIn = circleInSide ? circleInSide->R() : 0;
  const float rOut = circleInOuSid ? circleInOuSid->R() : 0;
  if (rOut < rIn) return;
  renderersLand.clear();
  for (GameObjectGroupSpawner& pool : gameObjectToSpawners) {
    if (!pool.enable) continue;
    double q = pool.Quantity;
    // Density counts over the ring's area: radii 30 and 50 give about 5026 square units, so a
    // Quantity of 0.1 asks for 502 objects.
    if (pool.useDensity) q = q * (double(rOut) * rOut - double(rIn) * rIn) * kPi;
    // Capped while still a double, so the cast to int cannot overflow.
    const int count = q > 0 ? int(std::min(std::trunc(q), kMaxDecorations)) : 0;
    std::vector<Vector3> points;
    points.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
      engine::Vector2 direction = engine::Random::insideUnitCircle().normalized();
      // The disc's centre has no direction; any direction serves.
      if (direction == engine::Vector2::zero()) direction = {1, 0};
      // A ring narrower than 10 would push the keep-away distance past the outer circle.
      const float span = rOut - rIn;
      // Radii 30 and 50 give a d of 10 to 20, so objects stand 40 to 50 from the origin.
      const float d = engine::Random::Range(std::min(10.0f, span), span);
      points.push_back({direction.x * (rIn + d), pool.offsetY, direction.y * (rIn + d)});
    }
    if (!pool.transformParent) {
      pool.transformParent = &world().CreateGameObject(pool.name + "_Spawner", &transform())->transform();
    }
    pool.Init(points);
    if (pool.name != "Island") continue;
    for (const engine::Ref<engine::GameObject>& object : pool.usedList()) {
      if (!object) continue;
      for (engine::Renderer* renderer : object->GetComponentsInChildren<engine::Renderer>(true))
        renderersLand.push_back(renderer);
    }
  }
}

}  // namespace discarena
