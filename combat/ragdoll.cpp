/*
 * Sets up a knocked-out body in a single Start pass: it picks the visible mesh, binds it to the
 * rig, pushes the rigid bodies and recolours the mesh. The push does not depend on a mesh being
 * found.
 */
#include "combat/ragdoll.h"

#include "combat/arena_keeper.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace discarena {

void Ragdoll::Start() {
  engine::SkinnedMeshRenderer* body = nullptr;
  // Everything is hidden first, so an index out of range or an empty slot leaves no mesh showing.
  for (auto& mesh : skinnat) {
    if (mesh) mesh->gameObject().SetActive(false);
  }
  if (index >= 0 && index < int(skinnat.size())) body = skinnat[size_t(index)].get();
  if (body) {
    body->gameObject().SetActive(true);
    if (molshi) body->SetBones(molshi->bones());
  }
  // A frame of zero length (paused time) would make the force infinite; use the physics step.
  const float frame = engine::Time::deltaTime() > 0 ? engine::Time::deltaTime() : engine::Time::fixedDeltaTime();
  for (auto* rigidbody : GetComponentsInChildren<engine::Rigidbody>(true)) {
    // Force acts over a physics step, hence the division by time: a hit of 10 with a frame of 0.02
    // gives 250, which over a 0.02 second step changes a body of mass 1 by 5, half the hit.
    rigidbody->AddForce(velocityDirection / (2.0f * frame), engine::ForceMode::Force);
  }
  if (!GetComponent<ArenaKeeper>()) gameObject().AddComponent<ArenaKeeper>();
  if (body) {
    if (engine::Material* tint = body->material()) {
      tint->SetTexture("_BaseMap", nullptr);
      tint->SetColor("_BaseColor", ragdollColor);
    }
  }
}

}  // namespace discarena
