#pragma once
// The combatants' pieces, made in code: the minion body with its skins, animator, frisbee
// looks, catch point and ragdoll; the AI's extra parts; orbs; breakable-wall behaviour with its
// hit animation and break effect. Tuning values come from scenes/tuning.h.
//
// A minion prefab is built around its control component, which must be the first component
// of the root (so the minion's start step runs before its frisbee's):
//
//   engine::Prefab{"Ai", [](engine::GameObject& root) {
//     Ai* ai = root.AddComponent<Ai>();
//     CombatPrefabs::DressMinion(root, *ai);
//     CombatPrefabs::AiBody body = CombatPrefabs::DressAiBody(root);
//     ai->agent = body.agent;
//     ai->triggerCollider = body.sight;
//     ai->_particleStart = CombatPrefabs::AiStartEffect();
//   }};
//
// Scale: a minion stands about 1.6 units tall on y = 0, its hand and disc at 0.62.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"  // prefab.h names Component without declaring it
#include "engine/core/math.h"
#include "engine/core/prefab.h"

namespace engine {
class GameObject;
class Material;
class NavMeshAgent;
class SphereCollider;
}  // namespace engine

namespace discarena {

class Minion;
class WallTriger;

namespace CombatPrefabs {

// What a skin wears on its head, so skins differ in shape as well as in colour.
enum class Accessory { TopHat, Headband, Horns, Antenna, Mohawk, BunnyEars, Crown, Visor, Propeller, Halo };

struct SkinLook {
  std::string name;
  engine::Color body;    // the minion's and its disc's colour
  engine::Color accent;  // hands, accessory, the disc's centre: contrasting lightness
  Accessory accessory;
};

// The skins, ordered so that neighbours differ in lightness as well as hue.
const std::vector<SkinLook>& SkinLooks();
// The player's skin: bright yellow with a headband, a colour no other skin comes near; the game
// keeps it for the player and deals it to no AI minion.
inline constexpr int kPlayerSkin = 1;

// Heights of the body, in world units.
inline constexpr float kHandHeight = 0.62f;
inline constexpr float kBodyHeight = 1.6f;
inline constexpr float kDiscRadius = 0.45f;

// What marks the player out on a dressed minion: a ring on the ground around its feet and a
// direction arrow large enough to read from the play camera.
void DressPlayerLook(engine::GameObject& root, Minion& minion);

// Dresses `root` as a minion around `minion` (its first component): tag and layer "Player", a
// kinematic rigid body, the body capsule, the animator, one skin per SkinLook (each with its
// hand, arrow and avatar), the frisbee with one look per skin, the catch point, the ragdoll
// template and the tuning values.
void DressMinion(engine::GameObject& root, Minion& minion);

// The AI's navigation agent and its sight sphere (a trigger on the root; the AI sizes it).
struct AiBody {
  engine::NavMeshAgent* agent = nullptr;
  engine::SphereCollider* sight = nullptr;
};
AiBody DressAiBody(engine::GameObject& root);
// The puff where an AI pops up at the start of a level (removes itself).
engine::Prefab AiStartEffect();

// A minion without player or AI control (tools, tests, menus).
engine::Prefab PlainMinion();

// The knock-out body: torso with one body mesh per skin, jointed hands, tint.
engine::Prefab RagdollPrefab();

// A glowing, bobbing orb: tag "Orb", trigger sphere, Orb component.
engine::Prefab OrbPrefab();

// Gives a wall piece its breakable behaviour: WallTriger with `hits`, the hit animation (a
// shake that leaves cracks) and the break effect. Pass it as the wall piece's decoration.
void DecorateBreakableWall(engine::GameObject& wall, int hits);
// Bricks bursting from a broken wall (removes itself after it plays).
engine::Prefab BreakEffect();

// Animator parts, kept in their own source file (see combat/minion_animation.h).
void AddMinionAnimator(engine::GameObject& root, Minion& minion);
void AddSkinAvatar(engine::GameObject& skin);
void AddWallHitAnimation(engine::GameObject& wall, WallTriger& triger);
void AddBob(engine::GameObject& object, float height, float seconds);

}  // namespace CombatPrefabs
}  // namespace discarena
