/*
 * Draws a palette index, writes that entry's colours into the three arena materials and tints the
 * splash image after a delay. Writes to the three materials go through TintMaterials, which first
 * stores the starting colours if Start has not yet done so; OnApplicationQuit uses it to put them
 * back. TintSplash and DrawOtherIndex also serve MapShapeMaterials.
 */
#include "arena/map_shape_colors.h"

#include "engine/core/random.h"

namespace discarena {

using engine::Color;

// The material gets the full colour, the image a version mixed with a fifth of white: a channel of
// 0 becomes 0.2, while 1 stays 1.
void TintSplash(SplashImage& image, Color color) {
  if (engine::Material* material = image.material()) material->SetColor("_Color2", color);
  image.SetColor(color * 0.8f + Color::white() * 0.2f);
}

int DrawOtherIndex(int count, int previous) {
  if (count <= 0) return -1;
  // With one entry the redraw could never end; it simply repeats.
  if (count == 1) return 0;
  int drawn = engine::Random::Int(0, count - 1);
  while (drawn == previous) drawn = engine::Random::Int(0, count - 1);
  return drawn;
}

void MapShapeColors::Init() {
  if (imageSplash) imageSplash->UseOwnMaterialCopy();
  InitRandomColorMap();
}

void MapShapeColors::InitRandomColorMap() {
  const int drawn = DrawOtherIndex(int(mapColorList.size()), _index);
  if (drawn < 0) return;
  _index = drawn;
  const MapColor& set = mapColorList[std::size_t(drawn)];
  SetColor(set.mapColor, set.borderColor, set.paddingColor);
}

void MapShapeColors::TintMaterials(Color map, Color border, Color padding) {
  // A level prepared before this component's first frame must not be taken for the start colours.
  if (!_remembered) Remember();
  if (mapMaterial) mapMaterial->SetColor(map);
  if (borderMaterial) borderMaterial->SetColor(border);
  if (paddingMaterial) paddingMaterial->SetColor(padding);
}

void MapShapeColors::SetColor(Color map, Color border, Color padding) {
  TintMaterials(map, border, padding);
  // An inactive component still tints the materials; only the delayed splash tint is skipped.
  if (isActiveAndEnabled()) StartCoroutine(SplashTint(map));
}

void MapShapeColors::AddColor(Color mapColor1, Color borderColor1, Color borderColor2) {
  mapColorList.push_back({mapColor1, borderColor1, borderColor2});
}

void MapShapeColors::OnValidate() {
  if (mapMaterial && borderMaterial && paddingMaterial) TintMaterials(mapColor, borderColor, paddingColor);
}

void MapShapeColors::Start() {
  if (!_remembered) Remember();
}

void MapShapeColors::Remember() {
  if (mapMaterial) _tmpColorMap = mapMaterial->color();
  if (borderMaterial) _tmpColorBorder = borderMaterial->color();
  if (paddingMaterial) _tmpColorPadding = paddingMaterial->color();
  _remembered = true;
}

void MapShapeColors::OnApplicationQuit() {
  // Nothing remembered means TintMaterials never ran, so there is nothing to put back.
  if (!_remembered) return;
  TintMaterials(_tmpColorMap, _tmpColorBorder, _tmpColorPadding);
}

engine::Routine MapShapeColors::SplashTint(Color color) {
  co_await engine::WaitForSeconds{2};
  // Checked after the wait, since the image may have been unset by then.
  if (imageSplash) TintSplash(*imageSplash, color);
}

}  // namespace discarena
