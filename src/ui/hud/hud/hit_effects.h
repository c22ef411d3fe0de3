// Hit effects of the battle screen, both under the HUD window and fed by its events: FloatingDamage
// (damage numbers flying up from where the local player's shot hit) and BloodSplatters with its pooled
// pieces BloodSplatAnimator (a blood overlay and a pulsing red frame when the local pawn loses health).
// They run on unscaled time. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "framework/event.h"
#include "platform/task.h"
#include "platform/ui_color.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud/hud.h"
#include "uikit/binders/graphic_binders.h"

namespace Korvane::View::UI {

class FloatingDamage : public Platform::MonoBehaviour {
 public:
  struct HitRecord {
    glm::vec3 HitPoint{0.0f};
    double Time = 0.0;   // unscaled seconds of the hit
    float Angle = 0.0f;  // radians
    Platform::ObjectRef<Platform::TextLabel> Float;
    glm::vec2 Offset{0.0f};
  };

  static constexpr float DefaultLifetime = 2.0f;

  Platform::ObjectRef<Platform::TextLabel> FloatingTemplate;
  float Lifetime = DefaultLifetime;  // seconds; non-finite or negative takes the default
  float Angle = 45.0f;               // degrees, 0 to the right, 90 up
  float AngleDeviation = 5.0f;       // degrees either way
  float StartVelocity = 100.0f;      // pixels per second
  float G = 100.0f;                  // pixels per second squared, downwards
  glm::vec2 Offset{20.0f, 20.0f};
  Platform::Color DefaultColor = Platform::Color::White();  // declared; ordinary labels keep the template's
  Platform::Color PerksColor{1.0f, 0.6f, 0.0f, 1.0f};
  float PerksScale = 1.2f;
  float CriticalScale = 1.35f;
  Platform::Color CriticalColor{1.0f, 0.0f, 0.0f, 1.0f};

  const std::vector<HitRecord>& Hits() const { return _hits; }
  // The hit handler; public for the HUD's event and tests.
  void OnHit(Platform::Entity victim, Platform::Entity attacker, const Battle::Entities::HitComponent& hit);
  void OnSpawn(Platform::Entity player, Platform::Entity pawn);
  void SetCamera(Platform::Camera* camera) { _camera = camera; }

  static void Describe(Platform::ClassBuilder<FloatingDamage>& c);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;  // leaves the HUD's events while the HUD still lives

 private:
  float LifetimeSeconds() const;

  Platform::ObjectRef<Hud> _hud;
  Platform::Entity _myPlayer;
  Platform::ObjectRef<Platform::Camera> _camera;
  std::vector<HitRecord> _hits;
  Lumora::EventSubscription<Platform::Entity, Platform::Entity> _spawnSub;
  Lumora::EventSubscription<Platform::Entity, Platform::Entity, Battle::Entities::HitComponent> _hitSub;
};

class BloodSplatters;

class BloodSplatAnimator : public Platform::MonoBehaviour {
 public:
  static constexpr double FrameSeconds = 0.1;  // game time per animation frame

  bool IsActive() const;
  void Init(BloodSplatters& parent);
  void Init();
  void Animate(const std::vector<Lumora::Binding::SpriteHandle>& frames);
  void Show(const Lumora::Binding::SpriteHandle& sprite);

  static void Describe(Platform::ClassBuilder<BloodSplatAnimator>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  Platform::Task<void> PlayFrames(std::vector<Lumora::Binding::SpriteHandle> frames);

  Platform::ObjectRef<Platform::Image> _img;
  Platform::Color _defaultColor = Platform::Color::White();
  double _startTime = 0.0;
  Platform::ObjectRef<BloodSplatters> _parent;
  Lumora::Binding::SpriteHandle _shown;  // keeps the shown sprite alive
  Platform::Task<void> _frames;
  Platform::CancellationTokenSource _cancel;
};

class BloodSplatters : public Platform::MonoBehaviour {
 public:
  struct BloodSplat {
    std::vector<Lumora::Binding::SpriteHandle> Blood;  // the frames of one animated splatter
    static void Describe(Platform::ClassBuilder<BloodSplat>& c);
  };

  static constexpr float DefaultLifetime = 5.0f;
  static constexpr std::size_t MaxPieces = 64;  // the pool never grows past this
  static constexpr int MaxPlacementDraws = 16;  // a panel too small for the radius keeps the last draw

  float DoNotSpawnRadius = 500.0f;
  Platform::ObjectRef<BloodSplatAnimator> BloodSplatTemplate;
  float Lifetime = DefaultLifetime;  // unscaled seconds; non-finite or negative takes the default
  float PulseFrequency = 1.0f;
  std::uint8_t SplattersCountPerHit = 2;
  std::vector<BloodSplat> BloodSprites;
  std::uint8_t StaticsCountPerHit = 10;
  std::vector<Lumora::Binding::SpriteHandle> BloodStatic;

  float LifetimeSeconds() const;
  void StartBlood();
  // A free pooled piece (or a new one), placed; null when the pool is full or there is no template.
  BloodSplatAnimator* GetBloodAnimator(bool isAnimated);
  const std::vector<Platform::ObjectRef<BloodSplatAnimator>>& Pieces() const { return _splats; }
  void OnSpawn(Platform::Entity player, Platform::Entity pawn);
  // The health seen last frame; the overlay starts when it drops.
  void ObserveHealth(std::int32_t health);

  static void Describe(Platform::ClassBuilder<BloodSplatters>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;  // leaves the HUD's event while the HUD still lives

 private:
  Platform::ObjectRef<Hud> _hud;
  Platform::Entity _myPlayer;
  Platform::Entity _myMob;
  std::vector<Platform::ObjectRef<BloodSplatAnimator>> _splats;
  Platform::ObjectRef<Platform::CanvasGroup> _canvas;
  Platform::ObjectRef<Platform::Image> _frame;
  double _startTime = -3.4028234663852886e38;
  std::int32_t _lastHealth = 0;
  Lumora::EventSubscription<Platform::Entity, Platform::Entity> _spawnSub;
};

}  // namespace Korvane::View::UI
