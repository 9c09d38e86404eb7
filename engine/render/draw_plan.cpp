#include "engine/render/draw_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/render/mesh.h"

namespace engine {

namespace {
using BatchKey = std::tuple<int, std::uint32_t, int, TextureId, float, float, float, float>;

BatchKey KeyOf(const DrawItem& item) {
  return {int(item.shader), item.mesh->id(), item.submesh, item.baseMap, item.textureScale.x,
          item.textureScale.y, item.textureOffset.x, item.textureOffset.y};
}

// Equal keys hash alike: the texture placement is left out, it rarely tells batches apart.
std::size_t HashOf(const DrawItem& item) {
  std::size_t h = std::size_t(item.shader);
  for (std::size_t part : {std::size_t(item.mesh->id()), std::size_t(item.submesh), std::size_t(item.baseMap)})
    h = (h ^ part) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

// A stable sort that allocates nothing for the short lists a frame mostly has.
template <class Less>
void StableSort(std::vector<int>& list, Less less) {
  if (list.size() > 48) {
    std::stable_sort(list.begin(), list.end(), less);
    return;
  }
  for (size_t i = 1; i < list.size(); ++i) {
    const int value = list[i];
    size_t j = i;
    for (; j > 0 && less(value, list[j - 1]); --j) list[j] = list[j - 1];
    list[j] = value;
  }
}

bool Blended(ShaderKind shader) { return shader == ShaderKind::Transparent || shader == ShaderKind::Sprite; }

// A quad that leaves every pixel as it was: no colour to blend in, or a clip with no area.
bool DrawsNothing(const UiQuad& q) {
  if (q.color.a <= 0 && (!q.gradient || q.color2.a <= 0)) return true;
  return q.clip && (q.clipRect.width <= 0 || q.clipRect.height <= 0);
}

// How far along the view axis the item reaches at most: the depth of its bounds' centre plus
// their radius (`reach`), scaled as the model scales. Big pieces underneath (floors, ground)
// come out far, so they go after what stands on them.
float FarDepth(const Matrix4& model, Vector3 boundsCentre, float reach, const Matrix4& view) {
  const Vector3 centre = model.MultiplyPoint3x4(boundsCentre);
  const float depth = -(view(2, 0) * centre.x + view(2, 1) * centre.y + view(2, 2) * centre.z + view(2, 3));
  const float* c = model.m;
  const float scale = std::max(std::max(std::max(0.0f, c[0] * c[0] + c[1] * c[1] + c[2] * c[2]),
                                        c[4] * c[4] + c[5] * c[5] + c[6] * c[6]),
                               c[8] * c[8] + c[9] * c[9] + c[10] * c[10]);
  return depth + reach * std::sqrt(scale);
}

// Sorts short or nearly sorted lists without the set-up of std::sort.
void InsertionSort(std::vector<std::pair<float, int>>& list) {
  for (size_t i = 1; i < list.size(); ++i) {
    const std::pair<float, int> value = list[i];
    size_t j = i;
    for (; j > 0 && value < list[j - 1]; --j) list[j] = list[j - 1];
    list[j] = value;
  }
}

// The pixels a quad may touch, as an axis-aligned box (any rotation of its corners).
struct Box {
  float minX, minY, maxX, maxY;
  bool Overlaps(const Box& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
};
Box BoxOf(const UiQuad& q) {
  const Vector2* c = q.corners;
  // A pixel whose centre lies just outside may still be touched by the edge's rounding.
  return {std::min(std::min(std::min(c[0].x, c[1].x), c[2].x), c[3].x) - 1,
          std::min(std::min(std::min(c[0].y, c[1].y), c[2].y), c[3].y) - 1,
          std::max(std::max(std::max(c[0].x, c[1].x), c[2].x), c[3].x) + 1,
          std::max(std::max(std::max(c[0].y, c[1].y), c[2].y), c[3].y) + 1};
}

Box BoxAt(const std::array<float, 4>& b) { return {b[0], b[1], b[2], b[3]}; }

bool SameClip(const UiQuad& a, const UiQuad& b) {
  if (a.clip != b.clip) return false;
  if (!a.clip) return true;
  return a.clipRect.x == b.clipRect.x && a.clipRect.y == b.clipRect.y && a.clipRect.width == b.clipRect.width &&
         a.clipRect.height == b.clipRect.height;
}
}  // namespace

DrawPlan PlanFrame(const FramePacket& packet) {
  DrawPlan plan;
  PlanFrame(packet, plan);
  return plan;
}

namespace {
bool Drawable(const DrawItem& item) {
  if (!item.mesh || item.submesh < 0 || item.submesh >= item.mesh->subMeshCount()) return false;
  return item.mesh->subMeshes()[size_t(item.submesh)].indexCount != 0;
}

// Whether every draw item has the key (or is left out) as in the last plan: the batches then
// hold the same items as last time.
bool SameBatchesAsLastPlan(const FramePacket& packet, const DrawPlan::Scratch& s) {
  if (!s.planned || s.itemBatch.size() != packet.draws.size()) return false;
  for (size_t i = 0; i < packet.draws.size(); ++i) {
    const DrawItem& item = packet.draws[i];
    if (!Drawable(item)) {
      if (s.itemBatch[i] >= 0) return false;
    } else if (s.itemBatch[i] < 0 || !(KeyOf(item) == s.itemKeys[i])) {
      return false;
    }
  }
  return true;
}

// Groups the draw items into s.ranked, one batch per key in key order, each batch's items in
// packet order; notes each item's key and batch for the next plan.
void FindBatches(const FramePacket& packet, DrawPlan::Scratch& s) {
  const size_t drawCount = packet.draws.size();
  size_t tableSize = 16;
  while (tableSize < drawCount * 2) tableSize <<= 1;
  s.slots.assign(tableSize, -1);
  s.itemKeys.resize(drawCount);
  s.itemBatch.assign(drawCount, -1);
  size_t batchCount = 0;
  for (size_t i = 0; i < drawCount; ++i) {
    const DrawItem& item = packet.draws[i];
    if (!Drawable(item)) continue;
    const BatchKey key = KeyOf(item);
    s.itemKeys[i] = key;
    size_t slot = HashOf(item) & (tableSize - 1);
    while (s.slots[slot] >= 0 && !(s.keys[size_t(s.slots[slot])] == key)) slot = (slot + 1) & (tableSize - 1);
    if (s.slots[slot] < 0) {
      s.slots[slot] = int(batchCount);
      if (s.pool.size() <= batchCount) s.pool.emplace_back();
      if (s.keys.size() <= batchCount) s.keys.emplace_back();
      s.keys[batchCount] = key;
      InstanceBatch& batch = s.pool[batchCount++];
      batch.mesh = item.mesh.get();
      batch.submesh = item.submesh;
      batch.shader = item.shader;
      batch.texture = item.baseMap;
      batch.textureScale = item.textureScale;
      batch.textureOffset = item.textureOffset;
      batch.items.clear();
    }
    s.itemBatch[i] = s.slots[slot];
    s.pool[size_t(s.slots[slot])].items.push_back(int(i));
  }
  // In key order, so the plan stays the same from frame to frame.
  s.order.resize(batchCount);
  for (size_t b = 0; b < batchCount; ++b) s.order[b] = int(b);
  StableSort(s.order, [&](int a, int b) { return s.keys[size_t(a)] < s.keys[size_t(b)]; });
  s.rank.resize(batchCount);
  if (s.ranked.size() < batchCount) s.ranked.resize(batchCount);
  for (size_t r = 0; r < batchCount; ++r) {
    s.rank[size_t(s.order[r])] = int(r);
    std::swap(s.ranked[r], s.pool[size_t(s.order[r])]);
  }
  for (size_t i = 0; i < drawCount; ++i)
    if (s.itemBatch[i] >= 0) s.itemBatch[i] = s.rank[size_t(s.itemBatch[i])];
  s.rankedCount = batchCount;
  s.planned = true;
}
}  // namespace

void PlanFrame(const FramePacket& packet, DrawPlan& plan) {
  DrawPlan::Scratch& s = plan.scratch;

  // Batches by key. Frame after frame the same renderers give the same keys: the batches of the
  // last plan are then kept, each with its items in the order they were drawn last time, which
  // the depth sort below mostly finds in order already.
  const bool kept = SameBatchesAsLastPlan(packet, s);
  if (!kept) FindBatches(packet, s);
  size_t opaqueCount = 0, transparentCount = 0;
  for (size_t r = 0; r < s.rankedCount; ++r) {
    InstanceBatch& batch = s.ranked[r];
    // The mesh is the same (its id is in the key), but the pointer is taken afresh.
    batch.mesh = packet.draws[size_t(batch.items.front())].mesh.get();
    const bool blended = Blended(batch.shader);
    std::vector<InstanceBatch>& list = blended ? plan.transparent : plan.opaque;
    const size_t at = blended ? transparentCount++ : opaqueCount++;
    if (list.size() <= at) list.emplace_back();
    list[at].mesh = batch.mesh;
    list[at].submesh = batch.submesh;
    list[at].shader = batch.shader;
    list[at].texture = batch.texture;
    list[at].textureScale = batch.textureScale;
    list[at].textureOffset = batch.textureOffset;
    if (blended) list[at].items.assign(batch.items.begin(), batch.items.end());
  }
  plan.opaque.resize(opaqueCount);
  plan.transparent.resize(transparentCount);

  // Opaque batches nearest first, and the items of each nearest first: with the depth test, what
  // lies behind is then rejected before it is shaded. The first camera's view decides. Items
  // sort by (depth, packet index), which is a stable sort by depth whatever order they start in.
  s.nearest.resize(opaqueCount);
  const Matrix4* view = packet.cameras.empty() ? nullptr : &packet.cameras.front().view;
  size_t opaque = 0;
  for (size_t r = 0; r < s.rankedCount; ++r) {
    InstanceBatch& batch = s.ranked[r];
    if (Blended(batch.shader)) continue;
    if (view) {
      const Bounds& bounds = batch.mesh->bounds();
      const Vector3 centre = bounds.center();
      const float reach = bounds.extents().magnitude();
      s.byDepth.clear();
      for (int index : batch.items) {
        const float depth = FarDepth(packet.draws[size_t(index)].model, centre, reach, *view);
        // A broken placement sorts last rather than confusing the order of the rest.
        s.byDepth.emplace_back(std::isnan(depth) ? std::numeric_limits<float>::infinity() : depth, index);
      }
      if (kept || s.byDepth.size() <= 16) {
        InsertionSort(s.byDepth);
      } else {
        std::sort(s.byDepth.begin(), s.byDepth.end());
      }
      for (size_t k = 0; k < s.byDepth.size(); ++k) batch.items[k] = s.byDepth[k].second;
      s.nearest[opaque] = s.byDepth.front().first;
    } else if (kept) {
      // Without a camera the items keep packet order; the kept order may be last frame's by depth.
      std::sort(batch.items.begin(), batch.items.end());
    }
    plan.opaque[opaque++].items.assign(batch.items.begin(), batch.items.end());
  }
  if (view && opaqueCount > 1) {
    s.order.resize(opaqueCount);
    for (size_t b = 0; b < opaqueCount; ++b) s.order[b] = int(b);
    StableSort(s.order, [&](int a, int b) { return s.nearest[size_t(a)] < s.nearest[size_t(b)]; });
    // Through the pool, by swaps, so every batch keeps its storage.
    if (s.pool.size() < opaqueCount) s.pool.resize(opaqueCount);
    for (size_t b = 0; b < opaqueCount; ++b) std::swap(s.pool[b], plan.opaque[size_t(s.order[b])]);
    for (size_t b = 0; b < opaqueCount; ++b) std::swap(plan.opaque[b], s.pool[b]);
  }

  // Particles by texture and blending, in that order; a frame has only a few kinds.
  size_t runCount = 0;
  for (int i = 0; i < int(packet.particles.size()); ++i) {
    const ParticleQuad& quad = packet.particles[size_t(i)];
    size_t r = 0;
    while (r < runCount && !(plan.particles[r].texture == quad.texture && plan.particles[r].additive == quad.additive)) ++r;
    if (r == runCount) {
      if (plan.particles.size() <= runCount) plan.particles.emplace_back();
      ParticleRun& run = plan.particles[runCount++];
      run.texture = quad.texture;
      run.additive = quad.additive;
      run.items.clear();
    }
    plan.particles[r].items.push_back(i);
  }
  plan.particles.resize(runCount);
  for (size_t i = 1; i < runCount; ++i)
    for (size_t j = i; j > 0; --j) {
      const ParticleRun &a = plan.particles[j - 1], &b = plan.particles[j];
      if (std::pair(a.texture, a.additive) <= std::pair(b.texture, b.additive)) break;
      std::swap(plan.particles[j - 1], plan.particles[j]);
    }

  plan.shadows = !packet.shadows.empty();
  plan.trails = packet.trailVertices.size() >= 3;

  // Quads that change no pixel are left out: a full-screen catcher of touches costs a blended
  // pass over the whole screen for nothing.
  std::vector<int>& sorted = s.sortedUi;
  sorted.clear();
  for (int i = 0; i < int(packet.uiQuads.size()); ++i)
    if (!DrawsNothing(packet.uiQuads[size_t(i)])) sorted.push_back(i);
  const auto bySortOrder = [&](int a, int b) {
    return packet.uiQuads[size_t(a)].sortOrder < packet.uiQuads[size_t(b)].sortOrder;
  };
  if (!std::is_sorted(sorted.begin(), sorted.end(), bySortOrder)) std::stable_sort(sorted.begin(), sorted.end(), bySortOrder);
  // A quad joins the latest run it fits (same clip, and its texture or none) unless a quad drawn
  // after that run overlaps it: quads that do not overlap may trade places without changing a
  // pixel, so the glyphs, icons and panels of a HUD draw in a few runs instead of one per change.
  // Each run keeps the union of its boxes, which settles most overlap questions at once.
  s.runs.clear();
  s.runClip.clear();
  s.runHead.clear();
  s.runBounds.clear();
  s.boxes.clear();
  s.boxNext.clear();
  s.runOf.clear();
  for (int index : sorted) {
    const UiQuad& quad = packet.uiQuads[size_t(index)];
    const Box box = BoxOf(quad);
    int target = -1;
    for (size_t r = s.runs.size(); r-- > 0;) {
      // Untextured quads draw with any texture bound (the shader ignores it for them).
      const bool textureFits = s.runs[r].texture == quad.texture || quad.texture == 0 || s.runs[r].texture == 0;
      if (textureFits && SameClip(*s.runClip[r], quad)) {
        target = int(r);
        break;
      }
      if (!BoxAt(s.runBounds[r]).Overlaps(box)) continue;
      bool overlaps = false;
      for (int b = s.runHead[r]; b >= 0 && !overlaps; b = s.boxNext[size_t(b)]) overlaps = BoxAt(s.boxes[size_t(b)]).Overlaps(box);
      if (overlaps) break;
    }
    if (target < 0) {
      target = int(s.runs.size());
      s.runs.push_back({quad.texture, quad.clip, quad.clipRect, 0, 0});
      s.runClip.push_back(&quad);
      s.runHead.push_back(-1);
      s.runBounds.push_back({box.minX, box.minY, box.maxX, box.maxY});
    } else {
      std::array<float, 4>& u = s.runBounds[size_t(target)];
      u = {std::min(u[0], box.minX), std::min(u[1], box.minY), std::max(u[2], box.maxX), std::max(u[3], box.maxY)};
    }
    UiRun& run = s.runs[size_t(target)];
    if (run.texture == 0) run.texture = quad.texture;
    ++run.count;
    s.boxNext.push_back(s.runHead[size_t(target)]);
    s.runHead[size_t(target)] = int(s.boxes.size());
    s.boxes.push_back({box.minX, box.minY, box.maxX, box.maxY});
    s.runOf.push_back(target);
  }
  // Run by run, each run's quads in the order they came.
  s.runFirst.resize(s.runs.size());
  int first = 0;
  for (size_t r = 0; r < s.runs.size(); ++r) {
    s.runs[r].first = first;
    s.runFirst[r] = first;
    first += s.runs[r].count;
  }
  plan.uiOrder.resize(sorted.size());
  for (size_t at = 0; at < sorted.size(); ++at) plan.uiOrder[size_t(s.runFirst[size_t(s.runOf[at])]++)] = sorted[at];
  plan.uiRuns.assign(s.runs.begin(), s.runs.end());
}

}  // namespace engine
