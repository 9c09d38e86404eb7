#pragma once
// The component behind the main demo menu's buttons: each handler opens one demo through Router.

#include "engine/core/component.h"

namespace discarena {

class MainDemoSceen : public engine::Component {
 public:
  void OpenGame();
  void OpenMazeArena();
  void OpenShowcase();
  void OpenEventDemo();
};

}  // namespace discarena
