#pragma once
// Procedural meshes, centred on the origin unless said otherwise; sizes in world units,
// `segments` around the y axis (clamped to 3..256).

#include <memory>

#include "engine/render/mesh.h"

namespace engine {

namespace Meshes {
// A box of the given size with hard edges.
std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
// A box whose edges and corners are rounded with `radius` (at most half the smallest side).
std::shared_ptr<Mesh> RoundedBox(Vector3 size, float radius, int segments = 4);
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Upright along y: `height` from the bottom of the lower cap to the top of the upper one.
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 20, int rings = 8);
// Upright along y with flat caps.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
// A flat disc lying on x/z with a raised rim around its top face.
std::shared_ptr<Mesh> Disc(float radius = 0.5f, float thickness = 0.08f, float rimWidth = 0.1f, float rimHeight = 0.05f,
                           int segments = 32);
// A fat star facing ±z (lying in x/y) with `points` tips, puffed to `thickness` at its centre.
std::shared_ptr<Mesh> Star(int points = 5, float outerRadius = 0.5f, float innerRadius = 0.25f, float thickness = 0.25f);
// A flat plane on x/z facing up, `subdivisions` cells per side (1..256), uv 0..1 across.
std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 1);
// A unit quad in x/y facing −z (towards a camera looking along +z), uv 0..1.
std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
// A flat arrow on x/z pointing along +z, `length` long (for direction markers).
std::shared_ptr<Mesh> Arrow(float length = 1, float width = 0.6f);
// An arena border: a raised ring (sub-mesh 0) around a floor (sub-mesh 1) at y = 0. Blend
// shape 0 ("StretchX") moves the two halves apart along x by `stretchX` in all, blend shape 1
// ("StretchZ") along z by `stretchZ`, turning the circle into a rounded rectangle.
std::shared_ptr<Mesh> Ring(float innerRadius = 5, float outerRadius = 6, float height = 0.5f, float stretchX = 10,
                           float stretchZ = 10, int segments = 64, bool withFloor = true);
}  // namespace Meshes

}  // namespace engine
