#pragma once
// A fast 64-bit hash of bytes (not cryptographic) for checking and keying files the game writes
// itself: any changed byte changes the result. Fed in turn, Hash64(b, Hash64(a)) keys a then b.

#include <cstdint>
#include <string_view>

namespace engine {

std::uint64_t Hash64(std::string_view bytes, std::uint64_t seed = 0);

}  // namespace engine
