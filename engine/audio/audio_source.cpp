/*
 * Keeps one source's settings and turns its calls into voices on the world's mixer. Voices are
 * started with this component's instance id as owner, so volume, pitch and group changes reach
 * them all through Push, while `main_` names the one voice that Play, Pause and SetLoop handle
 * alone. The mixer is looked up at the first play; until then setters only store values, which
 * Settings hands over when a voice starts.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Anything not finite becomes the lower bound, so even an infinite volume gives 0, not 1.
float Clamp(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }
}  // namespace

Mixer* AudioSource::FindMixer() const {
  if (!mixer_) const_cast<AudioSource*>(this)->mixer_ = &AudioSystem::Of(world()).mixer();
  return mixer_;
}

VoiceSettings AudioSource::Settings() const {
  VoiceSettings settings;
  // Mute is sent as volume 0 while `volume_` keeps its value, so unmuting restores it.
  settings.volume = mute_ ? 0.0f : volume_;
  settings.pitch = pitch_;
  settings.loop = loop_;
  settings.group = group_ ? group_ : AudioSystem::Of(world()).masterGroup();
  return settings;
}

void AudioSource::Push() {
  if (!mixer_) return;  // nothing has played yet
  VoiceSettings settings = Settings();
  mixer_->UpdateOwner(instanceId(), settings.volume, settings.pitch, settings.group);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Clamp(volume, 0, 1);
  Push();
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = Clamp(pitch, 0, 3);
  Push();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  // Only the main voice is told, so one-shots never start looping.
  if (mixer_ && main_) mixer_->SetLoop(main_, loop);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  Push();
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
  group_ = std::move(group);
  Push();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source ('" + gameObject().name() + "')");
    return;
  }
  Mixer* mixer = FindMixer();
  // Stops just the previous main voice; running one-shots play on.
  if (main_) mixer->Stop(main_);
  main_ = mixer->Start(clip_, instanceId(), Settings());
}

void AudioSource::Stop() {
  if (!mixer_) return;
  mixer_->StopOwner(instanceId());
  // Clearing the id makes later Pause, UnPause and time calls skip the stopped voice.
  main_ = 0;
}

void AudioSource::Pause() {
  if (mixer_ && main_) mixer_->SetPaused(main_, true);
}

void AudioSource::UnPause() {
  if (mixer_ && main_) mixer_->SetPaused(main_, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source ('" + gameObject().name() + "')");
    return;
  }
  VoiceSettings settings = Settings();
  settings.loop = false;
  FindMixer()->Start(std::move(clip), instanceId(), settings, volumeScale);
}

bool AudioSource::isPlaying() const { return mixer_ && mixer_->PlayingCount(instanceId()) > 0; }

int AudioSource::voiceCount() const { return mixer_ ? mixer_->PlayingCount(instanceId()) : 0; }

float AudioSource::time() const { return mixer_ && main_ ? mixer_->Position(main_) : 0.0f; }

void AudioSource::OnEnable() {
  // Runs at every enabling, so a source switched off and on starts its clip again.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
