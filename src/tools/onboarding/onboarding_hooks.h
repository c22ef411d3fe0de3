// What the battle HUD, the aim helper and the pawn views offer the onboarding triggers. The HUD, the aim
// helper and the pawn views live in libraries above or beside this one, so they implement these small
// interfaces (or install the shot source) at start-up. Main thread only.
#pragma once

#include <functional>

#include "framework/event.h"
#include "platform/component.h"
#include "platform/ecs_entity.h"

namespace Korvane::View::Triggers {

// The scope view of the local pawn's weapon.
class IOnboardingScope {
 public:
  virtual ~IOnboardingScope() = default;
  virtual bool IsMobInScope(Platform::Entity mob, float centerDistance) const = 0;
};

// The battle HUD, found as a component above a trigger.
class IOnboardingHud {
 public:
  virtual ~IOnboardingHud() = default;
  // Raised with the local player and its pawn when the local pawn (re)spawns.
  virtual Lumora::Event<Platform::Entity, Platform::Entity>& MyMobSpawned() = 0;
  // The local pawn now; null before a spawn.
  virtual Platform::Entity MyMob() const = 0;
  // The screen fraction the pawn takes for the local player's camera.
  virtual float GetMobViewportSize(Platform::Entity mob) const = 0;
  // The scope among the children of the local pawn view's weapon; null without one.
  virtual IOnboardingScope* Scope() const = 0;
};

// The scene's aim helper: Show is raised when it starts highlighting an enemy.
class IOnboardingAimHelper {
 public:
  virtual ~IOnboardingAimHelper() = default;
  virtual Lumora::Event<>& Show() = 0;
};

// The shot notice of a pawn's view: the view (the event's owner) and its event; null when the pawn has no
// enabled view.
struct PawnShotSource {
  const Platform::EngineObject* Owner = nullptr;
  Lumora::Event<>* Shooted = nullptr;
};

struct OnboardingViews {
  OnboardingViews() = delete;
  static PawnShotSource ShotSource(Platform::Entity mob) {
    return Internal::ShotSource ? Internal::ShotSource(mob) : PawnShotSource{};
  }
  struct Internal {
    // Installed by the battle view: the pawn view of a pawn entity, by the view pool.
    static inline std::function<PawnShotSource(Platform::Entity)> ShotSource;
  };
};

// A subscription to an event owned by an engine object: it unsubscribes only while the owner lives, so a
// destroyed owner's event is never touched.
template <class... Args>
class OwnedSubscription {
 public:
  OwnedSubscription() = default;
  OwnedSubscription(const Platform::EngineObject* owner, Lumora::Event<Args...>& event,
                    typename Lumora::Event<Args...>::Handler handler)
      : _owner(owner), _event(&event), _token(event.Subscribe(std::move(handler))) {}
  OwnedSubscription(const OwnedSubscription&) = delete;
  OwnedSubscription& operator=(const OwnedSubscription&) = delete;
  OwnedSubscription(OwnedSubscription&& other) noexcept { *this = std::move(other); }
  OwnedSubscription& operator=(OwnedSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      _owner = other._owner;
      _event = std::exchange(other._event, nullptr);
      _token = std::exchange(other._token, 0);
    }
    return *this;
  }
  ~OwnedSubscription() { Reset(); }
  void Reset() {
    if (_event != nullptr && _owner.IsAlive()) _event->Unsubscribe(_token);
    _event = nullptr;
    _token = 0;
  }
  bool IsSubscribed() const { return _event != nullptr && _owner.IsAlive(); }

 private:
  Platform::ObjectRef<Platform::EngineObject> _owner;
  Lumora::Event<Args...>* _event = nullptr;
  Lumora::EventToken _token = 0;
};

}  // namespace Korvane::View::Triggers
