/*
 * Holds what renderers share: their material slots, their registration with the render system and
 * the copying of a material's surface into a draw item. Slots start out shared; the non-const
 * accessors swap in a private copy on first use, so edits through them do not reach other
 * renderers.
 */
#include "engine/render/renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  // ownCopy_ runs parallel to materials_ and must keep its length, as both are indexed together.
  ownCopy_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    ownCopy_.push_back(false);
  } else {
    materials_[0] = std::move(material);
    ownCopy_[0] = false;
  }
}

Material* Renderer::material() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  // Later calls return the same copy, so earlier edits last until the slot is set again.
  if (!ownCopy_[0]) {
    auto copy = std::make_shared<Material>(*materials_[0]);
    copy->SetName(materials_[0]->name() + " (Instance)");
    materials_[0] = std::move(copy);
    ownCopy_[0] = true;
  }
  return materials_[0].get();
}

std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (ownCopy_[i] || !materials_[i]) continue;
    auto copy = std::make_shared<Material>(*materials_[i]);
    copy->SetName(materials_[i]->name() + " (Instance)");
    materials_[i] = std::move(copy);
    ownCopy_[i] = true;
  }
  return materials_;
}

Renderer::~Renderer() {
  // Freed while still registered (without OnDisable): leave the list rather than dangle in it.
  if (listSlot_ >= 0)
    if (auto* system = world().GetSystem<RenderSystem>()) system->Forget(this);
}

void Renderer::OnEnable() {
  // Forgetting the old poses keeps an object moved while disabled from sliding in from where it
  // was.
  poseSamples_ = 0;
  RenderSystem::Of(world()).Add(this);
}

void Renderer::OnDisable() {
  // GetSystem is used rather than Of, which would create a render system just to leave it.
  if (auto* system = world().GetSystem<RenderSystem>()) system->Remove(this);
}

void Renderer::ApplyMaterial(DrawItem& item, const Material& material, FramePacket& packet) {
  const Material::Surface& surface = material.surface();
  item.shader = surface.shader;
  item.baseColor = surface.baseColor;
  item.color2 = surface.color2;
  item.gloss = surface.gloss;
  item.emission = surface.emission;
  // Without a base map the item keeps its default texture id.
  if (surface.baseMap) item.baseMap = packet.UseTexture(surface.baseMap);
  item.textureScale = surface.textureScale;
  item.textureOffset = surface.textureOffset;
}

}  // namespace engine
