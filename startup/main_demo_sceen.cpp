/*
 * Forwards each button handler to the Router call for its scene; no state is kept between presses.
 */
#include "startup/main_demo_sceen.h"

#include "startup/router.h"

namespace discarena {

void MainDemoSceen::OpenGame() { Router::GoToGame(); }
void MainDemoSceen::OpenMazeArena() { Router::GoToMazeArena(); }
void MainDemoSceen::OpenShowcase() { Router::GoToShowcase(); }
void MainDemoSceen::OpenEventDemo() { Router::GoToEventDemoScreen(); }

}  // namespace discarena
