#pragma once
// A marker placed in the level: its object's world position is the data a shape reads.

#include "engine/core/component.h"

namespace discarena {

class Node : public engine::Component {
 public:
  // World position components of the marker object, read on every call (world units).
  float X() const;
  float Y() const;
  float Z() const;

  // A destroyed marker leaves the vertex list of the polygon it belongs to (own object or the
  // nearest ancestor).
  void OnDestroy() override;
};

}  // namespace discarena
