/*
 * Keeps a mesh's vertex arrays, triangle ranges, blend shapes and bounds in step with each other.
 * New geometry goes through Append, directly or by way of SetGeometry and AppendSubMesh; it
 * filters the input, extends the last sub-mesh and the blend shapes, then refreshes bounds and
 * version. Normals, uv and position deltas therefore keep one entry per vertex, and
 * RecalculateBounds and Blend index them without checks. Blend writes a deformed copy into the
 * caller's vectors and leaves the mesh as it is.
 */
#include "engine/render/mesh.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint32_t> g_nextMeshId{1};

void Fit(std::vector<Vector3>& values, size_t count, Vector3 fill) { values.resize(count, fill); }
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

// The copy draws its own id and starts again at version 1, since version_ is not in the list.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_), vertices_(other.vertices_), normals_(other.normals_), uv_(other.uv_),
      indices_(other.indices_), subMeshes_(other.subMeshes_), blendShapes_(other.blendShapes_),
      bounds_(other.bounds_), id_(g_nextMeshId++) {}

// Assignment keeps this mesh's id and raises its version, so a cache that compares both sees the
// new contents as a change.
Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  vertices_ = other.vertices_;
  normals_ = other.normals_;
  uv_ = other.uv_;
  indices_ = other.indices_;
  subMeshes_ = other.subMeshes_;
  blendShapes_ = other.blendShapes_;
  bounds_ = other.bounds_;
  Changed();
  return *this;
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
  for (size_t i = 0; i < blendShapes_.size(); ++i)
    if (blendShapes_[i].name == name) return int(i);
  return -1;
}

void Mesh::SetGeometry(std::vector<Vector3> vertices, std::vector<Vector3> normals, std::vector<Vector2> uv,
                       std::vector<std::uint32_t> indices) {
  // The arguments are held by value, so clearing cannot empty them even when they were copied from
  // this mesh.
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  indices_.clear();
  subMeshes_.clear();
  blendShapes_.clear();
  AppendSubMesh(vertices, normals, uv, indices);
}

void Mesh::AppendSubMesh(const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
                         const std::vector<Vector2>& uv, const std::vector<std::uint32_t>& indices) {
  // Starts where the indices end now. The count stays 0 until Append adds triangles, and a
  // sub-mesh that gets none still takes up its slot.
  subMeshes_.push_back({int(indices_.size()), 0});
  Append(vertices, normals, uv, indices);
}

void Mesh::Append(const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
                  const std::vector<Vector2>& uv, const std::vector<std::uint32_t>& indices) {
  if (subMeshes_.empty()) subMeshes_.push_back({int(indices_.size()), 0});
  // Incoming indices count from 0; with 4 vertices already stored, index 2 is saved as 6.
  const std::uint32_t base = std::uint32_t(vertices_.size());
  const size_t count = vertices.size();
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  std::vector<Vector3> n(normals.begin(), normals.begin() + std::min(normals.size(), count));
  Fit(n, count, Vector3::up());
  normals_.insert(normals_.end(), n.begin(), n.end());
  std::vector<Vector2> t(uv.begin(), uv.begin() + std::min(uv.size(), count));
  t.resize(count);
  uv_.insert(uv_.end(), t.begin(), t.end());
  // Existing shapes do not move the appended vertices. The zero padding has to come before
  // RecalculateBounds, which reads one delta per vertex.
  for (auto& shape : blendShapes_) {
    Fit(shape.deltaVertices, vertices_.size(), Vector3::zero());
    if (!shape.deltaNormals.empty()) Fit(shape.deltaNormals, vertices_.size(), Vector3::zero());
  }
  int added = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    // One bad index drops the whole triangle: with 3 new vertices, {0, 1, 3} is skipped. One or
    // two leftover indices at the end are ignored.
    if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
    for (int k = 0; k < 3; ++k) indices_.push_back(base + indices[i + size_t(k)]);
    added += 3;
  }
  subMeshes_.back().indexCount += added;
  RecalculateBounds();
  Changed();
}

bool Mesh::AddBlendShape(std::string name, std::vector<Vector3> deltaVertices, std::vector<Vector3> deltaNormals) {
  // Both checks run before anything is stored, so a refused shape leaves the mesh and its version
  // unchanged.
  if (deltaVertices.size() != vertices_.size()) return false;
  if (!deltaNormals.empty() && deltaNormals.size() != vertices_.size()) return false;
  blendShapes_.push_back({std::move(name), std::move(deltaVertices), std::move(deltaNormals)});
  RecalculateBounds();
  Changed();
  return true;
}

void Mesh::ClearBlendShapes() {
  blendShapes_.clear();
  Changed();
}

bool Mesh::ReplaceVertices(std::vector<Vector3> vertices, std::vector<Vector3> normals) {
  if (vertices.size() != vertices_.size() || normals.size() != normals_.size()) return false;
  vertices_ = std::move(vertices);
  normals_ = std::move(normals);
  RecalculateBounds();
  Changed();
  return true;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> sum(vertices_.size(), Vector3::zero());
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const auto a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    // The cross product is as long as twice the triangle's area, so larger triangles pull a shared
    // normal harder. A vertex in no triangle keeps a zero sum and ends up pointing up.
    const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    sum[a] += n;
    sum[b] += n;
    sum[c] += n;
  }
  for (size_t i = 0; i < sum.size(); ++i) normals_[i] = sum[i].sqrMagnitude() > 0 ? sum[i].normalized() : Vector3::up();
  Changed();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Bounds b{vertices_[0], vertices_[0]};
  for (const Vector3& v : vertices_) {
    b.min = Vector3::Min(b.min, v);
    b.max = Vector3::Max(b.max, v);
  }
  // Blend shapes can push vertices out; the bounds cover every shape at full weight.
  for (const auto& shape : blendShapes_)
    for (size_t i = 0; i < vertices_.size(); ++i) {
      b.min = Vector3::Min(b.min, vertices_[i] + shape.deltaVertices[i]);
      b.max = Vector3::Max(b.max, vertices_[i] + shape.deltaVertices[i]);
    }
  bounds_ = b;
}

void Mesh::Blend(const std::vector<float>& weights, std::vector<Vector3>& vertices, std::vector<Vector3>& normals) const {
  vertices = vertices_;
  normals = normals_;
  bool normalsMoved = false;
  for (size_t s = 0; s < blendShapes_.size() && s < weights.size(); ++s) {
    const float w = weights[s];
    if (w == 0) continue;
    const BlendShape& shape = blendShapes_[s];
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] += shape.deltaVertices[i] * w;
    if (!shape.deltaNormals.empty()) {
      normalsMoved = true;
      for (size_t i = 0; i < normals.size(); ++i) normals[i] += shape.deltaNormals[i] * w;
    }
  }
  // Adding deltas changes a normal's length, so unit length is restored here; if no shape with
  // normal deltas took part, the stored normals pass through untouched.
  if (normalsMoved)
    for (Vector3& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
}

void Mesh::Changed() { ++version_; }

}  // namespace engine
