// Recast build of a single-tile navigation mesh: gather triangles, rasterise, filter,
// partition, trace outlines, make polygons, hand them to Detour.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/nav/nav_mesh_data.h"

namespace engine {

namespace {

// Recast area ids: 0 is "null" (solid, not walkable); walkable navigation area a is a + 1.
unsigned char RecastArea(int area) { return (unsigned char)(area + 1); }

// A box that lies square to the grid: filled as whole columns, much faster than clipping
// its faces cell by cell (a 120 x 120 floor is 160,000 cells).
struct GridBox {
  Vector3 min, max;
  unsigned char topArea;
};

struct Geometry {
  std::vector<float> vertices;       // x, y, z per vertex
  std::vector<int> triangles;        // three vertex indices per triangle
  std::vector<unsigned char> areas;  // one Recast area per triangle
  std::vector<GridBox> boxes;
  // Floors come first, obstacles from these indices on (see Rasterise).
  size_t firstObstacleTriangle = 0, firstObstacleBox = 0;
  Vector3 min{}, max{};
  bool anyFloor = false;
};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int AddVertex(Geometry& geometry, Vector3 v) {
  geometry.vertices.insert(geometry.vertices.end(), {v.x, v.y, v.z});
  return int(geometry.vertices.size() / 3) - 1;
}

void AddTriangle(Geometry& geometry, int a, int b, int c, unsigned char area) {
  geometry.triangles.insert(geometry.triangles.end(), {a, b, c});
  geometry.areas.push_back(area);
}

// True when the box's edges run along the world axes (no turn, or quarter turns about y).
bool SquareToGrid(const Vector3 (&corners)[8]) {
  const float tolerance = 1e-4f;
  for (int axis = 0; axis < 3; ++axis) {
    Vector3 edge = corners[1 << axis] - corners[0];
    int components = (std::fabs(edge.x) > tolerance) + (std::fabs(edge.y) > tolerance) + (std::fabs(edge.z) > tolerance);
    if (components > 1) return false;
  }
  return true;
}

// Each face is two triangles; a face is floor when its outward normal is within the slope.
void AddBox(Geometry& geometry, const NavMeshBuildSource& source, float minUpward) {
  Vector3 half = source.size * 0.5f;
  Vector3 corners[8];
  for (int i = 0; i < 8; ++i) {
    Vector3 local{source.center.x + ((i & 1) ? half.x : -half.x), source.center.y + ((i & 2) ? half.y : -half.y),
                  source.center.z + ((i & 4) ? half.z : -half.z)};
    corners[i] = source.position + source.rotation * Vector3::Scale(local, source.scale);
    if (!Finite(corners[i])) return;
  }
  bool walkable = source.area != NavMeshAreas::NotWalkable;
  if (SquareToGrid(corners)) {
    GridBox box{corners[0], corners[0], RC_NULL_AREA};
    for (const Vector3& corner : corners) {
      box.min = Vector3::Min(box.min, corner);
      box.max = Vector3::Max(box.max, corner);
    }
    // The top of a square box is level, so it is floor at any slope limit.
    if (walkable) box.topArea = RecastArea(source.area);
    geometry.boxes.push_back(box);
    return;
  }
  Vector3 middle = source.position + source.rotation * Vector3::Scale(source.center, source.scale);
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& face : faces) {
    Vector3 a = corners[face[0]], b = corners[face[1]], c = corners[face[2]], d = corners[face[3]];
    Vector3 normal = Vector3::Cross(b - a, c - a);
    float length = normal.magnitude();
    unsigned char area = RC_NULL_AREA;
    if (walkable && length > 1e-12f) {
      normal = normal / length;
      if (Vector3::Dot(normal, (a + c) * 0.5f - middle) < 0) normal = -normal;
      if (normal.y >= minUpward) area = RecastArea(source.area);
    }
    int ia = AddVertex(geometry, a), ib = AddVertex(geometry, b), ic = AddVertex(geometry, c),
        id = AddVertex(geometry, d);
    AddTriangle(geometry, ia, ib, ic, area);
    AddTriangle(geometry, ia, ic, id, area);
  }
}

// Triangles count as floor in either winding when flat enough.
void AddMesh(Geometry& geometry, const NavMeshBuildSource& source, float minUpward) {
  int count = int(source.vertices.size());
  for (const Vector3& v : source.vertices)
    if (!Finite(v)) return;
  int base = int(geometry.vertices.size() / 3);
  for (const Vector3& v : source.vertices) AddVertex(geometry, v);
  bool walkableSource = source.area != NavMeshAreas::NotWalkable;
  for (size_t i = 0; i + 2 < source.indices.size(); i += 3) {
    int a = source.indices[i], b = source.indices[i + 1], c = source.indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    Vector3 normal = Vector3::Cross(source.vertices[size_t(b)] - source.vertices[size_t(a)],
                                    source.vertices[size_t(c)] - source.vertices[size_t(a)]);
    float length = normal.magnitude();
    bool floor = walkableSource && length > 1e-12f && std::fabs(normal.y / length) >= minUpward;
    AddTriangle(geometry, base + a, base + b, base + c, floor ? RecastArea(source.area) : RC_NULL_AREA);
  }
}

std::string CheckSettings(const NavMeshBuildSettings& s) {
  if (!(s.cellSize >= 0.05f)) return "cell size must be at least 0.05";
  if (!(s.cellHeight >= 0.01f)) return "cell height must be at least 0.01";
  if (!(s.agentRadius >= 0) || !(s.agentHeight > 0) || !(s.agentClimb >= 0)) return "agent radius, height or climb out of range";
  if (!(s.agentSlope >= 0 && s.agentSlope < 90)) return "agent slope must lie in [0, 90)";
  if (s.maxGridSide < 1) return "maximum grid side must be positive";
  return {};
}

Geometry Gather(const std::vector<NavMeshBuildSource>& sources, float slope) {
  Geometry geometry;
  float minUpward = std::cos(slope * Mathf::Deg2Rad);
  for (bool obstacles : {false, true}) {
    if (obstacles) {
      geometry.firstObstacleTriangle = geometry.areas.size();
      geometry.firstObstacleBox = geometry.boxes.size();
    }
    for (const auto& source : sources) {
      if (source.area < 0 || source.area >= NavMeshAreas::Count) continue;
      if ((source.area == NavMeshAreas::NotWalkable) != obstacles) continue;
      if (source.shape == NavMeshBuildSource::Shape::Box) AddBox(geometry, source, minUpward);
      else AddMesh(geometry, source, minUpward);
    }
  }
  bool first = true;
  auto extend = [&](Vector3 low, Vector3 high) {
    geometry.min = first ? low : Vector3::Min(geometry.min, low);
    geometry.max = first ? high : Vector3::Max(geometry.max, high);
    first = false;
  };
  if (!geometry.vertices.empty()) {
    float bmin[3], bmax[3];
    rcCalcBounds(geometry.vertices.data(), int(geometry.vertices.size() / 3), bmin, bmax);
    extend({bmin[0], bmin[1], bmin[2]}, {bmax[0], bmax[1], bmax[2]});
  }
  for (const GridBox& box : geometry.boxes) {
    extend(box.min, box.max);
    geometry.anyFloor |= box.topArea != RC_NULL_AREA;
  }
  for (unsigned char area : geometry.areas) geometry.anyFloor |= area != RC_NULL_AREA;
  return geometry;
}

rcConfig MakeConfig(const NavMeshBuildSettings& s, const Geometry& geometry) {
  rcConfig config;
  std::memset(&config, 0, sizeof(config));
  config.cs = s.cellSize;
  config.ch = s.cellHeight;
  config.walkableSlopeAngle = s.agentSlope;
  config.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / s.cellHeight)));
  config.walkableClimb = int(std::floor(s.agentClimb / s.cellHeight));
  config.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
  config.maxEdgeLen = int(s.maxEdgeLength / s.cellSize);
  config.maxSimplificationError = s.maxEdgeError / s.cellSize;
  config.minRegionArea = int(s.minRegionArea / (s.cellSize * s.cellSize));
  config.mergeRegionArea = int(s.mergeRegionArea / (s.cellSize * s.cellSize));
  config.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  config.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0 : s.detailSampleDistance;
  config.detailSampleMaxError = s.detailSampleMaxError;
  // One cell of margin so the outermost floor cells count as ledges and keep the clearance.
  config.bmin[0] = geometry.min.x - s.cellSize;
  // Heights on whole multiples of the cell height (floors at y = 0) land on span tops exactly.
  config.bmin[1] = std::floor(geometry.min.y / s.cellHeight) * s.cellHeight - s.cellHeight;
  config.bmin[2] = geometry.min.z - s.cellSize;
  config.bmax[0] = geometry.max.x + s.cellSize;
  config.bmax[1] = geometry.max.y + s.agentHeight;
  config.bmax[2] = geometry.max.z + s.cellSize;
  rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
  return config;
}

struct RecastStages {
  std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> solid{rcAllocHeightfield(), rcFreeHeightField};
  std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> compact{rcAllocCompactHeightfield(),
                                                                                 rcFreeCompactHeightfield};
  std::unique_ptr<rcContourSet, void (*)(rcContourSet*)> contours{rcAllocContourSet(), rcFreeContourSet};
  std::unique_ptr<rcPolyMesh, void (*)(rcPolyMesh*)> polygons{rcAllocPolyMesh(), rcFreePolyMesh};
  std::unique_ptr<rcPolyMeshDetail, void (*)(rcPolyMeshDetail*)> detail{rcAllocPolyMeshDetail(),
                                                                        rcFreePolyMeshDetail};
};

// Every cell the box touches gets one span from its bottom to its top, as the face
// rasteriser would give it.
bool FillBox(rcContext& context, const rcConfig& config, const GridBox& box, rcHeightfield& solid) {
  const float inverseCell = 1.0f / config.cs, inverseHeight = 1.0f / config.ch;
  int x0 = std::max(0, int(std::floor((box.min.x - config.bmin[0]) * inverseCell)));
  // A cell counts when it overlaps the box's inside; a face on a cell border stays out of
  // the next cell.
  int x1 = std::min(config.width - 1, int(std::ceil((box.max.x - config.bmin[0]) * inverseCell)) - 1);
  int z0 = std::max(0, int(std::floor((box.min.z - config.bmin[2]) * inverseCell)));
  int z1 = std::min(config.height - 1, int(std::ceil((box.max.z - config.bmin[2]) * inverseCell)) - 1);
  // The slack keeps rounding noise from lifting a top by a whole cell.
  const float slack = 1e-3f;
  int bottom = std::clamp(int(std::floor((box.min.y - config.bmin[1]) * inverseHeight + slack)), 0, RC_SPAN_MAX_HEIGHT);
  int top = std::clamp(int(std::ceil((box.max.y - config.bmin[1]) * inverseHeight - slack)), bottom + 1,
                       RC_SPAN_MAX_HEIGHT);
  x1 = std::max(x1, x0);  // a box thinner than a cell still fills one
  z1 = std::max(z1, z0);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x)
      if (!rcAddSpan(&context, solid, x, z, (unsigned short)bottom, (unsigned short)top, box.topArea,
                     config.walkableClimb))
        return false;
  return true;
}

// Voxelises the triangles and drops spans an agent cannot stand on.
std::string Rasterise(rcContext& context, const rcConfig& config, const Geometry& geometry, bool filterLedges,
                      RecastStages& stages) {
  rcHeightfield& solid = *stages.solid;
  if (!rcCreateHeightfield(&context, solid, config.width, config.height, config.bmin, config.bmax, config.cs,
                           config.ch))
    return "out of memory for the height field";
  // Where spans merge, the area of the one whose top stays is kept, and a floor's area wins over
  // a solid one with the same top. A floor laid after an obstacle in the same column would
  // take over the obstacle's top: floors go first, so obstacles cover them.
  auto triangles = [&](size_t first, size_t end) {
    if (first >= end) return true;
    return rcRasterizeTriangles(&context, geometry.vertices.data(), int(geometry.vertices.size() / 3),
                                geometry.triangles.data() + 3 * first, geometry.areas.data() + first,
                                int(end - first), solid, config.walkableClimb);
  };
  auto boxes = [&](size_t first, size_t end) {
    for (size_t i = first; i < end; ++i)
      if (!FillBox(context, config, geometry.boxes[i], solid)) return false;
    return true;
  };
  const size_t triangleCount = geometry.areas.size(), boxCount = geometry.boxes.size();
  for (bool obstacles : {false, true}) {
    const size_t t0 = obstacles ? geometry.firstObstacleTriangle : 0;
    const size_t t1 = obstacles ? triangleCount : geometry.firstObstacleTriangle;
    const size_t b0 = obstacles ? geometry.firstObstacleBox : 0;
    const size_t b1 = obstacles ? boxCount : geometry.firstObstacleBox;
    if (!triangles(t0, t1)) return "rasterisation failed";
    if (!boxes(b0, b1)) return "out of memory for spans";
  }
  rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, solid);
  if (filterLedges) rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, solid);
  rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, solid);
  return {};
}

std::string Partition(rcContext& context, const rcConfig& config, NavMeshPartition partition, RecastStages& stages) {
  rcCompactHeightfield& compact = *stages.compact;
  if (!rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *stages.solid, compact))
    return "compact height field failed";
  stages.solid.reset();
  if (!rcErodeWalkableArea(&context, config.walkableRadius, compact)) return "erosion failed";
  bool ok = false;
  switch (partition) {
    case NavMeshPartition::Watershed:
      ok = rcBuildDistanceField(&context, compact) &&
           rcBuildRegions(&context, compact, 0, config.minRegionArea, config.mergeRegionArea);
      break;
    case NavMeshPartition::Monotone:
      ok = rcBuildRegionsMonotone(&context, compact, 0, config.minRegionArea, config.mergeRegionArea);
      break;
  }
  return ok ? std::string() : "region partition failed";
}

std::string MakePolygons(rcContext& context, const rcConfig& config, RecastStages& stages) {
  if (!rcBuildContours(&context, *stages.compact, config.maxSimplificationError, config.maxEdgeLen,
                       *stages.contours))
    return "outline tracing failed";
  if (!rcBuildPolyMesh(&context, *stages.contours, config.maxVertsPerPoly, *stages.polygons))
    return "polygon mesh failed";
  // Without height sampling Detour triangulates the polygons itself, which is far cheaper.
  if (config.detailSampleDist > 0 &&
      !rcBuildPolyMeshDetail(&context, *stages.polygons, *stages.compact, config.detailSampleDist,
                             config.detailSampleMaxError, *stages.detail))
    return "detail mesh failed";
  if (stages.polygons->npolys == 0) return "nothing walkable remains";
  // Recast areas back to navigation areas; each area is one filter flag.
  rcPolyMesh& mesh = *stages.polygons;
  for (int i = 0; i < mesh.npolys; ++i) {
    int area = mesh.areas[i] == RC_NULL_AREA ? 0 : mesh.areas[i] - 1;
    if (area >= NavMeshAreas::Count) area = 0;
    mesh.areas[i] = (unsigned char)area;
    mesh.flags[i] = (unsigned short)(1u << area);
  }
  return {};
}

dtNavMesh* MakeDetourMesh(const NavMeshBuildSettings& s, RecastStages& stages, std::string& error) {
  const rcPolyMesh& mesh = *stages.polygons;
  const rcPolyMeshDetail& detail = *stages.detail;
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = mesh.verts;
  params.vertCount = mesh.nverts;
  params.polys = mesh.polys;
  params.polyAreas = mesh.areas;
  params.polyFlags = mesh.flags;
  params.polyCount = mesh.npolys;
  params.nvp = mesh.nvp;
  if (detail.nmeshes > 0) {
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
  }
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, mesh.bmin);
  rcVcopy(params.bmax, mesh.bmax);
  params.cs = mesh.cs;
  params.ch = mesh.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "Detour refused the polygon mesh";
    return nullptr;
  }
  dtNavMesh* navMesh = dtAllocNavMesh();
  if (!navMesh || dtStatusFailed(navMesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(navMesh);
    error = "Detour could not load the mesh";
    return nullptr;
  }
  return navMesh;
}

}  // namespace

std::shared_ptr<NavMeshData> BuildNavMeshData(const NavMeshBuildSettings& settings,
                                              const std::vector<NavMeshBuildSource>& sources,
                                              NavMeshBuildReport* report) {
  NavMeshBuildReport local;
  NavMeshBuildReport& out = report ? *report : local;
  out = {};
  out.error = CheckSettings(settings);
  if (!out.error.empty()) return nullptr;
  Geometry geometry = Gather(sources, settings.agentSlope);
  out.triangleCount = int(geometry.areas.size()) + 12 * int(geometry.boxes.size());
  if (!geometry.anyFloor) {
    out.error = "no walkable source";
    return nullptr;
  }
  rcConfig config = MakeConfig(settings, geometry);
  out.gridWidth = config.width;
  out.gridDepth = config.height;
  if ((config.bmax[1] - config.bmin[1]) / config.ch >= float(RC_SPAN_MAX_HEIGHT)) {
    out.error = "scene too tall for the cell height";
    return nullptr;
  }
  if (config.width > settings.maxGridSide || config.height > settings.maxGridSide) {
    std::ostringstream text;
    text << "scene too large: " << config.width << " x " << config.height << " cells, limit "
         << settings.maxGridSide;
    out.error = text.str();
    return nullptr;
  }
  rcContext context(false);
  RecastStages stages;
  if (out.error = Rasterise(context, config, geometry, settings.filterLedges, stages); !out.error.empty())
    return nullptr;
  if (out.error = Partition(context, config, settings.partition, stages); !out.error.empty()) return nullptr;
  if (out.error = MakePolygons(context, config, stages); !out.error.empty()) return nullptr;
  dtNavMesh* navMesh = MakeDetourMesh(settings, stages, out.error);
  if (!navMesh) return nullptr;
  out.polygonCount = stages.polygons->npolys;
  return std::make_shared<NavMeshData>(navMesh, settings, stages.polygons->npolys, stages.polygons->nverts,
                                       geometry.min, geometry.max);
}

}  // namespace engine
