/*
 * Draws object ids from one process-wide counter, starting at 1.
 */
#include "engine/core/object.h"

namespace engine {

std::uint64_t Object::NextInstanceId() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace engine
