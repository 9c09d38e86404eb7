#pragma once
// The root of a UI tree drawn over the scene. The canvas lays itself over the whole screen: its
// object sits at the screen's centre, scaled by scaleFactor(), so its children measure in canvas
// units and their world positions are screen pixels. With ScaleWithScreenSize the canvas keeps
// the reference resolution's proportions: 1080 × 1920 (portrait) by default, matching the
// screen's width, its height, or a blend of the two. Root canvases belong at the scene root.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class RectTransform;

enum class CanvasScaleMode {
  ConstantPixelSize,    // one canvas unit is constantScaleFactor() pixels
  ScaleWithScreenSize,  // canvas units follow the reference resolution
};

class Canvas : public Component {
 public:
  using ComponentFamilyClass = Canvas;
  static constexpr unsigned char kComponentFamily = CanvasFamily;
  Canvas() { JoinFamily(kComponentFamily); }

  static constexpr Vector2 kReferenceResolution{1080, 1920};

  CanvasScaleMode scaleMode() const { return scaleMode_; }
  void SetScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
  // Canvas units of the design (each component at least 1).
  Vector2 referenceResolution() const { return reference_; }
  void SetReferenceResolution(Vector2 resolution);
  // 0 matches the screen's width, 1 its height; between blends the two (in log space).
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match) { match_ = Mathf::Clamp01(match); }
  // Pixels per canvas unit with ConstantPixelSize (above 0).
  float constantScaleFactor() const { return constantScale_; }
  void SetConstantScaleFactor(float scale) { constantScale_ = scale > 0 ? scale : 1.0f; }
  // Canvases draw in increasing sorting order (equal orders in the order they were enabled).
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Pixels per canvas unit, as of the last fit.
  float scaleFactor() const { return scale_; }
  // Pixels per canvas unit for a screen of `screen` pixels.
  static float ScaleForScreen(Vector2 screen, Vector2 reference, float match);
  // Lays the canvas over a screen of width × height pixels (the UI system does it every frame).
  void FitScreen(int width, int height);

  // A canvas inside another canvas's tree is an ordinary rectangle of that tree.
  bool isRootCanvas() const;
  RectTransform& rectTransform() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 reference_ = kReferenceResolution;
  float match_ = 0;
  float constantScale_ = 1;
  int sortingOrder_ = 0;
  float scale_ = 1;
};

}  // namespace engine::ui
