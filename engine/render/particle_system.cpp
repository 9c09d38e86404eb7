/*
 * Emits, moves and draws particles on the CPU. Update runs Simulate, which first ages and moves
 * the live particles and then walks the emission cycle, calling Spawn for bursts and for the
 * steady rate; Gather turns the survivors into quads. Two flags carry the state: emitting_ drops
 * when a non-looping cycle ends, while playing_ holds until the last particle has died, unless
 * Stop clears both. The random draws share one generator with a fixed seed, so the same calls in
 * the same order repeat the same particles.
 */
#include "engine/render/particle_system.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
const std::shared_ptr<Texture>& SoftDot() {
  static const std::shared_ptr<Texture> dot = Texture::SoftCircle(64, 0.25f);
  return dot;
}
const std::shared_ptr<Material>& DefaultParticleMaterial() {
  static const std::shared_ptr<Material> material = Material::Create(ShaderKind::Sprite, Color::white(), "Particle");
  return material;
}
}  // namespace

ParticleSystem::ParticleSystem() : random_(std::minstd_rand::default_seed) { SetSharedMaterial(DefaultParticleMaterial()); }

float ParticleSystem::Draw(MinMax range) {
  if (range.min == range.max) return range.min;
  // The distribution needs its low end first, so a range given backwards is put in order here.
  return std::uniform_real_distribution<float>(std::min(range.min, range.max), std::max(range.min, range.max))(random_);
}

void ParticleSystem::Play() {
  if (!playing_) {
    cycleTime_ = 0;
    rateCarry_ = 0;
  }
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) { Spawn(std::clamp(count, 0, 100000)); }

void ParticleSystem::Spawn(int count) {
  const Vector3 origin = transform().position();
  const Quaternion rotation = transform().rotation();
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < count && int(particles_.size()) < main_.maxParticles; ++i) {
    Vector3 direction;
    if (shape_ == Shape::Sphere) {
      // Equal slices of height on a sphere have equal area, so a uniform height and angle spread
      // the directions evenly.
      const float z = unit(random_) * 2 - 1, a = unit(random_) * 2 * Mathf::PI, r = std::sqrt(1 - z * z);
      direction = {r * std::cos(a), z, r * std::sin(a)};
    } else {
      // Uniform over the cap of the cone about local up.
      const float cosMax = std::cos(shapeAngle_ * Mathf::Deg2Rad);
      // At 25 degrees cosMax is about 0.906, so y falls between 0.906 and 1; at 180 degrees the
      // cap is the full sphere.
      const float y = 1 - unit(random_) * (1 - cosMax), a = unit(random_) * 2 * Mathf::PI;
      const float r = std::sqrt(std::max(0.0f, 1 - y * y));
      direction = rotation * Vector3{r * std::cos(a), y, r * std::sin(a)};
    }
    Particle p;
    p.position = origin + direction * (shapeRadius_ * unit(random_));
    p.velocity = direction * Draw(main_.startSpeed);
    // The lower bound keeps the division by lifetime in Gather away from zero.
    p.lifetime = std::max(Draw(main_.startLifetime), 0.01f);
    p.size = std::max(Draw(main_.startSize), 0.0f);
    p.rotation = Draw(main_.startRotation);
    p.color = main_.startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0) return;
  const Vector3 gravity = Vector3::down() * (9.81f * main_.gravityModifier);
  for (auto& p : particles_) {
    p.age += seconds;
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // Particles already alive have moved by now, so stopping the emission does not freeze them.
  if (!playing_ || !emitting_) return;
  const float duration = std::max(main_.duration, 0.01f);
  float remaining = seconds;
  // Step cycle by cycle so bursts inside a long frame are not skipped.
  while (remaining > 0 && emitting_) {
    const float start = cycleTime_;
    const float end = std::min(duration, start + remaining);
    // The span includes its start but not its end, so a burst on the seam between two frames fires
    // once. Bursts with a negative time fire at the start of the cycle.
    for (const Burst& burst : bursts_)
      if ((burst.time >= start && burst.time < end) || (start == 0 && burst.time <= 0)) Spawn(burst.count);
    // The fraction is carried over: at 10 per second and 0.016 s frames each frame adds 0.16, so
    // the seventh reaches 1.12, spawns one and keeps 0.12.
    rateCarry_ += rate_ * (end - start);
    const int steady = int(rateCarry_);
    rateCarry_ -= float(steady);
    Spawn(steady);
    remaining -= end - start;
    cycleTime_ = end;
    if (cycleTime_ >= duration) {
      if (main_.loop) cycleTime_ = 0;
      else emitting_ = false;
    }
    // A remainder too small to change the float cycle time would otherwise loop forever.
    if (start == end) break;
  }
  if (!emitting_ && !main_.loop) playing_ = !particles_.empty();
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (main_.playOnAwake && !playing_) Play();
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
  // Simulate returns before its own check once emission has ended, so the death of the last
  // particle is noticed here.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Gather(FramePacket& packet, const Matrix4&) {
  if (particles_.empty()) return;
  const Material* material = sharedMaterial().get();
  const auto& texture = material && material->mainTexture() ? material->mainTexture() : SoftDot();
  const TextureId id = packet.UseTexture(texture);
  const Color tint = material ? material->color() : Color::white();
  static const PropertyId kAdditive = Material::PropertyToId("_Additive");
  const bool additive = material && material->GetFloat(kAdditive) > 0.5f;
  for (const auto& p : particles_) {
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    ParticleQuad quad;
    quad.center = p.position;
    quad.size = p.size * Mathf::LerpUnclamped(sizeStart_, sizeEnd_, t);
    quad.rotation = p.rotation;
    quad.color = p.color * Color::Lerp(colorStart_, colorEnd_, t) * tint;
    quad.texture = id;
    quad.additive = additive;
    packet.particles.push_back(quad);
  }
}

}  // namespace engine
