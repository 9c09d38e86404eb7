/*
 * Gathers weighted curve samples into one slot per pair of transform and channel, then writes one
 * blended value per slot. Add may run several times, once per clip in the blend, before Apply
 * resolves the sums and empties the buffer. Slots hold raw Transform pointers, so targets must
 * stay alive until Apply.
 */
#include "engine/anim/pose_buffer.h"

#include "engine/core/transform.h"

namespace engine {

PoseBuffer::Slot& PoseBuffer::SlotFor(Transform& target, CurveChannel channel) {
  for (auto& slot : slots_) {
    if (slot.target == &target && slot.channel == channel) return slot;
  }
  // The rotation starts as an all-zero sum, not as identity, so no unweighted rotation leaks into
  // the blend. The returned reference lasts only until another slot is appended.
  slots_.push_back(Slot{&target, channel, {}, Quaternion(0, 0, 0, 0), 0});
  return slots_.back();
}

void PoseBuffer::Add(const AnimationClip& clip, float clipSeconds, float weight, Transform& root) {
  if (!(weight > 0)) return;
  for (const auto& curve : clip.curves()) {
    Transform* target = curve.path.empty() ? &root : root.Find(curve.path);
    if (!target) continue;  // a missing bone is skipped, as the rest of the pose still makes sense
    Vector3 value = curve.Evaluate(clipSeconds);
    Slot& slot = SlotFor(*target, curve.channel);
    slot.weight += weight;
    if (curve.channel == CurveChannel::LocalEulerAngles) {
      Quaternion q = Quaternion::Euler(value);
      // q and -q are the same rotation; flipping to the sum's side keeps samples from cancelling
      // out.
      if (Quaternion::Dot(slot.rotation, q) < 0) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
      slot.rotation = Quaternion(slot.rotation.x + q.x * weight, slot.rotation.y + q.y * weight,
                                 slot.rotation.z + q.z * weight, slot.rotation.w + q.w * weight);
    } else {
      slot.sum += value * weight;
    }
  }
}

void PoseBuffer::Apply() {
  for (auto& slot : slots_) {
    Transform& target = *slot.target;
    float total = slot.weight;
    // Weights totalling 0.25 keep 0.75 of the current value; weights totalling 2 keep none and
    // scale the sum by 0.5.
    float keep = total < 1.0f ? 1.0f - total : 0.0f;
    float scale = total > 1.0f ? 1.0f / total : 1.0f;
    switch (slot.channel) {
      case CurveChannel::LocalPosition:
        target.SetLocalPosition(slot.sum * scale + target.localPosition() * keep);
        break;
      case CurveChannel::LocalScale:
        target.SetLocalScale(slot.sum * scale + target.localScale() * keep);
        break;
      case CurveChannel::LocalEulerAngles: {
        // Normalizing replaces `scale` here, since the weighted sum's length carries no rotation.
        Quaternion blended = slot.rotation.normalized();
        if (keep > 0) blended = Quaternion::Slerp(target.localRotation(), blended, total);
        target.SetLocalRotation(blended);
        break;
      }
    }
  }
  slots_.clear();
}

}  // namespace engine
