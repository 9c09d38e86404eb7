/*
 * Builds shader programs and keeps GPU copies of meshes and textures, keyed by id and uploaded
 * when a frame first asks for them. A copy is uploaded again when its stored version differs from
 * the source's, and each request stamps it with the frame number. Evict uses that stamp to delete
 * what has gone idle. The GL calls need the owning context current; Forget makes none, which suits
 * a lost context.
 */
#include "engine/render/gles_resources.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gles_shaders.h"

namespace engine::gles {

namespace {
// Returns 0 after logging, with the shader already deleted, so the caller owns something only when
// the result is nonzero.
GLuint Compile(GLenum kind, const char* source, const char* label) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error(std::string("GLES shader ") + label + " failed to compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

constexpr int kFrameToKeep = 300;  // frames an unused GPU object survives
}  // namespace

// Both stages are compiled before either is checked, so one run logs the errors of both. On
// failure the returned Program keeps id 0 and locations of -1, and the objects made here are
// deleted.
Program MakeProgram(const char* vertex, const char* fragment, const char* label) {
  Program program;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, label);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, label);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // Attached shaders are only marked for deletion here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    Log::Error(std::string("GLES program ") + label + " failed to link: " + log);
    glDeleteProgram(id);
    return program;
  }
  program.id = id;
  // A uniform the linked program does not use yields -1, which glUniform calls ignore, so one
  // struct serves every shader pair.
  program.viewProjection = glGetUniformLocation(id, "uViewProjection");
  program.textureTransform = glGetUniformLocation(id, "uTextureTransform");
  program.texture = glGetUniformLocation(id, "uTexture");
  program.lightDirection = glGetUniformLocation(id, "uLightDirection");
  program.lightColor = glGetUniformLocation(id, "uLightColor");
  program.sky = glGetUniformLocation(id, "uSky");
  program.ground = glGetUniformLocation(id, "uGround");
  program.cameraPosition = glGetUniformLocation(id, "uCameraPosition");
  program.cameraRight = glGetUniformLocation(id, "uCameraRight");
  program.cameraUp = glGetUniformLocation(id, "uCameraUp");
  program.projection = glGetUniformLocation(id, "uProjection");
  return program;
}

// Zeroed names and empty maps make the next request generate fresh objects; names kept past a
// context loss could match unrelated objects in a new one.
void Resources::Forget() {
  meshes_.clear();
  textures_.clear();
  white_ = 0;
  instanceBuffer = 0;
}

// Forget comes last because it clears the names being deleted.
void Resources::Release() {
  for (auto& [id, entry] : meshes_) {
    glDeleteVertexArrays(1, &entry.array);
    glDeleteBuffers(1, &entry.vertices);
    glDeleteBuffers(1, &entry.indices);
  }
  for (auto& [id, entry] : textures_) glDeleteTextures(1, &entry.name);
  if (white_) glDeleteTextures(1, &white_);
  if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
  Forget();
}

// A refresh reuses the existing GL names, so an array handed out earlier shows the new data.
void Resources::Upload(MeshEntry& entry, const Mesh& mesh) {
  if (!entry.array) {
    glGenVertexArrays(1, &entry.array);
    glGenBuffers(1, &entry.vertices);
    glGenBuffers(1, &entry.indices);
  }
  // Interleaved: position, normal, uv, then the first two blend shapes' offsets.
  const int count = mesh.vertexCount();
  // Each vertex takes 14 floats: position at 0, normal at 3, uv at 6, offsets at 8 and 11. The
  // zero fill gives meshes with fewer than two shapes offsets that no weight can move.
  std::vector<float> data(size_t(count) * 14, 0.0f);
  const auto& shapes = mesh.blendShapes();
  for (int i = 0; i < count; ++i) {
    float* v = &data[size_t(i) * 14];
    const Vector3 p = mesh.vertices()[size_t(i)], n = mesh.normals()[size_t(i)];
    const Vector2 t = mesh.uv()[size_t(i)];
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = n.x, v[4] = n.y, v[5] = n.z, v[6] = t.x, v[7] = t.y;
    for (size_t s = 0; s < 2 && s < shapes.size(); ++s) {
      const Vector3 d = shapes[s].deltaVertices[size_t(i)];
      v[8 + s * 3] = d.x, v[9 + s * 3] = d.y, v[10 + s * 3] = d.z;
    }
  }
  glBindVertexArray(entry.array);
  glBindBuffer(GL_ARRAY_BUFFER, entry.vertices);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  const GLsizei stride = 14 * sizeof(float);
  const GLint sizes[5] = {3, 3, 2, 3, 3};
  // Offsets run 0, 12, 24, 32, 44 bytes and end at the 56-byte stride; the sizes, the slot order
  // and the packing above must change together.
  size_t offset = 0;
  for (GLuint a = 0; a < 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    offset += size_t(sizes[a]) * sizeof(float);
  }
  // The vertex array records this binding, so it must happen while entry.array is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  if (!instanceBuffer) glGenBuffers(1, &instanceBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  // Slots 5 to 11 are enabled and advance once per instance but get no pointers here; a draw must
  // point them into the instance buffer first.
  for (GLuint a = kModel; a <= kParams; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  entry.version = mesh.version();
}

GLuint Resources::MeshArray(const Mesh& mesh, std::int64_t frame) {
  if (mesh.vertexCount() == 0 || mesh.indices().empty()) return 0;
  MeshEntry& entry = meshes_[mesh.id()];
  // Testing the name as well catches a new entry, whose version 0 could equal the mesh's.
  if (!entry.array || entry.version != mesh.version()) Upload(entry, mesh);
  entry.used = frame;
  return entry.array;
}

void Resources::Upload(TextureEntry& entry, const Texture& texture) {
  if (!entry.name) glGenTextures(1, &entry.name);
  glBindTexture(GL_TEXTURE_2D, entry.name);
  // Rows are tightly packed: at the default alignment of 4, a two-byte-per-pixel row 3 wide would
  // be read as 8 bytes, not 6.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool alpha = texture.format() == TextureFormat::Alpha8;
  if (alpha) {
    // Coverage textures read as white with the byte as alpha: luminance 255 beside each byte,
    // which GLES3 and WebGL2 both sample that way (WebGL2 has no texture swizzle).
    const std::vector<std::uint8_t>& coverage = texture.pixels();
    // A coverage byte of 128 becomes the pair 255, 128 and samples as white with an alpha of about
    // 0.5.
    std::vector<std::uint8_t> pairs(coverage.size() * 2, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) pairs[i * 2 + 1] = coverage[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, texture.width(), texture.height(), 0, GL_LUMINANCE_ALPHA,
                 GL_UNSIGNED_BYTE, pairs.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels().data());
  }
  const bool repeat = texture.wrapMode() == TextureWrapMode::Repeat;
  const bool point = texture.filterMode() == FilterMode::Point;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  // Tiled textures get mipmaps so a far floor does not shimmer.
  if (repeat && !point) {
    // Runs after level 0 is in place, since the smaller levels are built from it; a mipmapped
    // filter without them would leave the texture incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
  }
  entry.version = texture.version();
}

// A cache hit binds nothing, while an upload changes the current binding, so the caller must bind
// the returned name itself. The 1x1 white fallback leaves a colour unchanged when multiplied by
// it, and Evict does not touch it.
GLuint Resources::TextureName(TextureId id, const FramePacket& packet, std::int64_t frame) {
  const Texture* texture = id ? packet.FindTexture(id) : nullptr;
  if (!texture) {
    if (!white_) {
      const std::uint8_t pixel[4] = {255, 255, 255, 255};
      glGenTextures(1, &white_);
      glBindTexture(GL_TEXTURE_2D, white_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
  }
  TextureEntry& entry = textures_[id];
  if (!entry.name || entry.version != texture->version()) Upload(entry, *texture);
  entry.used = frame;
  return entry.name;
}

// An object last used in frame 100 survives through frame 400 and goes at 401. Since erase returns
// the next iterator, only the other branch advances.
void Resources::Evict(std::int64_t frame) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame - it->second.used > kFrameToKeep) {
      glDeleteVertexArrays(1, &it->second.array);
      glDeleteBuffers(1, &it->second.vertices);
      glDeleteBuffers(1, &it->second.indices);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame - it->second.used > kFrameToKeep) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::gles
