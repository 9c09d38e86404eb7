#pragma once
// Builds the world's navigation mesh on demand from the scene's static geometry.
//
// Build input: every active, enabled NavMeshSource in the world (CollectObjects::All, the
// default) or under this surface's object (CollectObjects::Children), on a layer in
// layerMask, as it stands when BuildNavMesh() is called; plus the world-space sources added
// with AddSource(). Colliders are not read: the game puts a NavMeshSource beside each collider
// that should shape the mesh. Floors give walkable ground; obstacles and steep faces are cut
// out, widened by the agent radius; places lower than the agent height are dropped.
//
// The built mesh becomes the world's mesh while this surface is enabled (the latest build of
// any surface wins). Rebuilding while agents walk puts each one at its nearest point on the new
// mesh and plans its path again.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_types.h"

namespace engine {

enum class CollectObjects { All, Children };

class NavMeshSurface : public Component {
 public:
  // Agent size, voxel sizes and partition used by the next build.
  const NavMeshBuildSettings& settings() const { return settings_; }
  void SetSettings(const NavMeshBuildSettings& settings) { settings_ = settings; }
  NavMeshBuildSettings& editableSettings() { return settings_; }
  CollectObjects collectObjects() const { return collect_; }
  void SetCollectObjects(CollectObjects collect) { collect_ = collect; }
  // Sources on objects whose layer is outside the mask are left out (default: every layer).
  LayerMask layerMask() const { return layerMask_; }
  void SetLayerMask(LayerMask mask) { layerMask_ = mask; }

  // World-space geometry added to every build beside the scene's sources.
  void AddSource(NavMeshBuildSource source) { extraSources_.push_back(std::move(source)); }
  void ClearSources() { extraSources_.clear(); }
  // Everything the next build would rasterise, in world space.
  std::vector<NavMeshBuildSource> CollectSources() const;

  // Builds the mesh in full and hands it to the world. On failure (nothing walkable, settings
  // out of range, scene too large) logs a warning naming the reason, removes this surface's
  // old mesh and returns false.
  bool BuildNavMesh();
  // Takes this surface's mesh out of the world and drops it.
  void RemoveData();
  const NavMeshData* navMeshData() const { return data_.get(); }
  int polygonCount() const { return data_ ? data_->polygonCount() : 0; }
  const NavMeshBuildReport& lastBuild() const { return report_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  NavMeshBuildSettings settings_;
  CollectObjects collect_ = CollectObjects::All;
  LayerMask layerMask_ = LayerMask::Everything();
  std::vector<NavMeshBuildSource> extraSources_;
  std::shared_ptr<const NavMeshData> data_;
  NavMeshBuildReport report_;
};

}  // namespace engine
