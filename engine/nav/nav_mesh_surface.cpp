/*
 * Gathers geometry sources, builds a mesh from them and hands it to the world's NavSystem with
 * this surface as its owner. The surface keeps its own shared reference, so disabling takes the
 * mesh out of the system and enabling puts the same one back without a new build.
 */
#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"

namespace engine {

std::vector<NavMeshBuildSource> NavMeshSurface::CollectSources() const {
  std::vector<NavMeshSource*> found = collect_ == CollectObjects::All ? world().FindObjectsOfType<NavMeshSource>()
                                                                       : GetComponentsInChildren<NavMeshSource>();
  std::vector<NavMeshBuildSource> sources;
  sources.reserve(found.size() + extraSources_.size());
  for (NavMeshSource* source : found) {
    if (!source->enabled() || !layerMask_.Contains(source->gameObject().layer())) continue;
    sources.push_back(source->ToBuildSource());
  }
  sources.insert(sources.end(), extraSources_.begin(), extraSources_.end());
  return sources;
}

bool NavMeshSurface::BuildNavMesh() {
  std::shared_ptr<NavMeshData> built = BuildNavMeshData(settings_, CollectSources(), &report_);
  if (!built) {
    Log::Warning("NavMeshSurface '" + name() + "': no navigation mesh built: " + report_.error);
    RemoveData();
    return false;
  }
  data_ = std::move(built);
  // A build on a disabled surface only stores the mesh; OnEnable hands it over later.
  if (isActiveAndEnabled()) world().GetOrAddSystem<NavSystem>().SetNavMesh(data_, this);
  return true;
}

void NavMeshSurface::RemoveData() {
  // The system ignores this call when another surface has set its mesh since, so then only data_
  // is dropped.
  if (NavSystem* navigation = world().GetSystem<NavSystem>()) navigation->RemoveNavMesh(this);
  data_.reset();
}

void NavMeshSurface::OnEnable() {
  if (data_) world().GetOrAddSystem<NavSystem>().SetNavMesh(data_, this);
}

void NavMeshSurface::OnDisable() {
  if (NavSystem* navigation = world().GetSystem<NavSystem>()) navigation->RemoveNavMesh(this);
}

}  // namespace engine
