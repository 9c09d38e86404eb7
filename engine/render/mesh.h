#pragma once
// Triangle meshes: positions, normals, texture coordinates, sub-meshes (one per material slot)
// and blend shapes (per-vertex offsets mixed in by weight). Triangles wind so that the cross
// product (b − a) × (c − a) points out of the surface.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Bounds {
  Vector3 min, max;
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
  Vector3 extents() const { return size() * 0.5f; }
};

struct BlendShape {
  std::string name;
  std::vector<Vector3> deltaVertices;  // one per vertex, at full weight
  std::vector<Vector3> deltaNormals;   // one per vertex, may be empty
};

struct SubMesh {
  int indexStart = 0;
  int indexCount = 0;
};

class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string name) : Mesh() { name_ = std::move(name); }
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
  const std::vector<BlendShape>& blendShapes() const { return blendShapes_; }
  int vertexCount() const { return int(vertices_.size()); }
  int subMeshCount() const { return int(subMeshes_.size()); }
  int triangleCount() const { return int(indices_.size() / 3); }
  int blendShapeCount() const { return int(blendShapes_.size()); }
  // Index of the blend shape with that name, or -1.
  int GetBlendShapeIndex(std::string_view name) const;
  const Bounds& bounds() const { return bounds_; }

  // Replaces the geometry. Normals and uv are padded or cut to the vertex count; indices that
  // point past the vertices are dropped with their triangle. One sub-mesh covers everything.
  void SetGeometry(std::vector<Vector3> vertices, std::vector<Vector3> normals, std::vector<Vector2> uv,
                   std::vector<std::uint32_t> indices);
  // Appends geometry as a new sub-mesh (indices relative to the appended vertices).
  void AppendSubMesh(const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
                     const std::vector<Vector2>& uv, const std::vector<std::uint32_t>& indices);
  // Adds geometry to the last sub-mesh (indices relative to the appended vertices).
  void Append(const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
              const std::vector<Vector2>& uv, const std::vector<std::uint32_t>& indices);
  // Adds a blend shape; false when the delta count does not match the vertex count.
  bool AddBlendShape(std::string name, std::vector<Vector3> deltaVertices, std::vector<Vector3> deltaNormals = {});
  void ClearBlendShapes();
  // Moves the vertices keeping the triangles; false when the counts do not match.
  bool ReplaceVertices(std::vector<Vector3> vertices, std::vector<Vector3> normals);

  void RecalculateNormals();
  void RecalculateBounds();

  // Positions and normals with the blend shapes mixed in at `weights` (0..1 each, missing = 0).
  void Blend(const std::vector<float>& weights, std::vector<Vector3>& vertices, std::vector<Vector3>& normals) const;

  // Unique per mesh; a copy gets a new id. The version rises with every change.
  std::uint32_t id() const { return id_; }
  std::uint32_t version() const { return version_; }

 private:
  void Changed();

  std::string name_;
  std::vector<Vector3> vertices_, normals_;
  std::vector<Vector2> uv_;
  std::vector<std::uint32_t> indices_;
  std::vector<SubMesh> subMeshes_;
  std::vector<BlendShape> blendShapes_;
  Bounds bounds_;
  std::uint32_t id_;
  std::uint32_t version_ = 1;
};

}  // namespace engine
