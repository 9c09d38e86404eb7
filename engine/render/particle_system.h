#pragma once
// Camera-facing particles emitted in bursts at given times and/or at a steady rate, simulated
// in world space with the game's scaled time. Colour and size run from their start values by
// the over-lifetime multipliers.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// A value drawn uniformly between two ends (equal ends give a constant).
struct MinMax {
  float min = 0, max = 0;
  constexpr MinMax() = default;
  constexpr MinMax(float value) : min(value), max(value) {}
  constexpr MinMax(float low, float high) : min(low), max(high) {}
};

class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    float duration = 1;         // seconds of one emission cycle
    bool loop = true;           // start a new cycle after each one
    bool playOnAwake = true;    // play when enabled
    MinMax startLifetime{1};    // seconds
    MinMax startSpeed{2};       // world units per second
    MinMax startSize{0.3f};     // world units across
    MinMax startRotation{0};    // degrees
    Color startColor = Color::white();
    float gravityModifier = 0;  // times 9.81 world units per second², downwards
    int maxParticles = 500;     // emission stops while this many are alive
  };
  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 10;
  };
  enum class Shape { Sphere, Cone };
  struct Particle {
    Vector3 position, velocity;
    float age = 0, lifetime = 1, size = 1, rotation = 0;
    Color color = Color::white();
  };

  ParticleSystem();

  MainModule& main() { return main_; }
  const MainModule& main() const { return main_; }
  float duration() const { return main_.duration; }

  // Particles per second while playing.
  float rateOverTime() const { return rate_; }
  void SetRateOverTime(float perSecond) { rate_ = std::max(perSecond, 0.0f); }
  const std::vector<Burst>& bursts() const { return bursts_; }
  void SetBursts(std::vector<Burst> bursts) { bursts_ = std::move(bursts); }

  // Where particles start and which way they fly: a sphere of `radius` flying outwards, or a
  // cone of `angle` degrees about the transform's up.
  Shape shape() const { return shape_; }
  void SetShape(Shape shape, float radius = 0, float angle = 25) {
    shape_ = shape;
    shapeRadius_ = std::max(radius, 0.0f);
    shapeAngle_ = Mathf::Clamp(angle, 0.0f, 180.0f);
  }

  // Multipliers at birth and at death, blended over each particle's life.
  void SetColorOverLifetime(Color start, Color end) { colorStart_ = start; colorEnd_ = end; }
  void SetSizeOverLifetime(float start, float end) { sizeStart_ = start; sizeEnd_ = end; }

  // Starts (or resumes) emitting from the beginning of a cycle.
  void Play();
  // Stops emitting; with `clear` the live particles go too, else they live out their lives.
  void Stop(bool clear = false);
  // Removes every live particle.
  void Clear() { particles_.clear(); }
  // Emits `count` particles at once, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }

  // Advances by `seconds` (the frame's Update does it with the scaled frame time).
  void Simulate(float seconds);

  void OnEnable() override;
  void Update() override;
  Bounds localBounds() const override { return {}; }
  void Gather(FramePacket& packet, const Matrix4& model) override;

 private:
  float Draw(MinMax range);
  void Spawn(int count);

  MainModule main_;
  float rate_ = 10;
  std::vector<Burst> bursts_;
  Shape shape_ = Shape::Cone;
  float shapeRadius_ = 0, shapeAngle_ = 25;
  Color colorStart_ = Color::white(), colorEnd_ = Color::white();
  float sizeStart_ = 1, sizeEnd_ = 1;
  std::vector<Particle> particles_;
  bool playing_ = false, emitting_ = false;
  float cycleTime_ = 0;
  float rateCarry_ = 0;
  std::minstd_rand random_;
};

}  // namespace engine
