/*
 * Registers lights with the world's RenderSystem while they are enabled, and supplies the fallback
 * key and ambient light.
 */
#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

LightData Light::DefaultKey() {
  LightData key;
  key.direction = (Quaternion::Euler(55, -35, 0) * Vector3::forward()).normalized();
  key.color = {1.0f, 0.94f, 0.84f, 1};
  key.intensity = 0.65f;
  return key;
}

AmbientData Light::DefaultAmbient() { return AmbientData{}; }

void Light::OnEnable() { RenderSystem::Of(world()).Add(this); }
void Light::OnDisable() {
  // The lookup may give null, in which case there is nothing to unregister from.
  if (auto* system = world().GetSystem<RenderSystem>()) system->Remove(this);
}

}  // namespace engine
