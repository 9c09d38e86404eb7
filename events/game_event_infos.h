#pragma once

namespace discarena {

struct GameEventInfos {
  // Version of the event kit, reported in the "app_ids" event.
  static constexpr const char* GAME_EVENT_SENDER_VERSION = "0.02.05";
};

}  // namespace discarena
