/*
 * Saves a baked glyph atlas as one binary file and loads it back. Write lays down a header, then
 * the glyph records, then the pixels, and Read takes them in the same order, so a change to one
 * side needs the same change to the other. Read goes from cheap header checks to the allocation,
 * the hash and the glyph checks, and hands out an atlas only when all have passed. The functions
 * share no state beyond the format constants.
 */
#include "engine/ui/font_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/core/hash.h"
#include "engine/platform/files.h"

namespace engine::ui::FontCache {

namespace {

// Eight raw bytes with no terminating zero, so they are compared with memcmp and written with an
// explicit length.
constexpr char kMagic[8] = {'D', 'A', 'A', 'T', 'L', 'A', 'S', '1'};
// magic, key, width, height, glyph count, checksum of what follows the header
constexpr std::size_t kHeaderBytes = 8 + 8 + 4 + 4 + 4 + 8;
// 28 bytes: four 2-byte box sides and five 4-byte floats, as Write's loop puts them and Read's
// loop takes them.
constexpr std::size_t kGlyphBytes = 4 * 2 + 5 * 4;
constexpr int kLargestSide = 2048;

// Little-endian fields, whatever the machine.
void PutUint(std::string& out, std::uint64_t value, int bytes) {
  // Lowest byte first: 0x0102 in two bytes goes out as 02, then 01.
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}
void PutFloat(std::string& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  PutUint(out, bits, 4);
}

// `size` bytes from the file's position; false at an error or the end of the file before them.
bool ReadAll(int fd, void* to, std::size_t size) {
  auto* at = static_cast<char*>(to);
  while (size > 0) {
    // A read may deliver less than asked for, so the loop advances by what came; one interrupted
    // by a signal is simply repeated.
    const ssize_t n = ::read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= std::size_t(n);
  }
  return true;
}

// Decodes what PutUint and PutFloat wrote, moving `at` along. It does no range checks: the caller
// must know that enough bytes are left, as Read does from its size checks.
struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
  std::uint64_t Uint(int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= std::uint64_t(std::uint8_t(bytes[at + size_t(i)])) << (8 * i);
    at += size_t(count);
    return value;
  }
  float Float() {
    const auto bits = std::uint32_t(Uint(4));
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  }
};

}  // namespace

std::string FileName(const std::string& fontName, float bakeSize) {
  std::string name;
  for (char c : fontName) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    name.push_back(plain ? c : '_');
  }
  // The size is rounded, so 71.6 and 72 both give "-72.atlas"; the key, not the name, decides
  // whether the file fits.
  return name + "-" + std::to_string(int(std::lround(bakeSize))) + ".atlas";
}

std::string PathFor(const std::string& folder, const std::string& fontName, float bakeSize) {
  return folder + "/cache/" + FileName(fontName, bakeSize);
}

std::optional<Atlas> Read(const std::string& path, std::uint64_t key, std::size_t glyphCount) {
  // Read straight into the buffer that becomes the texture's pixels: the atlas is most of what a
  // start reads, and every extra copy of it is two megabytes of fresh pages.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info;
  char header[kHeaderBytes];
  // Pipes and devices are turned away before the first read; O_NONBLOCK above keeps the open
  // itself from waiting on a pipe.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ReadAll(fd, header, kHeaderBytes) ||
      std::memcmp(header, kMagic, 8) != 0)
    return std::nullopt;
  Reader in{std::string_view(header, kHeaderBytes), 8};
  if (in.Uint(8) != key) return std::nullopt;
  Atlas atlas;
  atlas.width = int(in.Uint(4));
  atlas.height = int(in.Uint(4));
  const std::uint64_t count = in.Uint(4);
  const std::uint64_t checksum = in.Uint(8);
  // Checked before the sizes are computed from them, which holds the pixels to 2048 × 2048 × 2
  // bytes, 8 MiB.
  if (atlas.width < 1 || atlas.width > kLargestSide || atlas.height < 1 || atlas.height > kLargestSide ||
      count != glyphCount)
    return std::nullopt;
  const std::size_t glyphBytes = kGlyphBytes * glyphCount;
  const std::size_t pixelBytes = std::size_t(atlas.width) * std::size_t(atlas.height) * 2;
  // Compared before the buffer is allocated. A 1024 × 512 atlas with 200 glyphs must be 36 + 5600
  // + 1048576 = 1054212 bytes long.
  if (std::uint64_t(info.st_size) != kHeaderBytes + glyphBytes + pixelBytes) return std::nullopt;
  std::vector<std::uint8_t> body(glyphBytes + pixelBytes);
  char past;
  // Exactly the size it had: a file that grows or shrinks while it is read is not taken.
  if (!ReadAll(fd, body.data(), body.size()) || ::read(fd, &past, 1) != 0) return std::nullopt;
  const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
  if (Hash64(bytes) != checksum) return std::nullopt;
  in = Reader{bytes, 0};
  atlas.glyphs.resize(glyphCount);
  for (PackedGlyph& glyph : atlas.glyphs) {
    glyph.x0 = std::uint16_t(in.Uint(2));
    glyph.y0 = std::uint16_t(in.Uint(2));
    glyph.x1 = std::uint16_t(in.Uint(2));
    glyph.y1 = std::uint16_t(in.Uint(2));
    glyph.xoff = in.Float();
    glyph.yoff = in.Float();
    glyph.xadvance = in.Float();
    glyph.xoff2 = in.Float();
    glyph.yoff2 = in.Float();
    // An empty box (x0 equal to x1) is accepted; only reversed or overhanging ones are refused.
    const bool inside = glyph.x0 <= glyph.x1 && glyph.x1 <= atlas.width && glyph.y0 <= glyph.y1 &&
                        glyph.y1 <= atlas.height;
    const bool finite = std::isfinite(glyph.xoff) && std::isfinite(glyph.yoff) && std::isfinite(glyph.xadvance) &&
                        std::isfinite(glyph.xoff2) && std::isfinite(glyph.yoff2);
    if (!inside || !finite) return std::nullopt;
  }
  // Drops the glyph records from the front so the same allocation, now starting at the first
  // pixel, moves into the atlas.
  body.erase(body.begin(), body.begin() + std::ptrdiff_t(glyphBytes));
  atlas.pixels = std::move(body);
  return atlas;
}

bool Write(const std::string& path, std::uint64_t key, const Atlas& atlas, std::string* error) {
  // Read derives the pixel length from width and height, so a buffer of another length would make
  // a file it refuses.
  if (atlas.pixels.size() != std::size_t(atlas.width) * std::size_t(atlas.height) * 2) {
    if (error) *error = "the atlas has " + std::to_string(atlas.pixels.size()) + " bytes for its size";
    return false;
  }
  std::string body;
  body.reserve(kGlyphBytes * atlas.glyphs.size() + atlas.pixels.size());
  for (const PackedGlyph& glyph : atlas.glyphs) {
    for (std::uint16_t side : {glyph.x0, glyph.y0, glyph.x1, glyph.y1}) PutUint(body, side, 2);
    for (float value : {glyph.xoff, glyph.yoff, glyph.xadvance, glyph.xoff2, glyph.yoff2}) PutFloat(body, value);
  }
  body.append(reinterpret_cast<const char*>(atlas.pixels.data()), atlas.pixels.size());
  std::string file(kMagic, 8);
  PutUint(file, key, 8);
  PutUint(file, std::uint64_t(atlas.width), 4);
  PutUint(file, std::uint64_t(atlas.height), 4);
  PutUint(file, atlas.glyphs.size(), 4);
  // Hashes the glyph records and pixels together, the same span Read hashes after the header.
  PutUint(file, Hash64(body), 8);
  file += body;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!MakeFolders(folder)) {
    if (error) *error = "cannot create " + folder;
    return false;
  }
  return WriteFileAtomic(path, file, error);
}

}  // namespace engine::ui::FontCache
