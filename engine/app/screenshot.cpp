/*
 * Moves RGBA8 pixels between a vector and a PNG file through stb, with four bytes per pixel and no
 * padding between rows. Both functions return false with a reason in `error` when they fail.
 */
#include "engine/app/screenshot.h"

// Our own static copies of the stb functions, so no other library's copy can clash with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height, std::string& error) {
  // stb gets only a pointer, so a shorter vector would be read past its end. A 2 by 3 image needs
  // exactly 24 bytes; widening to size_t first keeps the product from overflowing int.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    error = "image size does not match its pixels";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error) {
  int channels = 0;
  // The last argument makes stb deliver four channels whatever the file holds.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    error = "cannot read " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
    return false;
  }
  rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace engine
