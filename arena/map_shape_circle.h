#pragma once
// The circular arena: an inner circle (the play area) and an outer circle, with decoration pools
// scattered in the ring between them, around the world origin and at least 10 units from the
// inner circle. The renderers of the "Island" pool are kept for the material sets.

#include <vector>

#include "arena/game_object_spawner.h"
#include "arena/shape_circle.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace discarena {

class MapShapeCircle : public engine::Component {
 public:
  bool initOnStart = false;                    // run Init when the component is created
  float radiusInSide = 30;                     // inner radius, 1 to 200
  engine::Ref<ShapeCircle> circleInSide;
  float radiusOuSide = 50;                     // outer radius, 1 to 250
  engine::Ref<ShapeCircle> circleInOuSid;
  std::vector<GameObjectGroupSpawner> gameObjectToSpawners;  // ring decoration pools (owned here)
  std::vector<engine::Ref<engine::Renderer>> renderersLand;  // renderers of the "Island" pool

  // Scatters the decorations; nothing when the outer radius is smaller than the inner one.
  void Init();
  // Authoring hook: sets both circles' radii from radiusInSide and radiusOuSide.
  void OnValidate();

  void Awake() override;
};

}  // namespace discarena
