// The offline-mode card of the match screens: what the offline reward limits still allow and when they
// reset. Reads the profile cache at every bind. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/time_span.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

class OfflineSyncStoreViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  bool HaveLimitedRewards() const;
  // "hh:mm:ss" of the time left to the reset; whole days are not shown.
  std::string TimerText() const;
  static std::string FormatTimeLeft(Lumora::TimeSpan left);
  // The experience still needed for the next level, minus one; never below 0 (the top level needs none).
  std::int64_t OfflineXpPool() const;
  std::string XPLimit() const;
  std::string SoftMoneyLimit() const { return "0"; }
  std::string LootBoxesLimit() const { return "0"; }

  static void Describe(Platform::ClassBuilder<OfflineSyncStoreViewModel>& c);
};

}  // namespace Korvane::View::UI
