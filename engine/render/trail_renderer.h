#pragma once
// A ribbon left behind a moving object: points older than `time` seconds fade out; width and
// colour run from start (at the object) to end (at the tail). The ribbon turns to face the camera.

#include <deque>

#include "engine/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  // Seconds a point lives, > 0.
  float time() const { return time_; }
  void SetTime(float seconds) { time_ = std::max(seconds, 0.001f); }
  // Width in world units at the head and at the tail; SetWidth sets both ends alike.
  float startWidth() const { return startWidth_; }
  void SetStartWidth(float width) { startWidth_ = std::max(width, 0.0f); }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float width) { endWidth_ = std::max(width, 0.0f); }
  float widthMultiplier() const { return startWidth_; }
  void SetWidth(float width) { SetStartWidth(width); SetEndWidth(width); }
  // Colour at the head and at the tail; SetColor sets both (the tail fading to transparent).
  Color startColor() const { return startColor_; }
  void SetStartColor(Color color) { startColor_ = color; }
  Color endColor() const { return endColor_; }
  void SetEndColor(Color color) { endColor_ = color; }
  void SetColor(Color color) { startColor_ = color; endColor_ = {color.r, color.g, color.b, 0}; }
  // Distance in world units the object must move before a new point is laid.
  float minVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float distance) { minVertexDistance_ = std::max(distance, 0.0f); }
  // While false no new points are laid; the ribbon left behind still fades.
  bool emitting() const { return emitting_; }
  void SetEmitting(bool emitting) { emitting_ = emitting; }
  // Removes every point.
  void Clear() { points_.clear(); }
  int positionCount() const { return int(points_.size()); }

  Bounds localBounds() const override { return {}; }
  void Gather(FramePacket& packet, const Matrix4& model) override;

 private:
  struct Point {
    Vector3 position;
    double time;
  };
  void Record(Vector3 head, double now);

  float time_ = 0.5f;
  float startWidth_ = 0.3f, endWidth_ = 0.0f;
  Color startColor_ = Color::white(), endColor_{1, 1, 1, 0};
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
  std::deque<Point> points_;
  std::vector<Point> line_;  // the ribbon's points of the frame being gathered, newest first
};

}  // namespace engine
