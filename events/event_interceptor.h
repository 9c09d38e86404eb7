#pragma once
// Extension point: code that uses the event kit registers interceptors with the event sender,
// which calls each one on every event after enriching it and before building it.

#include "events/event.h"

namespace VARN::GameEventProto {

class EventInterceptor {
 public:
  virtual ~EventInterceptor() = default;
  // May add fields to the event with builder.Put; errors raised here end that event's sending.
  virtual void Intercept(Event::Builder& builder) = 0;
};

}  // namespace VARN::GameEventProto
