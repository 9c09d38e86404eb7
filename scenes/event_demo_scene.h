#pragma once
// The event demo screen: the event kit's inputs with their defaults, its twelve buttons and the
// free event's type, value and "Send event" button, the frame-rate label, the crash tester and a
// way back to the menu. It uses the analytics kit already in the world and installs one when
// there is none.

#include "engine/core/world.h"

namespace discarena {

class DemoEventProtoSend;

inline constexpr const char* kEventDemoCanvas = "EventDemoCanvas";
inline constexpr const char* kEventDemoScreen = "DemoEventProtoSend";
inline constexpr const char* kEventDemoSendEvent = "ButtonSendEvent";

// Builds the screen into the world's active scene; returns its component.
DemoEventProtoSend* BuildEventDemoScene(engine::World& world);

}  // namespace discarena
