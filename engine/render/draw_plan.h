#pragma once
// How a frame packet turns into draw calls: draw items grouped into instanced batches, particles
// grouped by texture and blending, UI quads sorted and cut into runs of one texture and clip.
// Opaque batches and their items go nearest first. UI quads that change no pixel are left out,
// and a quad joins an earlier run of its texture when nothing drawn in between overlaps it.
// Both backends follow the same plan, so the null backend counts what the GLES3 backend draws.

#include <array>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/frame_packet.h"

namespace engine {

struct InstanceBatch {
  const Mesh* mesh = nullptr;
  int submesh = 0;
  ShaderKind shader = ShaderKind::Lit;
  TextureId texture = 0;
  Vector2 textureScale{1, 1}, textureOffset{0, 0};
  std::vector<int> items;  // indices into packet.draws
};

struct ParticleRun {
  TextureId texture = 0;
  bool additive = false;
  std::vector<int> items;  // indices into packet.particles
};

struct UiRun {
  TextureId texture = 0;
  bool clip = false;
  UiRect clipRect;
  int first = 0, count = 0;  // range of DrawPlan::uiOrder
};

struct DrawPlan {
  std::vector<InstanceBatch> opaque;       // lit and unlit, nearest first
  std::vector<InstanceBatch> transparent;  // blended: transparent and sprites, after the shadows
  std::vector<ParticleRun> particles;
  // packet.uiQuads indices run by run, without those that draw nothing; overlapping quads keep
  // their order (sortOrder, then the order they were added in).
  std::vector<int> uiOrder;
  std::vector<UiRun> uiRuns;
  bool shadows = false;
  bool trails = false;

  // Calls for one camera's view of the scene.
  int sceneCalls() const {
    return int(opaque.size() + transparent.size() + particles.size()) + (shadows ? 1 : 0) + (trails ? 1 : 0);
  }
  // Calls of the whole frame: the scene once per camera, then the UI once.
  int drawCalls(int cameraCount) const { return sceneCalls() * cameraCount + int(uiRuns.size()); }

  // Working storage of the planning, kept with the plan so that planning every frame into the
  // same plan allocates nothing once the sizes have settled.
  struct Scratch {
    using Key = std::tuple<int, std::uint32_t, int, TextureId, float, float, float, float>;
    // What the last plan found: each draw item's key and its batch's place in key order (-1: not
    // drawn), and the batches in key order, each with its items as they were drawn.
    bool planned = false;
    std::vector<Key> itemKeys;
    std::vector<int> itemBatch;
    std::vector<InstanceBatch> ranked;
    size_t rankedCount = 0;
    std::vector<int> slots;            // open-addressed table of batch indices by key hash
    std::vector<InstanceBatch> pool;   // batches as found, before they are put in key order
    std::vector<int> order, rank;
    std::vector<Key> keys;             // per batch as found
    std::vector<std::pair<float, int>> byDepth;
    std::vector<float> nearest;
    std::vector<int> runOf, runHead, runFirst;
    std::vector<UiRun> runs;
    std::vector<const UiQuad*> runClip;
    std::vector<std::array<float, 4>> boxes;      // minX, minY, maxX, maxY per placed quad
    std::vector<int> boxNext;                     // the previous box of the same run, or -1
    std::vector<std::array<float, 4>> runBounds;  // union of each run's boxes
    std::vector<int> sortedUi;
  } scratch;
};

// Plans a frame into `plan`, reusing its storage.
void PlanFrame(const FramePacket& packet, DrawPlan& plan);
DrawPlan PlanFrame(const FramePacket& packet);

}  // namespace engine
