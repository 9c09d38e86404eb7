#pragma once
// GLSL ES 3.00 sources of the GLES3 backend.

namespace engine::gles {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kTrailVertex;
extern const char* const kTrailFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// Attribute slots shared by the mesh programs and the vertex arrays.
enum MeshAttribute {
  kPosition = 0, kNormal = 1, kUv = 2, kDelta0 = 3, kDelta1 = 4,
  kModel = 5,  // four columns: 5..8
  kColor = 9, kColor2 = 10, kParams = 11,
};

}  // namespace engine::gles
