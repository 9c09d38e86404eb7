#pragma once
// A perspective camera looking along its transform's forward (+z). Screen points are pixels with
// the origin at the bottom-left; viewport points run 0..1 across the camera's rect; the z of
// both is the distance in world units in front of the camera.

#include "engine/core/component.h"
#include "engine/render/frame_packet.h"
#include "engine/render/ray.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  // The enabled camera tagged "MainCamera" (else the first enabled camera) of the current
  // world, or null.
  static Camera* main();

  // Vertical field of view in degrees, 1..179.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = Mathf::Clamp(degrees, 1.0f, 179.0f); }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance) { near_ = std::max(distance, 0.001f); }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float distance) { far_ = std::max(distance, near_ + 0.001f); }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  // Cameras draw in increasing depth.
  float depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // Part of the screen drawn into, 0..1 from the bottom-left (x, y, width, height).
  UiRect rect() const { return rect_; }
  void SetRect(UiRect rect);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(Vector3 position) const;
  Vector3 WorldToScreenPoint(Vector3 position) const;
  Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
  Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
  // The ray from the camera through a screen point (its z is ignored).
  Ray ScreenPointToRay(Vector3 screenPoint) const;
  Ray ViewportPointToRay(Vector3 viewportPoint) const;

  // The camera's view for a frame packet.
  CameraView View() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  Color background_{0.19f, 0.3f, 0.47f, 1};
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  float depth_ = 0;
  UiRect rect_{0, 0, 1, 1};
};

}  // namespace engine
