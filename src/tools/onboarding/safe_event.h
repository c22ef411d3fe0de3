// The subscriber list of an onboarding trigger: callbacks bound to an owner object, called in order with
// one exception guard each. An owner that is an engine object is held by handle, so a destroyed owner is
// skipped rather than called; a trigger whose subscribers never detach stays safe. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"

namespace Korvane::View::Triggers {

class SafeEvent {
 public:
  using Token = std::uint64_t;  // 0 is never handed out

  struct Subscriber {
    Token Id = 0;
    // Engine owner (0: none); the class name of another owner, for the log's subscriber description.
    Platform::ObjectRef<Platform::EngineObject> Owner;
    std::string OwnerClass;
    std::function<void()> Call;
  };

  // Appends; duplicates allowed. An owner that is no engine object lives as long as the caller says.
  Token Add(const Platform::EngineObject* owner, std::function<void()> call);
  Token Add(std::string ownerClass, std::function<void()> call);
  // Removes the entry with that token; false when there is none.
  bool Remove(Token token);
  const std::vector<Subscriber>& GetInvocationList() const { return _subscribers; }
  // Calls every live subscriber of a copy of the list; a throwing one is logged and the rest still run.
  void Trigger();
  // "null" without subscribers, else each one's owner ("Parent/Child" or a class name), joined by ", ".
  std::string Describe() const;

 private:
  std::vector<Subscriber> _subscribers;
  std::vector<Subscriber> _running;  // the copy Trigger walks; kept for its capacity
  Token _lastToken = 0;
};

}  // namespace Korvane::View::Triggers
