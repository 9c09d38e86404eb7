/*
 * Turns a camera's transform, lens settings and normalised rect into matrices, and converts points
 * between world, viewport and screen space. The viewport conversions do the matrix work; the
 * screen ones only shift and scale by the rect's pixels and hand over to them. Enabling a camera
 * adds it to its world's RenderSystem, whose list main() searches.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine {

Camera* Camera::main() {
  World* world = World::Current();
  if (!world) return nullptr;
  auto* system = world->GetSystem<RenderSystem>();
  if (!system) return nullptr;
  Camera* first = nullptr;
  for (Camera* camera : system->cameras()) {
    if (!camera->isActiveAndEnabled()) continue;
    if (camera->CompareTag("MainCamera")) return camera;
    // Kept only as the fallback: the loop goes on, since a tagged camera may come later in the
    // list.
    if (!first) first = camera;
  }
  return first;
}

void Camera::SetRect(UiRect rect) {
  rect.x = Mathf::Clamp01(rect.x);
  rect.y = Mathf::Clamp01(rect.y);
  // Needs x and y already clamped, so the rect ends within the screen: x 0.75 with width 0.5
  // leaves width 0.25.
  rect.width = Mathf::Clamp(rect.width, 0.0f, 1.0f - rect.x);
  rect.height = Mathf::Clamp(rect.height, 0.0f, 1.0f - rect.y);
  rect_ = rect;
}

// At least one pixel even for an empty rect, because aspect() and the screen-to-viewport
// conversions divide by these sizes.
int Camera::pixelWidth() const { return std::max(1, int(std::lround(rect_.width * Screen::width()))); }
int Camera::pixelHeight() const { return std::max(1, int(std::lround(rect_.height * Screen::height()))); }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

Matrix4 Camera::worldToCameraMatrix() const { return Matrix4::View(transform().position(), transform().rotation()); }
Matrix4 Camera::projectionMatrix() const { return Matrix4::Perspective(fieldOfView_, aspect(), near_, far_); }

Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
  const Matrix4 view = worldToCameraMatrix();
  const Vector3 eye = view.MultiplyPoint3x4(position);
  const Vector3 ndc = projectionMatrix().MultiplyPoint(eye);
  // Behind the camera the divide flips x and y; the sign of z still tells which side it is on.
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
  const Vector3 v = WorldToViewportPoint(position);
  // With a rect of x 0.5 and width 0.5 on an 800-pixel-wide screen, viewport x 0.25 gives 400 +
  // 0.25 * 400 = 500.
  return {rect_.x * Screen::width() + v.x * pixelWidth(), rect_.y * Screen::height() + v.y * pixelHeight(), v.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewportPoint) const {
  const Matrix4 inverse = (projectionMatrix() * worldToCameraMatrix()).inverse();
  const float x = viewportPoint.x * 2 - 1, y = viewportPoint.y * 2 - 1;
  // Unprojects the point at both ends of the clip depth range, so the ray starts on the near
  // plane, not at the camera's position.
  const Vector3 nearPoint = inverse.MultiplyPoint({x, y, -1});
  const Vector3 farPoint = inverse.MultiplyPoint({x, y, 1});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
  return ViewportPointToRay({(screenPoint.x - rect_.x * Screen::width()) / pixelWidth(),
                             (screenPoint.y - rect_.y * Screen::height()) / pixelHeight(), 0});
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewportPoint) const {
  // Along the ray through the point, to the plane at distance z in front of the camera.
  const Ray ray = ViewportPointToRay(viewportPoint);
  const Vector3 forward = transform().forward();
  const float along = Vector3::Dot(ray.direction, forward);
  const Vector3 origin = transform().position();
  // A ray running sideways to the view never reaches the plane, and the division below would blow
  // up.
  if (std::fabs(along) < 1e-7f) return origin;
  // The ray's start is already some way forward, and a slanted ray gains less depth per step: z
  // 10, start 0.3 and along 0.8 give t = 9.7 / 0.8 = 12.125.
  const float t = (viewportPoint.z - Vector3::Dot(ray.origin - origin, forward)) / along;
  return ray.GetPoint(t);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
  return ViewportToWorldPoint({(screenPoint.x - rect_.x * Screen::width()) / pixelWidth(),
                               (screenPoint.y - rect_.y * Screen::height()) / pixelHeight(), screenPoint.z});
}

CameraView Camera::View() const {
  CameraView view;
  view.view = worldToCameraMatrix();
  view.projection = projectionMatrix();
  view.position = transform().position();
  view.viewport[0] = int(std::lround(rect_.x * Screen::width()));
  view.viewport[1] = int(std::lround(rect_.y * Screen::height()));
  view.viewport[2] = pixelWidth();
  view.viewport[3] = pixelHeight();
  view.clearColor = background_;
  view.clearColorBuffer = clearFlags_ == CameraClearFlags::SolidColor;
  // Both SolidColor and Depth clear depth; only Nothing keeps it.
  view.clearDepthBuffer = clearFlags_ != CameraClearFlags::Nothing;
  view.depth = depth_;
  return view;
}

void Camera::OnEnable() { RenderSystem::Of(world()).Add(this); }
void Camera::OnDisable() {
  if (auto* system = world().GetSystem<RenderSystem>()) system->Remove(this);
}

}  // namespace engine
