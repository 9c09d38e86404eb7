#pragma once
// GPU copies of meshes and textures, and the shader programs, for the GLES3 backend.

#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>

#include "engine/render/frame_packet.h"
#include "engine/render/mesh.h"

namespace engine::gles {

struct Program {
  GLuint id = 0;
  GLint viewProjection = -1, textureTransform = -1, texture = -1, lightDirection = -1,
        lightColor = -1, sky = -1, ground = -1, cameraPosition = -1, cameraRight = -1, cameraUp = -1,
        projection = -1;
};

// Builds and links a program; 0 (with the log written) on failure.
Program MakeProgram(const char* vertex, const char* fragment, const char* label);

class Resources {
 public:
  // Forgets every object without deleting it (the context that owned them is gone).
  void Forget();
  // Deletes every object (the context is current).
  void Release();

  // The mesh's vertex array, uploaded or refreshed as needed; 0 for an empty mesh.
  GLuint MeshArray(const Mesh& mesh, std::int64_t frame);
  // The texture's GL name (white for 0 or an unknown id).
  GLuint TextureName(TextureId id, const FramePacket& packet, std::int64_t frame);
  // Drops objects not used for a while.
  void Evict(std::int64_t frame);

  GLuint instanceBuffer = 0;  // bound to attributes 5..11 of mesh arrays
 private:
  struct MeshEntry {
    GLuint array = 0, vertices = 0, indices = 0;
    std::uint32_t version = 0;
    std::int64_t used = 0;
  };
  struct TextureEntry {
    GLuint name = 0;
    std::uint32_t version = 0;
    std::int64_t used = 0;
  };
  void Upload(MeshEntry& entry, const Mesh& mesh);
  void Upload(TextureEntry& entry, const Texture& texture);
  std::unordered_map<std::uint32_t, MeshEntry> meshes_;
  std::unordered_map<std::uint32_t, TextureEntry> textures_;
  GLuint white_ = 0;
};

}  // namespace engine::gles
