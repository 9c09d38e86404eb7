#pragma once
// PNG files of drawn frames.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA8 rows (top row first) as a PNG; false with `error` set when the size is wrong or
// the file cannot be written.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height, std::string& error);

// Reads a PNG into RGBA8 rows (top row first); false with `error` set on failure.
bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error);

}  // namespace engine
