// Action timeline: ordered entry lists, due processing with fixed-cadence repeats.
#include "framework/action_timeline.h"

#include <cmath>
#include <string>

#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/clock.h"

namespace Lumora::Utils {

using Logger::Debug;

ActionTimeline::ActionTimeline(std::int32_t actionsCapacity, Platform::Clock* clock)
    : _state(std::make_shared<State>()) {
  const auto capacity = static_cast<std::size_t>(actionsCapacity < 0 ? 0 : actionsCapacity);
  _state->_scaledEntries.reserve(capacity);
  _state->_unscaledEntries.reserve(capacity);
  _state->clock = clock != nullptr ? clock : &Platform::Clock::Default();
}

double ActionTimeline::Now(bool unscaled) const {
  const Platform::Clock& clock = *_state->clock;
  return unscaled ? clock.UnscaledTime() : clock.Time();
}

void ActionTimeline::Insert(std::vector<ActionEntry>& list, ActionEntry entry) {
  // Walk from the earliest (back) towards index 0 past every entry due strictly earlier; the new entry
  // goes right after the first one due at the same time or later, so equal times run newest first.
  std::size_t i = list.size();
  while (i > 0 && list[i - 1].Time < entry.Time) --i;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(entry));
}

void ActionTimeline::AddAction(const Action& action, float deltaSeconds, float repeatDelta,
                               bool isUnscaledTime) {
  // refused: a NaN delay sorts behind every entry and never runs; an infinite one never runs either
  if (!std::isfinite(deltaSeconds)) throw ArgumentOutOfRangeException("deltaSeconds", "Delay must be finite");
  if (!std::isnan(repeatDelta) && !(repeatDelta > 0.0f && std::isfinite(repeatDelta))) {
    // refused: an interval of 0 or less would be re-added as already due and loop forever in Update
    throw ArgumentOutOfRangeException("repeatDelta", "Repeat interval must be finite and greater than 0");
  }
  if (!_state) {
    Debug::LogError("[ActionTimeline] - _entires is null! Something wrong");
    return;
  }
  const double due = Now(isUnscaledTime) + deltaSeconds;
  if (!std::isnan(repeatDelta) && !(due + repeatDelta > due)) {
    throw ArgumentOutOfRangeException("repeatDelta", "Repeat interval too small to advance the due time");
  }
  auto& list = isUnscaledTime ? _state->_unscaledEntries : _state->_scaledEntries;
  Insert(list, ActionEntry{action, due, repeatDelta});
}

void ActionTimeline::AddUnscaledAction(const Action& action, float deltaSeconds, float repeatDelta) {
  AddAction(action, deltaSeconds, repeatDelta, true);
}

void ActionTimeline::RemoveAllActionOccurrences(const Action& action) {
  if (!_state) return;
  std::erase_if(_state->_scaledEntries, [&](const ActionEntry& e) { return e.Action == action; });
  std::erase_if(_state->_unscaledEntries, [&](const ActionEntry& e) { return e.Action == action; });
}

void ActionTimeline::Process(std::vector<ActionEntry>& list, double now) {
  while (!list.empty() && now > list.back().Time) {
    ActionEntry entry = std::move(list.back());
    list.pop_back();
    if (!std::isnan(entry.RepeatDelta)) {
      // Re-added before the call so the callback may cancel its own repeat; due at Time + RepeatDelta.
      const double next = entry.Time + entry.RepeatDelta;
      if (next > entry.Time) {
        Insert(list, ActionEntry{entry.Action, next, entry.RepeatDelta});
      } else {
        // dropped: a repeat that no longer moves its due time would run forever in this loop
        Debug::LogError("[ActionTimeline] - repeat interval " + std::to_string(entry.RepeatDelta) +
                        " s no longer advances at " + std::to_string(entry.Time) + " s; repeat dropped");
      }
    }
    try {
      entry.Action();
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
  }
}

void ActionTimeline::Update() {
  if (!_state) {
    Debug::LogError("[ActionTimeline] - _entires is null! Something wrong");
    return;
  }
  // Hold the state: a callback may drop the owner's last other handle.
  const std::shared_ptr<State> keep = _state;
  Process(keep->_scaledEntries, Now(false));
  Process(keep->_unscaledEntries, Now(true));
}

std::size_t ActionTimeline::ScaledCount() const {
  return _state ? _state->_scaledEntries.size() : 0;
}
std::size_t ActionTimeline::UnscaledCount() const {
  return _state ? _state->_unscaledEntries.size() : 0;
}

}  // namespace Lumora::Utils
