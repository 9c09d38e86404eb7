#pragma once
// Collects weighted samples of clips for one animated object and writes the blended pose.

#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"

namespace engine {

class Transform;

class PoseBuffer {
 public:
  // Samples every curve of `clip` at `clipSeconds` under `root`, with `weight` 0..1.
  void Add(const AnimationClip& clip, float clipSeconds, float weight, Transform& root);
  // Writes each driven channel; where the weights add up to less than 1 the current value
  // keeps the rest. Clears the buffer.
  void Apply();

 private:
  struct Slot {
    Transform* target;
    CurveChannel channel;
    Vector3 sum;
    Quaternion rotation;  // weighted sum of rotations for the Euler channel
    float weight;
  };
  Slot& SlotFor(Transform& target, CurveChannel channel);
  std::vector<Slot> slots_;
};

}  // namespace engine
