#pragma once
// Not-null checks that raise an error with a fixed message.

#include <stdexcept>
#include <string>

namespace Precondition {

// Throws std::runtime_error("Object is null") when `o` is absent.
template <class T>
void CheckNotNull(const T& o) {
  if (!o) throw std::runtime_error("Object is null");
}

// Throws std::runtime_error(errorMessage) when `o` is absent.
template <class T>
void CheckNotNull(const T& o, const std::string& errorMessage) {
  if (!o) throw std::runtime_error(errorMessage);
}

}  // namespace Precondition
