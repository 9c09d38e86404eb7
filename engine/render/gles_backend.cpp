/*
 * Draws one frame packet with OpenGL ES 3. Draw builds the GL objects when they are missing, has
 * PlanFrame group the packet, clears, draws the scene once per camera and lays the UI over the
 * result. The scene passes and the UI pass all flatten their data into one shared float vector,
 * upload it whole and then draw ranges of it, so the upload order must match the order in which
 * batches or runs are walked. Passes also hand GL state to each other: blending, depth writes,
 * culling and scissor are switched at set points, and moving a step can change what later ones
 * draw.
 */
#include "engine/render/gles_backend.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "engine/render/draw_plan.h"
#include "engine/render/gles_resources.h"
#include "engine/render/gles_shaders.h"

namespace engine {

using gles::Program;

// Holds the GL names, which are usable only while `ready` is true. Setup fills them, and Release
// or ContextLost ends their use.
struct GlesBackend::Impl {
  bool ready = false;
  // Counts runs of Setup, so it goes up again each time a lost context is rebuilt.
  int setups = 0;
  // Goes up by one per Draw and is passed with each resource request, so that Evict gets the same
  // clock.
  std::int64_t frame = 0;
  gles::Resources resources;
  Program mesh[gles::kMeshVariants];  // by gles::MeshVariant bits
  Program shadow, particle, trail, ui;
  GLuint quadArray = 0, quadBuffer = 0;  // shadows and particles: a corner quad + instances
  GLuint shadowInstances = 0, particleInstances = 0;
  GLuint trailArray = 0, trailBuffer = 0, uiArray = 0, uiBuffer = 0;
  int lastWidth = 0, lastHeight = 0;
  // Staging space for vertex and instance data. Each pass clears and refills it, so nothing in it
  // may be relied on after the next pass starts.
  std::vector<float> scratch;
  std::vector<bool> glossy;  // per batch of the list being drawn: any item has a highlight
  DrawPlan plan;             // planned again every frame, in the same storage

  void Setup();
  void Release();
  void DrawScene(const FramePacket& packet, const DrawPlan& plan, const CameraView& camera, RenderStats& stats);
  void DrawBatches(const FramePacket& packet, const std::vector<InstanceBatch>& batches, const CameraView& camera,
                   RenderStats& stats);
  void DrawShadows(const FramePacket& packet, const Matrix4& viewProjection, RenderStats& stats);
  void DrawParticles(const FramePacket& packet, const DrawPlan& plan, const CameraView& camera,
                     const Matrix4& viewProjection, RenderStats& stats);
  void DrawTrails(const FramePacket& packet, const CameraView& camera, const Matrix4& viewProjection, RenderStats& stats);
  void DrawUi(const FramePacket& packet, const DrawPlan& plan, RenderStats& stats);
};

namespace {
// Records into the bound vertex array and takes its data from whatever GL_ARRAY_BUFFER is bound at
// the call, so bind both first. Divisor 0 advances per vertex, 1 per instance.
void Attribute(GLuint index, GLint size, GLsizei stride, size_t offset, GLuint divisor) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(index, divisor);
}
// Replaces the buffer's whole store, so earlier contents and sizes don't matter, and leaves the
// buffer bound to GL_ARRAY_BUFFER.
void Upload(GLuint buffer, const std::vector<float>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
}
void Push(std::vector<float>& out, Color c) { out.insert(out.end(), {c.r, c.g, c.b, c.a}); }
}  // namespace

// Needs a current GL context. The trail and UI layouts are recorded once here because each has a
// single buffer; quadArray is left without a layout since shadows and particles point it at
// different buffers on every use.
void GlesBackend::Impl::Setup() {
  for (int variant = 0; variant < gles::kMeshVariants; ++variant) {
    // A glossy variant is only a different program when it is lit.
    if ((variant & gles::kMeshGlossy) && !(variant & gles::kMeshLit)) continue;
    mesh[variant] = gles::MakeProgram(gles::kMeshVertex, gles::MeshFragment(variant).c_str(), "mesh");
  }
  shadow = gles::MakeProgram(gles::kShadowVertex, gles::kShadowFragment, "shadow");
  particle = gles::MakeProgram(gles::kParticleVertex, gles::kParticleFragment, "particle");
  trail = gles::MakeProgram(gles::kTrailVertex, gles::kTrailFragment, "trail");
  ui = gles::MakeProgram(gles::kUiVertex, gles::kUiFragment, "ui");
  glGenBuffers(1, &quadBuffer);
  // Two triangles spanning -1 to 1 on both axes, drawn as six plain vertices without an index
  // buffer.
  const float corners[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glGenBuffers(1, &shadowInstances);
  glGenBuffers(1, &particleInstances);
  glGenVertexArrays(1, &quadArray);
  glGenVertexArrays(1, &trailArray);
  glGenBuffers(1, &trailBuffer);
  glGenVertexArrays(1, &uiArray);
  glGenBuffers(1, &uiBuffer);
  glBindVertexArray(trailArray);
  glBindBuffer(GL_ARRAY_BUFFER, trailBuffer);
  // 11 floats per vertex: position 3, tangent 3, side 1, colour 4. DrawTrails must push them in
  // this order.
  Attribute(0, 3, 11 * sizeof(float), 0, 0);
  Attribute(1, 3, 11 * sizeof(float), 3 * sizeof(float), 0);
  Attribute(2, 1, 11 * sizeof(float), 6 * sizeof(float), 0);
  Attribute(3, 4, 11 * sizeof(float), 7 * sizeof(float), 0);
  glBindVertexArray(uiArray);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
  // 9 floats per vertex: position 2, texture coordinates 2, colour 4, textured flag 1, as DrawUi
  // pushes them.
  Attribute(0, 2, 9 * sizeof(float), 0, 0);
  Attribute(1, 2, 9 * sizeof(float), 2 * sizeof(float), 0);
  Attribute(2, 4, 9 * sizeof(float), 4 * sizeof(float), 0);
  Attribute(3, 1, 9 * sizeof(float), 8 * sizeof(float), 0);
  glBindVertexArray(0);
  ready = true;
  ++setups;
}

// Does nothing unless `ready`, so after ContextLost no names of the dead context are deleted.
// Otherwise the context must be current.
void GlesBackend::Impl::Release() {
  if (!ready) return;
  resources.Release();
  // Slots that Setup skipped have no program, hence the test of the id.
  for (Program& p : mesh)
    if (p.id) glDeleteProgram(p.id);
  for (Program* p : {&shadow, &particle, &trail, &ui})
    if (p->id) glDeleteProgram(p->id);
  const GLuint buffers[] = {quadBuffer, shadowInstances, particleInstances, trailBuffer, uiBuffer};
  glDeleteBuffers(5, buffers);
  const GLuint arrays[] = {quadArray, trailArray, uiArray};
  glDeleteVertexArrays(3, arrays);
  ready = false;
}

// Works in two passes over the same list: the first packs all instances and notes which batches
// have a highlight, the second draws each batch from its part of the buffer. Called once for
// opaque and once for transparent batches, per camera.
void GlesBackend::Impl::DrawBatches(const FramePacket& packet, const std::vector<InstanceBatch>& batches,
                                    const CameraView& camera, RenderStats& stats) {
  if (batches.empty()) return;
  // Every batch's instances go into one buffer; each batch points its attributes at its part.
  scratch.clear();
  glossy.assign(batches.size(), false);
  for (size_t b = 0; b < batches.size(); ++b)
    for (int index : batches[b].items) {
      const DrawItem& item = packet.draws[size_t(index)];
      // 28 floats per instance: model matrix 16, colour 4, second colour 4, parameters 4. The
      // stride and byte offsets below depend on this order.
      scratch.insert(scratch.end(), item.model.m, item.model.m + 16);
      Push(scratch, item.baseColor);
      Push(scratch, item.color2);
      scratch.insert(scratch.end(), {item.gloss, item.emission, item.blendWeights[0], item.blendWeights[1]});
      // One item with gloss is enough to give its whole batch the glossy program, as a batch is a
      // single call.
      if (item.gloss > 0) glossy[b] = true;
    }
  if (!resources.instanceBuffer) glGenBuffers(1, &resources.instanceBuffer);
  Upload(resources.instanceBuffer, scratch);
  const Matrix4 viewProjection = camera.projection * camera.view;
  // Only the first light shades meshes, so the packet must hold at least one light whenever a
  // batch is drawn.
  const LightData& key = packet.lights.front();
  // Local to the call, so the uniforms are set afresh for every list and camera even if the same
  // program was used last.
  const Program* current = nullptr;
  glActiveTexture(GL_TEXTURE0);
  const GLsizei stride = 28 * sizeof(float);
  size_t first = 0;
  for (size_t b = 0; b < batches.size(); ++b) {
    const InstanceBatch& batch = batches[b];
    const size_t count = batch.items.size();
    const bool lit = batch.shader == ShaderKind::Lit || batch.shader == ShaderKind::Transparent;
    // An id that is missing from the packet's table falls back to the untextured program, like id
    // 0.
    const bool textured = batch.texture != 0 && packet.FindTexture(batch.texture);
    // The glossy bit is set only together with the lit bit, so the slots that Setup leaves empty
    // are never chosen.
    const int variant = (textured ? gles::kMeshTextured : 0) | (lit ? gles::kMeshLit : 0) |
                        (lit && glossy[b] ? gles::kMeshGlossy : 0);
    const Program& program = mesh[variant];
    // Without a program or a vertex array the batch is skipped and not counted in the stats.
    const GLuint array = program.id ? resources.MeshArray(*batch.mesh, frame) : 0;
    if (array) {
      if (&program != current) {
        current = &program;
        glUseProgram(program.id);
        glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, viewProjection.m);
        glUniform3f(program.lightDirection, key.direction.x, key.direction.y, key.direction.z);
        glUniform3f(program.lightColor, key.color.r * key.intensity, key.color.g * key.intensity,
                    key.color.b * key.intensity);
        glUniform3f(program.sky, packet.ambient.sky.r, packet.ambient.sky.g, packet.ambient.sky.b);
        glUniform3f(program.ground, packet.ambient.ground.r, packet.ambient.ground.g, packet.ambient.ground.b);
        glUniform3f(program.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
        glUniform1i(program.texture, 0);
      }
      glBindVertexArray(array);
      glBindBuffer(GL_ARRAY_BUFFER, resources.instanceBuffer);
      // GLES3 has no base instance for a draw, so the attribute pointers are moved instead. With 3
      // instances before this batch, base is 3 * 112 = 336 bytes.
      const size_t base = first * size_t(stride);
      for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(gles::kModel + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
      // The matrix takes bytes 0 to 63 as four columns; the colours follow at 64 and 80, the
      // parameters at 96.
      glVertexAttribPointer(gles::kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 64));
      glVertexAttribPointer(gles::kColor2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 80));
      glVertexAttribPointer(gles::kParams, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 96));
      if (textured) {
        glBindTexture(GL_TEXTURE_2D, resources.TextureName(batch.texture, packet, frame));
        glUniform4f(program.textureTransform, batch.textureScale.x, batch.textureScale.y, batch.textureOffset.x,
                    batch.textureOffset.y);
      }
      // Sprites show from both sides. Culling is set for each batch because the list can mix
      // sprites with solid meshes and earlier passes turn it off.
      if (batch.shader == ShaderKind::Sprite) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      const SubMesh& sub = batch.mesh->subMeshes()[size_t(batch.submesh)];
      // The index offset is in bytes: indexStart 300 gives 1200 with 32-bit indices.
      glDrawElementsInstanced(GL_TRIANGLES, sub.indexCount, GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(size_t(sub.indexStart) * sizeof(std::uint32_t)),
                              GLsizei(count));
      ++stats.drawCalls;
      stats.instances += int(count);
      stats.triangles += sub.indexCount / 3 * int(count);
    }
    // Advances for skipped batches too, since their instances are in the buffer; otherwise later
    // batches would read the wrong placements.
    first += count;
  }
  glBindVertexArray(0);
}

// Draws all blobs in one instanced call. DrawScene must already have turned blending on and depth
// writes off.
void GlesBackend::Impl::DrawShadows(const FramePacket& packet, const Matrix4& viewProjection, RenderStats& stats) {
  if (packet.shadows.empty() || !shadow.id) return;
  scratch.clear();
  for (const ShadowBlob& blob : packet.shadows)
    scratch.insert(scratch.end(), {blob.center.x, blob.center.y, blob.center.z, blob.radius, blob.opacity});
  Upload(shadowInstances, scratch);
  glBindVertexArray(quadArray);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
  Attribute(0, 2, 2 * sizeof(float), 0, 0);
  glBindBuffer(GL_ARRAY_BUFFER, shadowInstances);
  // Centre and radius travel together as one vec4; opacity, the fifth float, is the second
  // attribute.
  Attribute(1, 4, 5 * sizeof(float), 0, 1);
  Attribute(2, 1, 5 * sizeof(float), 4 * sizeof(float), 1);
  // DrawParticles enables attribute 3 in this shared array. Left on, it would still read from the
  // particle buffer during the shadow draw.
  glDisableVertexAttribArray(3);
  glUseProgram(shadow.id);
  glUniformMatrix4fv(shadow.viewProjection, 1, GL_FALSE, viewProjection.m);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the blobs slightly towards the viewer in depth, so they don't flicker against the floor
  // they lie on.
  glPolygonOffset(-1, -1);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(packet.shadows.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  ++stats.drawCalls;
  glBindVertexArray(0);
}

// Uploads the particles of all runs back to back, then makes one instanced call per run, changing
// only offsets, blending and texture in between.
void GlesBackend::Impl::DrawParticles(const FramePacket& packet, const DrawPlan& plan, const CameraView& camera,
                                      const Matrix4& viewProjection, RenderStats& stats) {
  if (plan.particles.empty() || !particle.id) return;
  scratch.clear();
  for (const ParticleRun& run : plan.particles)
    for (int index : run.items) {
      const ParticleQuad& q = packet.particles[size_t(index)];
      // 9 floats per particle with the colour: centre 3, size 1, rotation 1 in radians, colour 4.
      scratch.insert(scratch.end(), {q.center.x, q.center.y, q.center.z, q.size, q.rotation * Mathf::Deg2Rad});
      Push(scratch, q.color);
    }
  Upload(particleInstances, scratch);
  glUseProgram(particle.id);
  glUniformMatrix4fv(particle.viewProjection, 1, GL_FALSE, viewProjection.m);
  // Rows of the view matrix are the camera's right and up in world space.
  glUniform3f(particle.cameraRight, camera.view(0, 0), camera.view(0, 1), camera.view(0, 2));
  glUniform3f(particle.cameraUp, camera.view(1, 0), camera.view(1, 1), camera.view(1, 2));
  glUniform1i(particle.texture, 0);
  glBindVertexArray(quadArray);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
  Attribute(0, 2, 2 * sizeof(float), 0, 0);
  glDisable(GL_CULL_FACE);
  const GLsizei stride = 9 * sizeof(float);
  size_t first = 0;
  for (const ParticleRun& run : plan.particles) {
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    // Points at the run's first particle: after a run of 10, the next starts at byte 10 * 36 =
    // 360.
    Attribute(1, 4, stride, first * size_t(stride), 1);
    Attribute(2, 1, stride, first * size_t(stride) + 4 * sizeof(float), 1);
    Attribute(3, 4, stride, first * size_t(stride) + 5 * sizeof(float), 1);
    // Additive runs add to what is behind them; the others cover it by their alpha.
    glBlendFunc(GL_SRC_ALPHA, run.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, resources.TextureName(run.texture, packet, frame));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(run.items.size()));
    ++stats.drawCalls;
    first += run.items.size();
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(0);
}

void GlesBackend::Impl::DrawTrails(const FramePacket& packet, const CameraView& camera, const Matrix4& viewProjection,
                                   RenderStats& stats) {
  if (packet.trailVertices.size() < 3 || !trail.id) return;
  scratch.clear();
  for (const TrailVertex& v : packet.trailVertices) {
    scratch.insert(scratch.end(), {v.position.x, v.position.y, v.position.z, v.tangent.x, v.tangent.y, v.tangent.z, v.side});
    Push(scratch, v.color);
  }
  Upload(trailBuffer, scratch);
  glUseProgram(trail.id);
  glUniformMatrix4fv(trail.viewProjection, 1, GL_FALSE, viewProjection.m);
  glUniform3f(trail.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
  glBindVertexArray(trailArray);
  glDisable(GL_CULL_FACE);
  // Whole triangles only: 8 vertices draw 6.
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(packet.trailVertices.size() / 3 * 3));
  ++stats.drawCalls;
  glBindVertexArray(0);
}

// Draws one camera's view. Opaque batches come first and fill the depth buffer; everything blended
// is then tested against it.
void GlesBackend::Impl::DrawScene(const FramePacket& packet, const DrawPlan& plan, const CameraView& camera,
                                  RenderStats& stats) {
  glViewport(camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]);
  glScissor(camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]);
  // glClear ignores the viewport but obeys the scissor, so without this a camera with a small
  // viewport would wipe the others' pictures.
  glEnable(GL_SCISSOR_TEST);
  GLbitfield clear = 0;
  if (camera.clearColorBuffer) {
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (camera.clearDepthBuffer) clear |= GL_DEPTH_BUFFER_BIT;
  // The depth mask also governs glClear; with it off the depth buffer would not be cleared.
  glDepthMask(GL_TRUE);
  if (clear) glClear(clear);
  glDisable(GL_SCISSOR_TEST);
  const Matrix4 viewProjection = camera.projection * camera.view;
  // The view mirrors z, so front faces turn clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  DrawBatches(packet, plan.opaque, camera, stats);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are hidden by opaque ones but must not hide each other, so they leave depth
  // unwritten.
  glDepthMask(GL_FALSE);
  DrawShadows(packet, viewProjection, stats);
  DrawBatches(packet, plan.transparent, camera, stats);
  DrawTrails(packet, camera, viewProjection, stats);
  DrawParticles(packet, plan, camera, viewProjection, stats);
  glDepthMask(GL_TRUE);
}

// Writes six vertices per quad in uiOrder, so a run's quad range turns into a vertex range by
// multiplying by 6.
void GlesBackend::Impl::DrawUi(const FramePacket& packet, const DrawPlan& plan, RenderStats& stats) {
  if (plan.uiRuns.empty() || !ui.id) return;
  scratch.clear();
  for (int index : plan.uiOrder) {
    const UiQuad& q = packet.uiQuads[size_t(index)];
    const Vector2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
    // Corners 0 and 1 are the bottom edge, 2 and 3 the top, which is where a gradient takes
    // color2.
    const Color colors[4] = {q.color, q.color, q.gradient ? q.color2 : q.color, q.gradient ? q.color2 : q.color};
    // Carried per vertex, so one program serves both plain and textured quads.
    const float textured = q.texture ? 1.0f : 0.0f;
    for (int corner : {0, 1, 2, 0, 2, 3}) {
      scratch.insert(scratch.end(), {q.corners[corner].x, q.corners[corner].y, uv[corner].x, uv[corner].y});
      Push(scratch, colors[corner]);
      scratch.push_back(textured);
    }
  }
  Upload(uiBuffer, scratch);
  glViewport(0, 0, packet.width, packet.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5 +
  // 0.5 = 1, where the scene's blending would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui.id);
  const Matrix4 projection = Matrix4::Ortho(0, float(packet.width), 0, float(packet.height), -1, 1);
  glUniformMatrix4fv(ui.projection, 1, GL_FALSE, projection.m);
  glUniform1i(ui.texture, 0);
  glBindVertexArray(uiArray);
  for (const UiRun& run : plan.uiRuns) {
    if (run.clip) {
      glEnable(GL_SCISSOR_TEST);
      // Clip rects share GL's bottom-left origin, so no flip is needed. Negative sizes become 0,
      // as glScissor rejects them with an error; a zero size draws nothing.
      glScissor(GLint(run.clipRect.x), GLint(run.clipRect.y), GLsizei(std::max(run.clipRect.width, 0.0f)),
                GLsizei(std::max(run.clipRect.height, 0.0f)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, resources.TextureName(run.texture, packet, frame));
    // A run with first 4 and count 3 draws 18 vertices starting at vertex 24.
    glDrawArrays(GL_TRIANGLES, run.first * 6, run.count * 6);
    ++stats.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  // Counts all quads of the packet, including those the plan left out.
  stats.uiQuads = int(packet.uiQuads.size());
}

GlesBackend::GlesBackend() : impl_(std::make_unique<Impl>()) {}
GlesBackend::~GlesBackend() { impl_->Release(); }

int GlesBackend::setups() const { return impl_->setups; }

// Makes no GL delete calls here, as the names went with the context. The next Draw sees `ready`
// false and runs Setup again.
void GlesBackend::ContextLost() {
  impl_->resources.Forget();
  impl_->ready = false;
}

// Needs a current GL context. Without cameras it still clears the drawable and draws the UI.
RenderStats GlesBackend::Draw(const FramePacket& packet) {
  Impl& d = *impl_;
  if (!d.ready) d.Setup();
  ++d.frame;
  RenderStats stats;
  PlanFrame(packet, d.plan);
  const DrawPlan& plan = d.plan;
  glViewport(0, 0, packet.width, packet.height);
  // The first camera's own clear does it when it covers the whole drawable.
  const CameraView* first = packet.cameras.empty() ? nullptr : &packet.cameras.front();
  // For a 1280 x 720 drawable, a first viewport of 0, 0, 640, 720 fails the width test, so the
  // whole drawable is cleared to black first.
  const bool covered = first && first->clearColorBuffer && first->clearDepthBuffer && first->viewport[0] <= 0 &&
                       first->viewport[1] <= 0 && first->viewport[0] + first->viewport[2] >= packet.width &&
                       first->viewport[1] + first->viewport[3] >= packet.height;
  if (!covered) {
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // Reaches the whole drawable because DrawScene and DrawUi both leave the scissor test off.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const CameraView& camera : packet.cameras) d.DrawScene(packet, plan, camera, stats);
  d.DrawUi(packet, plan, stats);
  // Runs on every 60th frame only, after drawing, when this frame's requests already carry the
  // current number.
  if (d.frame % 60 == 0) d.resources.Evict(d.frame);
  d.lastWidth = packet.width;
  d.lastHeight = packet.height;
  return stats;
}

// Reads the bottom-left area of the last drawn size, so it returns false before the first Draw and
// after ContextLost. If the GL read fails, rgba is left as it was, though width and height are
// already set.
bool GlesBackend::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!impl_->ready || impl_->lastWidth <= 0 || impl_->lastHeight <= 0) return false;
  width = impl_->lastWidth;
  height = impl_->lastHeight;
  std::vector<std::uint8_t> rows(size_t(width) * size_t(height) * 4);
  // Rows must be packed without padding, as the flip below steps by exactly width * 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL reads bottom row first; images want the top row first.
  rgba.resize(rows.size());
  const size_t stride = size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[size_t(y) * stride], &rows[size_t(height - 1 - y) * stride], stride);
  // Scene blending can leave alpha below 1 in the framebuffer, so it is forced to opaque for the
  // image.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace engine
