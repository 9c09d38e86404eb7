#pragma once
// Internal to the combatants' prefabs: shared materials and the procedural meshes of the
// minion bodies, accessories and discs.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite_renderer.h"
#include "scenes/combat_prefabs.h"

namespace discarena::CombatPrefabs::Parts {

// Materials of one skin, shared by every minion, disc and arrow wearing it.
struct SkinMaterials {
  std::shared_ptr<engine::Material> body, accent;
};
const SkinMaterials& MaterialsOf(int skin);
const std::shared_ptr<engine::Material>& EyeWhite();
const std::shared_ptr<engine::Material>& EyeDark();

// Adds `part`, turned, scaled and moved, to `out` (as a new sub-mesh when asked).
void AppendPart(engine::Mesh& out, const engine::Mesh& part, engine::Vector3 offset,
                engine::Quaternion rotation = engine::Quaternion::identity(),
                engine::Vector3 scale = engine::Vector3::one(), bool newSubMesh = false);

// The body capsule and the head sphere of every skin and knock-out body, made once.
const std::shared_ptr<engine::Mesh>& BodyMesh();
const std::shared_ptr<engine::Mesh>& HeadMesh();
// The head-wear of an accessory, standing on the minion's ground point.
std::shared_ptr<engine::Mesh> AccessoryMesh(Accessory accessory);
// Body, head and accessory in one mesh (the ragdoll's per-skin body).
std::shared_ptr<engine::Mesh> WholeBodyMesh(Accessory accessory);
// The disc: rimmed body (sub-mesh 0) and centre cap (sub-mesh 1), lying on x/z.
const std::shared_ptr<engine::Mesh>& DiscMesh();
// The direction arrow drawn under a minion's feet, white on clear (tinted per skin).
const std::shared_ptr<engine::Sprite>& ArrowSprite();
// The ring on the ground around the player: white with a dark rim inside and out (tinted), one
// world unit across per 1 of scale.
const std::shared_ptr<engine::Sprite>& GroundRingSprite();

}  // namespace discarena::CombatPrefabs::Parts
