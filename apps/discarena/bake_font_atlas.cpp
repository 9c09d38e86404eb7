// Bakes a font's atlas as the game ships it with its assets:
//   discarena_font_atlas <font file> <bake size> <atlas file>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ui/font.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <font file> <bake size> <atlas file>\n", argv[0]);
    return 2;
  }
  char* end = nullptr;
  const float bakeSize = std::strtof(argv[2], &end);
  if (end == argv[2] || *end != '\0' || !(bakeSize >= 8 && bakeSize <= 256)) {
    std::fprintf(stderr, "%s: the bake size %s is not a number from 8 to 256\n", argv[0], argv[2]);
    return 2;
  }
  std::string error;
  if (!engine::ui::Fonts::WriteShippedAtlas(argv[1], bakeSize, argv[3], error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
