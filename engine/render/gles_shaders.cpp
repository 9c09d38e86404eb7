/*
 * Holds the GLSL for meshes, blob shadows, particles, trails and UI, and assembles the mesh
 * fragment shader for a given variant. Shadows, particles and trails arrive as centres, corners or
 * line points, and their vertex shaders spread them into flat blobs, camera-facing quads or
 * ribbons. Attribute locations must match the vertex layouts that feed them, and uniform names
 * must match the strings MakeProgram looks up, where a mismatch gives -1 rather than an error.
 */
#include "engine/render/gles_shaders.h"

namespace engine::gles {

// The #version line has to come first, so it is put in front here along with the switches. All
// three are defined as 0 or 1 because the source tests their values with #if. Variant 3 gives
// TEXTURED 1, LIT 1, GLOSSY 0.
std::string MeshFragment(int variant) {
  std::string source = "#version 300 es\n";
  source += "#define TEXTURED " + std::to_string(variant & kMeshTextured ? 1 : 0) + "\n";
  source += "#define LIT " + std::to_string(variant & kMeshLit ? 1 : 0) + "\n";
  // Variant 5, textured and glossy but unlit, gets GLOSSY 0: the highlight code sits inside the
  // LIT block, so the switch alone would only declare unused inputs.
  source += "#define GLOSSY " + std::to_string(variant & kMeshLit && variant & kMeshGlossy ? 1 : 0) + "\n";
  return source + kMeshFragment;
}

// Blend offsets are added before the model matrix, weighted by aParams.z and w; x scales the
// highlight and y fades the lit colour towards the base colour. The sign in side matters for
// mirrored models: with scale (-1, 1, 1) the cofactors turn normal (0, 1, 0) into (0, -1, 0), and
// side, being -1, turns it back. Outputs a fragment variant does not declare are simply dropped.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aDelta0;
layout(location = 4) in vec3 aDelta1;
layout(location = 5) in mat4 aModel;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aColor2;
layout(location = 11) in vec4 aParams;
uniform mat4 uViewProjection;
uniform vec4 uTextureTransform;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vColor2;
flat out vec2 vSurface;
void main() {
  vec3 position = aPosition + aDelta0 * aParams.z + aDelta1 * aParams.w;
  vec4 world = aModel * vec4(position, 1.0);
  // Normals go by the inverse transpose of the model's 3 x 3 part: its cofactors over its
  // determinant. Only the determinant's sign matters once the normal is normalised.
  mat3 m = mat3(aModel);
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float side = dot(m[0], cofactors[0]) < 0.0 ? -1.0 : 1.0;
  vNormal = normalize(cofactors * aNormal) * side;
  vWorld = world.xyz;
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
  vColor = aColor;
  vColor2 = aColor2;
  vSurface = aParams.xy;
  gl_Position = uViewProjection * world;
}
)";

// Compiled in variants (see MeshVariant): what a surface does not use costs nothing per pixel,
// because a software rasterizer runs both sides of every branch.
//
// Every fragment shader here asks for highp, which GLES 3.0 and WebGL2 guarantee. World positions
// (the highlight's view vector, tens of units across an arena) lose too much in 16 bits, and a
// software rasterizer that honours mediump emulates it by rounding each value to 16 bits and
// back, which made these shaders more than twice as slow as in full precision.
const char* const kMeshFragment = R"(
precision highp float;
flat in vec4 vColor;
flat in vec4 vColor2;
flat in vec2 vSurface;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if LIT
in vec3 vNormal;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
#endif
#if GLOSSY
in vec3 vWorld;
uniform vec3 uCameraPosition;
#endif
out vec4 fragColor;
void main() {
#if TEXTURED
  vec4 base = vColor * texture(uTexture, vUv);
#else
  vec4 base = vColor;
#endif
  base.rgb = mix(base.rgb, vColor2.rgb, vColor2.a);
#if LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  // Wrapped diffuse keeps the unlit side soft instead of black.
  float diffuse = clamp((dot(n, -uLightDirection) + 0.3) / 1.3, 0.0, 1.0);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 color = base.rgb * (ambient + uLightColor * diffuse);
#if GLOSSY
  vec3 toEye = normalize(uCameraPosition - vWorld);
  vec3 halfway = normalize(toEye - uLightDirection);
  // The highlight's 40th power by squaring (x^32 * x^8): software rasterizers turn pow into
  // an exp2 and a log2 per pixel.
  float h2 = max(dot(n, halfway), 0.0);
  h2 *= h2;
  float h8 = h2 * h2;
  h8 *= h8;
  float h32 = h8 * h8;
  h32 *= h32;
  color += uLightColor * (h32 * h8) * vSurface.x;
#endif
  color = mix(color, base.rgb, vSurface.y);
  fragColor = vec4(color, base.a);
#else
  fragColor = base;
#endif
}
)";

// Lays the quad flat at height aBlob.y, with aBlob.w as its radius in x and z. A blob (4, 0, 2,
// 1.5) puts corner (1, -1) at (5.5, 0, 0.5).
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aBlob;
layout(location = 2) in float aOpacity;
uniform mat4 uViewProjection;
out vec2 vLocal;
flat out float vOpacity;
void main() {
  vLocal = aCorner;
  vOpacity = aOpacity;
  vec3 world = vec3(aBlob.x + aCorner.x * aBlob.w, aBlob.y, aBlob.z + aCorner.y * aBlob.w);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Opacity is full out to 0.35 of the radius, half at 0.675 and zero from 1 on, so a square's
// corners, at about 1.41, do not show. The fade is in alpha alone and needs blending.
const char* const kShadowFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
flat in float vOpacity;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  float a = vOpacity * (1.0 - smoothstep(0.35, 1.0, r));
  fragColor = vec4(0.08, 0.07, 0.16, a);
}
)";

// Turns the corner by aRotation, in radians, then spreads it along the camera's right and up axes
// so the quad faces the viewer. The factor 0.5 makes aCenterSize.w the full width for corners at
// -1 and 1. The uv comes from the unturned corner, so the picture rotates with the quad.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in float aRotation;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
flat out vec4 vColor;
void main() {
  float c = cos(aRotation), s = sin(aRotation);
  vec2 turned = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c) * aCenterSize.w * 0.5;
  vec3 world = aCenterSize.xyz + uCameraRight * turned.x + uCameraUp * turned.y;
  vUv = aCorner * 0.5 + 0.5;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// With the white fallback texture this gives the plain particle colour.
const char* const kParticleFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Widens a line into a ribbon by moving each point sideways, across both the tangent and the view
// direction; the sign of aSide picks the edge and its size the distance. Looking straight along
// the tangent makes the cross product vanish, and normalising zero is undefined, so the x axis
// stands in below 1e-4.
const char* const kTrailVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aTangent;
layout(location = 2) in float aSide;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec4 vColor;
void main() {
  vec3 toEye = normalize(uCameraPosition - aPosition);
  vec3 across = cross(aTangent, toEye);
  across = length(across) > 1e-4 ? normalize(across) : vec3(1.0, 0.0, 0.0);
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition + across * aSide, 1.0);
}
)";

const char* const kTrailFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// All vertices sit at z 0, so the shader carries no layering of its own.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
flat out float vTextured;
void main() {
  vUv = aUv;
  vColor = aColor;
  vTextured = aTextured;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// With vTextured at 0 the texel is replaced by white and the vertex colour remains; at 1 the two
// are multiplied. Plain and textured shapes can thus share a draw. The value is flat, so a
// triangle's vertices should agree on it.
const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
flat in float vTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * mix(vec4(1.0), texture(uTexture, vUv), vTextured); }
)";

}  // namespace engine::gles
