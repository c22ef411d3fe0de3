// Dresses a character in its skins (body, head and gloves meshes and materials, hat and glasses) and draws
// its material effects in battle: the chameleon perk, the healing glow of a medkit or of regeneration, the
// hit highlight, the hat thrown off at death and the head burst of a head kill. Also dresses the lobby's
// hero model, where no character view exists. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "gamedata/entity_type.h"
#include "gamedata/mob_view_skin.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/particles.h"
#include "platform/renderer.h"
#include "platform/task.h"
#include "platform/ui_color.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::View::Entities {

class MobView;
class ItemViews;

class MobViewSkin : public Platform::MonoBehaviour {
 public:
  static constexpr float HatLifetime = 10.0f;    // seconds a thrown hat stays
  static constexpr float MedkitGlowTime = 2.0f;  // seconds from the start of a medkit glow to its fade

  // [SECTION] Scene references and tuning
  Platform::ObjectRef<Platform::SkinnedMeshRenderer> _bodyRenderer;
  Platform::ObjectRef<Platform::SkinnedMeshRenderer> _headRenderer;
  Platform::ObjectRef<Platform::SkinnedMeshRenderer> _glovesRenderer;
  Platform::ObjectRef<Platform::Transform> _headBone;
  std::shared_ptr<Platform::Material> _chameleonPerkMat;
  Platform::ObjectRef<Platform::ParticleSystem> _bodyHealParticles;
  Platform::Color _healColor{0.0f, 1.0f, 0.0f, 1.0f};
  float _hatImpulse = 5.0f;
  float _explodeHeadChance = 0.5f;
  Platform::ObjectRef<Platform::GameObject> _bloodBurstTemplate;   // at the head
  Platform::ObjectRef<Platform::GameObject> _bloodStreamTemplate;  // from the neck

  GDI::Entities::MobViewSkinData CurrentMobViewSkinData;

  // [SECTION] Skins
  // Sets the record and applies it; the newest call wins over one still loading. The catalog that makes
  // the view passes itself; none: the game view's.
  Platform::Task<void> ApplySkinData(GDI::Entities::MobViewSkinData skin, ItemViews* catalog = nullptr);
  Platform::Task<void> ApplySkin(ItemViews* catalog = nullptr);
  void SetAnimatorGlovesSkinState(bool value);
  static void ChangeMeshAndMat(Platform::SkinnedMeshRenderer& renderer, std::shared_ptr<Platform::Mesh> mesh,
                               std::shared_ptr<Platform::Material> material);

  // [SECTION] Material effects
  void Highlight();
  void ApplyCustomMaterial(const std::shared_ptr<Platform::Material>& material);
  void RestoreDefaultMaterials();
  bool IsGlowRunning() const { return _glow != nullptr; }
  bool IsHighlightRunning() const { return _highlight != nullptr; }
  Platform::GameObject* CurrentHat() const { return _currentHat.Get(); }
  Platform::GameObject* CurrentGlasses() const { return _currentGlasses.Get(); }
  bool ChameleonState() const { return _chameleonState; }

  // Shader property ids and the glow keyword.
  static std::int32_t GlowColorId();
  static std::int32_t GlowTimeId();
  static std::int32_t GlowAmountId();
  static constexpr const char* GlowKeyword = "BOOLEAN_58F96C08_ON";

  static void Describe(Platform::ClassBuilder<MobViewSkin>& c);

  struct Internal {
    static void SetHat(MobViewSkin& skin, Platform::GameObject* hat) { skin._currentHat = hat; }
    // The player's blood setting; none: the game settings' (off without a game root).
    static inline std::function<bool()> BloodEnabledSource;
  };

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // A running routine: cancelled when stopped, forgotten when it ends.
  struct Routine {
    Platform::CancellationTokenSource Cancel;
  };
  // However a routine ends, it is forgotten while it is still the running one, so later ones can start.
  struct ForgetOnEnd {
    std::weak_ptr<bool> alive;      // the component's
    std::shared_ptr<Routine>* slot;  // _glow or _highlight
    std::shared_ptr<Routine> routine;
    ~ForgetOnEnd() {
      if (!alive.expired() && *alive.lock() && *slot == routine) slot->reset();
    }
  };
  using StopCondition = std::function<bool(Platform::Entity)>;

  Platform::Task<void> ApplyPart(ItemViews& catalog, Platform::SkinnedMeshRenderer* renderer,
                                 GDI::EntityType id, ViewVariant variant, std::uint32_t application);
  Platform::Task<void> ApplyAttachment(ItemViews& catalog, Platform::ObjectRef<Platform::GameObject>& current,
                                       GDI::EntityType id, std::uint32_t application);
  Platform::Task<void> ProcessConsumableFx(float startDelay, bool skipStartEffect,
                                           StopCondition stopCondition, std::shared_ptr<Routine> routine);
  Platform::Task<void> HighlightAsync(std::shared_ptr<Routine> routine);
  void StartGlow(bool skipStartEffect, StopCondition stopCondition);
  void StopGlow();
  void StopHighlight();
  void OnMobDeath(const Battle::Entities::MobDeathEvent& death);
  void ThrowHat(bool headKill, const Battle::Entities::MobDeathEvent& death);
  void BurstHead();
  void UpdateMedkitGlow(const Battle::Entities::MobData& mob);
  void UpdatePassiveGlow(const Battle::Entities::MobData& mob);
  Platform::Entity MobEntity() const;
  void ApplyBlock(Platform::MaterialPropertyBlock& block);

  GDI::EntityType _bodySkin, _headSkin, _glovesSkin, _hatSkin, _glassesSkin;
  bool _isInitialized = false;
  std::uint32_t _application = 0;  // the newest ApplySkin wins
  Platform::ObjectRef<Platform::GameObject> _currentHat;
  Platform::ObjectRef<Platform::GameObject> _currentGlasses;
  std::vector<Platform::ObjectRef<Platform::Renderer>> _currentRenderers;
  std::vector<std::shared_ptr<Platform::Material>> _defaultMaterials;
  bool _chameleonState = false;
  bool _medikitState = false;
  std::shared_ptr<Routine> _glow;
  std::shared_ptr<Routine> _highlight;
  bool _restoreFXWasInterrupted = false;
  std::uint16_t _oldHealth = 0;
  std::uint16_t _oldArmor = 0;
  Platform::ObjectRef<MobView> _mobView;
  std::uint64_t _hitToken = 0, _stateToken = 0, _deathToken = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Korvane::View::Entities
