// Message-pump systems of a world: AsyncReceive runs its receive actions once per frame, first in the
// world's simulation step; AsyncSend keeps a list of send actions it never runs. One instance per world;
// main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/lumora_component_system.h"

namespace Korvane::ECS {

// A list of parameterless actions. An action is identified by the id Add returns, or by the owner key given
// with it (remove by key takes out the first action with that key).
class ActionList {
 public:
  using Action = std::function<void()>;
  using ActionId = std::uint64_t;

  explicit ActionList(std::size_t initialCapacity) { _actions.reserve(initialCapacity); }

  ActionId Add(Action action, const void* key = nullptr);
  bool Remove(ActionId id);
  bool RemoveByKey(const void* key);
  std::size_t Count() const { return _actions.size(); }
  std::size_t Capacity() const { return _actions.capacity(); }

  // Runs every action in list order, each in its own catch-all (logged as an exception). Adding or
  // removing during the walk ends it with Lumora::InvalidOperationException, like a modified collection.
  void InvokeAll();

 private:
  struct Entry {
    ActionId Id = 0;
    const void* Key = nullptr;
    Action Run;
  };
  std::vector<std::shared_ptr<Entry>> _actions;  // shared: an action may remove itself while it runs
  ActionId _nextId = 1;
  std::uint64_t _version = 0;  // bumped by every add and remove
};

class AsyncReceive : public LumoraComponentSystem {
 public:
  static constexpr std::size_t InitialCapacity = 32;
  AsyncReceive() : _asyncReceivers(InitialCapacity) {}
  ActionList& Receivers() { return _asyncReceivers; }

 protected:
  void OnUpdateProfiled() override { _asyncReceivers.InvokeAll(); }

 private:
  ActionList _asyncReceivers;
};

class AsyncSend : public LumoraComponentSystem {
 public:
  static constexpr std::size_t InitialCapacity = 32;
  AsyncSend() : _asyncSenders(InitialCapacity) {}
  ActionList& Senders() { return _asyncSenders; }

 protected:
  // Does nothing: the send actions are kept but never run, and nothing adds one.
  void OnUpdateProfiled() override {}

 private:
  ActionList _asyncSenders;
};

}  // namespace Korvane::ECS
