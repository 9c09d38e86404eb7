#pragma once
// Gives each new level of the rectangular arena a fresh colour set: tints the three shared arena
// materials ("_BaseColor") with a palette entry different from the previous one, and the splash
// image two seconds later. The materials' starting colours are remembered on the first frame and
// written back when the application quits.

#include <memory>
#include <string>
#include <vector>

#include "arena/map_color.h"
#include "arena/mono_b_button.h"
#include "arena/splash_image.h"
#include "engine/core/routine.h"

namespace discarena {

class MapShapeColors : public MonoBButton {
 public:
  std::vector<MapColor> mapColorList;  // the palette; two entries or more
  std::shared_ptr<engine::Material> mapMaterial;
  std::shared_ptr<engine::Material> borderMaterial;
  std::shared_ptr<engine::Material> paddingMaterial;
  std::shared_ptr<SplashImage> imageSplash;
  engine::Color mapColor, borderColor, paddingColor;  // the set being authored

  // A new level: the splash image gets its own material, then a new palette entry.
  void Init();
  // Picks an entry other than the last one and applies it.
  void InitRandomColorMap();
  // Tints the three materials at once and starts the splash tint (2 s later).
  void SetColor(engine::Color map, engine::Color border, engine::Color padding);
  // Appends a set (ground, border, padding) to the palette.
  void AddColor(engine::Color mapColor1, engine::Color borderColor1, engine::Color borderColor2);
  std::string buttonName() const override { return "Add Color"; }
  void ClickButton() override { AddColor(mapColor, borderColor, paddingColor); }
  // Authoring preview: tints the materials with the authored set, leaves the splash alone.
  void OnValidate();

  // Palette index chosen last, −1 before the first.
  int index() const { return _index; }

  void Start() override;
  void OnApplicationQuit() override;

 private:
  void Remember();
  void TintMaterials(engine::Color map, engine::Color border, engine::Color padding);
  engine::Routine SplashTint(engine::Color color);

  int _index = -1;
  bool _remembered = false;
  engine::Color _tmpColorMap, _tmpColorBorder, _tmpColorPadding;
};

}  // namespace discarena
