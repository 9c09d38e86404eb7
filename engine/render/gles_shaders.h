#pragma once
// GLSL ES 3.00 sources of the GLES3 backend (the same text serves WebGL2).

#include <string>

namespace engine::gles {

extern const char* const kMeshVertex;
// Without its #version line: MeshFragment() puts that and the variant's switches in front.
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kTrailVertex;
extern const char* const kTrailFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// The mesh fragment shader's variants: textured or plain colour, lit or not, with the highlight
// or matte (only lit ones have a highlight).
enum MeshVariant { kMeshTextured = 1, kMeshLit = 2, kMeshGlossy = 4, kMeshVariants = 8 };
// Full source of one variant.
std::string MeshFragment(int variant);

// Attribute slots shared by the mesh programs and the vertex arrays.
enum MeshAttribute {
  kPosition = 0, kNormal = 1, kUv = 2, kDelta0 = 3, kDelta1 = 4,
  kModel = 5,  // four columns: 5..8
  kColor = 9, kColor2 = 10, kParams = 11,
};

}  // namespace engine::gles
