// Character skins and material effects; see mob_view_skin.h.
#include "view/battle/characters/mob_view_skin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/world/move_data.h"
#include "core/common_game.h"
#include "core/entity_extensions.h"
#include "core/game_settings.h"
#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "platform/animator.h"
#include "platform/asset_bundle.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/rigidbody.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/presentation_systems.h"

namespace Korvane::View::Entities {

using Battle::Entities::MobData;
using GDI::Perks::BuffKind;
using Lumora::Utils::RandomManager;

namespace {

// The name is hashed on the first call and the result kept in a function-local static, which C++
// initializes once even with several threads.
std::int32_t SkinGlovesId() {
  static const std::int32_t id = Platform::Animator::StringToHash("SkinGloves");
  return id;
}

// One time source for the effects below; their start times, deadlines and the glow's time value
// can be compared because they come from the same clock.
double Now() {
  return Platform::Clock::Default().Time();
}

Platform::Color ToColor(const GDI::ColorRecord& c) {
  return {c.r, c.g, c.b, c.a};
}

// An owning handle of a loaded asset; assets outside bundles are not owned by anyone and come back empty.
template <class T>
std::shared_ptr<T> Shared(T* asset) {
  if (asset == nullptr) return nullptr;
  // The result is also empty when the asset is not a T, since the dynamic cast then yields null.
  return std::dynamic_pointer_cast<T>(Platform::AssetBundle::SharedOf(asset));
}

}  // namespace

// This and the next two ids are looked up once and kept. The names are the shader's own property
// names and must match it letter for letter, or the values set under them reach nothing.
std::int32_t MobViewSkin::GlowColorId() {
  static const std::int32_t id = Platform::Shader::PropertyToID("Color_37F137");
  return id;
}
// Fed by ApplyBlock with a tenth of the clock time, so the shader's animation moves on while a
// glow runs.
std::int32_t MobViewSkin::GlowTimeId() {
  static const std::int32_t id = Platform::Shader::PropertyToID("Vector1_67D87D50");
  return id;
}
// Strength of the glow: ProcessConsumableFx reads the material's own value as its starting point
// and overrides it through the property block.
std::int32_t MobViewSkin::GlowAmountId() {
  static const std::int32_t id = Platform::Shader::PropertyToID("Vector1_C9231836");
  return id;
}

// [SECTION] Lifecycle

void MobViewSkin::Awake() {
  MobView* view = gameObject()->GetComponent<MobView>();
  _mobView = view;
  if (view == nullptr) return;
  // The handlers hold a handle, not this, so an event that arrives after the skin is gone finds
  // null and does nothing.
  Platform::ObjectRef<MobViewSkin> self(this);
  _hitToken = view->OnHitHappened.Subscribe([self] {
    if (MobViewSkin* skin = self.Get()) skin->Highlight();
  });
  _stateToken = view->OnMobStateChange.Subscribe([self](MobData mob, Battle::Movement::MoveData) {
    MobViewSkin* skin = self.Get();
    if (skin == nullptr || mob.States.MobState() != Battle::Entities::Mob::EState::Run) return;
    skin->StopHighlight();
  });
  _deathToken = view->OnMobDeath.Subscribe([self](Battle::Entities::MobDeathEvent death) {
    if (MobViewSkin* skin = self.Get()) skin->OnMobDeath(death);
  });
}

// Takes the starting values that later frames compare against. Without the recorded health, a
// mob's first health value could be taken for healing and start a glow.
void MobViewSkin::Start() {
  if (MobView* view = _mobView.Get()) {
    MobData mob;
    if (!view->Entity().IsNull() && ECS::EntityExtensions::TryGetComponent(view->Entity(), mob)) {
      _oldHealth = mob.Health();
      _oldArmor = mob.Armor();
    }
  }
  // A list that is already filled is kept; otherwise the renderers found under this object are
  // recorded.
  if (_currentRenderers.empty()) {
    for (Platform::Renderer* renderer : gameObject()->GetComponentsInChildren<Platform::Renderer>())
      _currentRenderers.emplace_back(renderer);
  }
  // Flattens the materials of the renderers into one list, in renderer order. With two slots on
  // the first renderer and one on the second, entries 0 and 1 belong to the first and entry 2 to
  // the second. RestoreDefaultMaterials walks the same order, so the renderer list must not be
  // reordered after this.
  if (_defaultMaterials.empty()) {
    for (const auto& ref : _currentRenderers) {
      if (Platform::Renderer* renderer = ref.Get()) {
        for (auto& material : renderer->sharedMaterials()) _defaultMaterials.push_back(material);
      }
    }
  }
}

// Stops running effects and puts the materials back, because stopping a routine does not do so by
// itself.
void MobViewSkin::OnDisable() {
  if (_mobView.Get() == nullptr) return;
  // Must be read before StopGlow, which clears _glow. The flag set from it lets the next glow from
  // healing skip its opening, provided that healing shows on the first passive check after the
  // interruption.
  const bool glowing = _glow != nullptr;
  StopHighlight();
  StopGlow();
  RestoreDefaultMaterials();
  if (glowing) _restoreFXWasInterrupted = true;
}

// Effect and loading coroutines may still be suspended at this point. Clearing the alive flag
// tells them, when they resume, that the skin must not be touched; cancelling ends the glow and
// the highlight as well.
void MobViewSkin::OnDestroy() {
  *_alive = false;
  StopHighlight();
  StopGlow();
  if (MobView* view = _mobView.Get()) {
    view->OnHitHappened.Unsubscribe(_hitToken);
    view->OnMobStateChange.Unsubscribe(_stateToken);
    view->OnMobDeath.Unsubscribe(_deathToken);
  }
}

// Gives a null entity when the view is gone, so callers can test one condition for both a missing
// view and a missing mob.
Platform::Entity MobViewSkin::MobEntity() const {
  const MobView* view = _mobView.Get();
  return view != nullptr ? view->Entity() : Platform::Entity{};
}

// [SECTION] Skins

Platform::Task<void> MobViewSkin::ApplySkinData(GDI::Entities::MobViewSkinData skin, ItemViews* catalog) {
  // Stored before ApplySkin starts, since ApplySkin takes the wanted skin from this field and not
  // from a parameter.
  CurrentMobViewSkinData = skin;
  Platform::Task<void> applied = ApplySkin(catalog);
  co_await applied;
}

void MobViewSkin::ChangeMeshAndMat(Platform::SkinnedMeshRenderer& renderer,
                                   std::shared_ptr<Platform::Mesh> mesh,
                                   std::shared_ptr<Platform::Material> material) {
  renderer.SetEnabled(false);
  renderer.sharedMesh = std::move(mesh);
  renderer.sharedMaterial = std::move(material);
  renderer.SetEnabled(true);
}

// Loads the mesh and then the material of one body part and puts them on together, so the renderer
// does not show a new mesh with an old material between the two loads.
Platform::Task<void> MobViewSkin::ApplyPart(ItemViews& catalog, Platform::SkinnedMeshRenderer* renderer,
                                            GDI::EntityType id, ViewVariant variant,
                                            std::uint32_t application) {
  const SkinMeshAndMatInfoData data = catalog.GetSkinRendererData<SkinMeshAndMatInfoData>(id, variant);
  if (data.Mesh.IsNone() && data.Material.IsNone()) co_return;  // the catalog holds nothing for the skin
  // Taken before the first suspension: after it the skin may no longer exist, and this local copy
  // can still be asked.
  std::weak_ptr<bool> alive = _alive;
  Platform::Task<Platform::Mesh*> meshLoad = data.Mesh.LoadAssetTyped<Platform::Mesh>({});
  Platform::Mesh* mesh = co_await meshLoad;
  Platform::Task<Platform::Material*> materialLoad = data.Material.LoadAssetTyped<Platform::Material>({});
  Platform::Material* material = co_await materialLoad;
  // The order of the tests matters. The alive flag lives outside the object, while _application is
  // a member, so it may be read just after the flag has shown that the object still exists.
  if (alive.expired() || !*alive.lock() || application != _application) co_return;
  Platform::ObjectRef<Platform::SkinnedMeshRenderer> target(renderer);
  if (Platform::SkinnedMeshRenderer* live = target.Get())
    ChangeMeshAndMat(*live, Shared(mesh), Shared(material));
}

// Replaces a hat or a pair of glasses. The old object is destroyed before the new one loads, so
// the head is bare in between, and it stays bare for element 0 or when the catalog returns
// nothing.
Platform::Task<void> MobViewSkin::ApplyAttachment(ItemViews& catalog,
                                                  Platform::ObjectRef<Platform::GameObject>& current,
                                                  GDI::EntityType id, std::uint32_t application) {
  if (Platform::GameObject* old = current.Get()) Platform::DestroyImmediate(old);
  current = nullptr;
  if (id.Element() == 0) co_return;  // element 0: no hat, no glasses
  std::weak_ptr<bool> alive = _alive;
  Platform::Task<Platform::GameObject*> made =
      catalog.GetEntityView(id, _headBone.Get(), true, ViewVariant::Default);
  Platform::GameObject* object = co_await made;
  if (object == nullptr) co_return;
  // The loaded object already exists in the scene, so a call that was overtaken or outlived its
  // skin must destroy it here; otherwise it would stay on with nothing pointing to it.
  if (alive.expired() || !*alive.lock() || application != _application) {
    Platform::Destroy(object);  // superseded: a newer application puts its own on
    co_return;
  }
  // Places the attachment exactly on its parent bone, whatever offset the loaded object came with.
  object->transform().localPosition = glm::vec3(0.0f);
  object->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  current = object;
}

// Brings the character to the stored skin one part at a time, waiting for each load before it
// starts the next. Without a catalog argument it falls back to the battle's own and throws if
// there is none.
Platform::Task<void> MobViewSkin::ApplySkin(ItemViews* catalog) {
  // Numbers the calls so that a waiting one can tell it was overtaken. If call 1 is loading when
  // call 2 raises the counter to 2, call 1 resumes, finds 1 != 2 and stops.
  const std::uint32_t application = ++_application;
  if (catalog == nullptr) catalog = BattleViewCatalog::Get();
  if (catalog == nullptr)
    throw Lumora::InvalidOperationException("[MobViewSkin] - ApplySkin: no view catalog");
  _mobView = gameObject()->GetComponent<MobView>();
  if (!_isInitialized) {
    _isInitialized = true;
    _bodySkin = _headSkin = _glovesSkin = _hatSkin = _glassesSkin = GDI::EntityType();
  }
  // A copy, because the field may be given another skin while this call waits for a load.
  const GDI::Entities::MobViewSkinData skin = CurrentMobViewSkinData;
  const MobView* view = _mobView.Get();
  // First-person hands use the View1 assets and have no head, so the head part, the hat and the
  // glasses are left out for them.
  const bool hands = view != nullptr && view->IsHands();
  const ViewVariant variant = hands ? ViewVariant::View1 : ViewVariant::View3;
  // Ties the field that remembers a part's skin to the wanted skin and the renderer that shows it,
  // so one loop can serve the parts.
  struct Part {
    GDI::EntityType* applied;
    GDI::EntityType wanted;
    Platform::SkinnedMeshRenderer* renderer;
  };
  std::vector<Part> parts;
  parts.push_back({&_bodySkin, skin.BodySkinEntityType(), _bodyRenderer.Get()});
  if (!hands) parts.push_back({&_headSkin, skin.HeadSkinEntityType(), _headRenderer.Get()});
  parts.push_back({&_glovesSkin, skin.GlovesSkinEntityType(), _glovesRenderer.Get()});
  for (const Part& part : parts) {
    if (*part.applied == part.wanted) continue;
    *part.applied = part.wanted;
    Platform::Task<void> applied = ApplyPart(*catalog, part.renderer, part.wanted, variant, application);
    co_await applied;
    if (application != _application) co_return;
  }
  if (hands) co_return;
  if (_hatSkin != skin.HatSkinEntityType()) {
    _hatSkin = skin.HatSkinEntityType();
    Platform::Task<void> applied = ApplyAttachment(*catalog, _currentHat, _hatSkin, application);
    co_await applied;
    if (application != _application) co_return;
  }
  if (_glassesSkin != skin.GlassesSkinEntityType()) {
    _glassesSkin = skin.GlassesSkinEntityType();
    Platform::Task<void> applied = ApplyAttachment(*catalog, _currentGlasses, _glassesSkin, application);
    co_await applied;
  }
}

void MobViewSkin::SetAnimatorGlovesSkinState(bool value) {
  if (auto* animator = gameObject()->GetComponent<Platform::Animator>())
    animator->SetBool(SkinGlovesId(), value);
}

// [SECTION] Frame update

void MobViewSkin::Update() {
  MobView* view = _mobView.Get();
  if (view == nullptr) return;
  bool visible = true;
  // Hands stay visible whatever the movement record says; a mob without such a record counts as
  // visible too.
  if (!view->IsHands()) {
    if (const auto* move = FindRecord<Battle::Movement::MoveData>(view->Entity()))
      visible = move->IsVisible();
  }
  // Acts just on a change, so the renderers are not switched again while visibility stays the
  // same.
  if (visible != view->IsVisible()) {
    view->SetIsVisible(visible);
    for (const auto& ref : _currentRenderers) {
      if (Platform::Renderer* renderer = ref.Get()) renderer->SetEnabled(visible);
    }
  }
  const MobData* found = FindRecord<MobData>(view->Entity());
  // An invisible mob keeps its chameleon state as it was; the material is brought up to date once
  // the mob is visible again.
  if (visible && found != nullptr) {
    const MobData& mob = *found;
    if (view->IsHands()) {
      if (_chameleonState) {
        RestoreDefaultMaterials();
        _chameleonState = false;
      }
    } else {
      const bool chameleon = mob.Stats.ActivePerk() == BuffKind::Active_Chameleon;
      // Materials are swapped at the start and at the end of the perk, not while it lasts;
      // _chameleonState holds the previous frame's answer.
      if (chameleon && !_chameleonState) ApplyCustomMaterial(_chameleonPerkMat);
      if (!chameleon && _chameleonState) RestoreDefaultMaterials();
      _chameleonState = chameleon;
    }
  }
  // LocalPlayerSource, when set, takes the place of the view's own lookup.
  const Platform::Entity local =
      MobView::Internal::LocalPlayerSource ? MobView::Internal::LocalPlayerSource() : view->LocalPlayer();
  // Glows run just on views that belong to the local player; other characters stop here.
  if (local.IsNull() || local != view->MyPlayer()) return;
  if (found != nullptr) {
    // The medkit goes first: the glow it starts fills _glow, and the passive check in the same
    // frame then leaves it alone.
    UpdateMedkitGlow(*found);
    UpdatePassiveGlow(*found);
    return;
  }
  // The glows read an all-zero record for a mob without one; only then is a record built.
  MobData none;
  std::memset(static_cast<void*>(&none), 0, sizeof(MobData));
  UpdateMedkitGlow(none);
  UpdatePassiveGlow(none);
}

// Starts one timed glow per medkit use. _medikitState stays set while the consumable is active, so
// the glow is not started again when its time runs out before the consumable ends.
void MobViewSkin::UpdateMedkitGlow(const MobData& mob) {
  if (_chameleonState) {
    StopGlow();
    return;
  }
  if (MobEntity().IsNull() || !ECS::EntityExtensions::HasComponent<MobData>(MobEntity())) return;
  if (mob.Stats.ActiveDefenceConsumable() == BuffKind::Medkit) {
    if (_medikitState) return;
    _medikitState = true;
    StopGlow();
    // A highlight still running would end by restoring the default materials, which would wipe out
    // the new glow.
    StopHighlight();
    // The deadline is fixed here and captured by value. It counts from the start of the glow, so
    // the opening phases use up part of the time.
    const double until = Now() + MedkitGlowTime;
    StartGlow(false, [until](Platform::Entity) { return Now() >= until; });
  } else {
    _medikitState = false;
  }
}

// Shows healing as a glow. If health goes from 40 to 55, a glow starts and lasts until health
// equals the maximum; further rises on the way start no second one, because _glow is already set.
void MobViewSkin::UpdatePassiveGlow(const MobData& mob) {
  if (_chameleonState) {
    StopGlow();
    return;
  }
  if (MobEntity().IsNull() || !ECS::EntityExtensions::HasComponent<MobData>(MobEntity())) return;
  if (mob.Health() > _oldHealth && _glow == nullptr) {
    // The condition gets the entity on each test and reads a fresh record, since the one passed to
    // this method is outdated by the next frame.
    StartGlow(_restoreFXWasInterrupted, [](Platform::Entity e) {
      MobData now;
      return ECS::EntityExtensions::TryGetComponent(e, now) && now.Health() == now.Stats.MaxHealth();
    });
  }
  _oldHealth = mob.Health();
  _oldArmor = mob.Armor();
  _restoreFXWasInterrupted = false;
}

// [SECTION] Glow, highlight and materials

void MobViewSkin::StartGlow(bool skipStartEffect, StopCondition stopCondition) {
  auto routine = std::make_shared<Routine>();
  _glow = routine;
  (void)ProcessConsumableFx(0.0f, skipStartEffect, std::move(stopCondition), routine);
}

// Cancelling makes the coroutine leave at its next check, before its own final restore of the
// materials. A caller that needs the default look at once must restore it, as OnDisable does.
void MobViewSkin::StopGlow() {
  if (_glow) _glow->Cancel.Cancel();
  _glow = nullptr;
}

void MobViewSkin::StopHighlight() {
  if (_highlight) _highlight->Cancel.Cancel();
  _highlight = nullptr;
}

void MobViewSkin::ApplyBlock(Platform::MaterialPropertyBlock& block) {
  block.SetFloat(GlowTimeId(), static_cast<float>(Now() / 10.0));
  if (Platform::SkinnedMeshRenderer* body = _bodyRenderer.Get()) body->SetPropertyBlock(block);
}

// Plays the glow in four steps: 0.5 s at the material's own strength, 1 s of blending to half of
// it, a hold until the stop condition is met, and a 0.5 s fade to zero. It works through a
// property block, so the strength stored in the material is not changed.
Platform::Task<void> MobViewSkin::ProcessConsumableFx(float startDelay, bool skipStartEffect,
                                                      StopCondition stopCondition,
                                                      std::shared_ptr<Routine> routine) {
  if (!stopCondition) throw Lumora::ArgumentNullException("stopCondition");
  const Platform::CancellationToken token = routine->Cancel.Token();
  std::weak_ptr<bool> alive = _alive;
  const ForgetOnEnd forget{alive, &_glow, routine};
  // Ends quietly when stopped, with the view, or once its mob is gone or dead.
  auto over = [&] {
    if (token.IsCancellationRequested() || alive.expired() || !*alive.lock()) return true;
    MobData mob;
    return !ECS::EntityExtensions::TryGetComponent(MobEntity(), mob) || mob.IsDead();
  };
  if (startDelay > 0.0f) {
    Platform::Task<void> wait = Platform::Delay(startDelay);
    co_await wait;
    if (over()) co_return;
  }
  Platform::SkinnedMeshRenderer* body = _bodyRenderer.Get();
  if (body == nullptr) co_return;
  if (auto instance = body->material()) instance->EnableKeyword(GlowKeyword);
  Platform::MaterialPropertyBlock block;
  block.SetColor(GlowColorId(), _healColor);
  const float a = body->sharedMaterial ? body->sharedMaterial->GetFloat(GlowAmountId()) : 0.0f;
  // With a material strength of 0.8 the hold is at 0.4; halfway through the blend the value is
  // 0.6, and halfway through the fade 0.2.
  const float h = a * 0.5f;
  const MobView* view = _mobView.Get();
  // The healing particles belong to the start effect, so they are left out for hands and for a
  // glow that resumes after an interruption.
  if (view != nullptr && !view->IsHands() && !skipStartEffect) {
    if (Platform::ParticleSystem* particles = _bodyHealParticles.Get()) {
      particles->gameObject()->SetActive(true);
      particles->Play();
    }
  }
  // Calls the given step once per frame with the elapsed share of the time, from 0 up to just
  // below 1. Returns false when the glow is over, and the caller must then leave without touching
  // the skin.
  auto phase = [&](double seconds, auto each) -> Platform::Task<bool> {
    const double start = Now();
    while (Now() - start < seconds) {
      each(static_cast<float>((Now() - start) / seconds));
      co_await Platform::NextFrame();
      if (over()) co_return false;
    }
    co_return true;
  };
  // A resumed glow goes straight to the hold strength, without the 1.5 s of opening.
  if (skipStartEffect) {
    block.SetFloat(GlowAmountId(), h);
    ApplyBlock(block);
  } else {
    Platform::Task<bool> first = phase(0.5, [&](float) { ApplyBlock(block); });
    if (!co_await first) co_return;
    Platform::Task<bool> second = phase(1.0, [&](float f) {
      block.SetFloat(GlowAmountId(), a + (h - a) * f);
      ApplyBlock(block);
    });
    if (!co_await second) co_return;
  }
  block.SetFloat(GlowAmountId(), h);  // the blend's last frame falls short of it by up to a frame
  // Tested before each frame of the hold, so a condition that is already true leads directly into
  // the fade.
  while (!stopCondition(MobEntity())) {
    ApplyBlock(block);
    co_await Platform::NextFrame();
    if (over()) co_return;
  }
  Platform::Task<bool> fade = phase(0.5, [&](float f) {
    block.SetFloat(GlowAmountId(), h * (1.0f - f));
    ApplyBlock(block);
  });
  if (!co_await fade) co_return;
  // Cleared just if it is still this routine; a newer glow may have taken the place, and its
  // handle must survive.
  if (_glow == routine) _glow = nullptr;
  RestoreDefaultMaterials();
}

// A hit during a glow or a running highlight is ignored, so quick hits neither stack nor prolong
// the colour.
void MobViewSkin::Highlight() {
  if (_glow != nullptr || _highlight != nullptr) return;
  auto routine = std::make_shared<Routine>();
  _highlight = routine;
  (void)HighlightAsync(routine);
}

Platform::Task<void> MobViewSkin::HighlightAsync(std::shared_ptr<Routine> routine) {
  // Timing and colour come from the battle info when there is one; the fixed values stand in until
  // then.
  const GDI::BattleInfo* info =
      Common::Engine::Game::Info() != nullptr ? Common::Engine::Game::Info()->BattleInfo() : nullptr;
  const float duration = info != nullptr ? info->HighlightDuration : 0.5f;
  const float delay = info != nullptr ? info->HighlightDelay : 0.5f;
  const Platform::Color color = info != nullptr ? ToColor(info->HighlightColor) : Platform::Color{1, 0, 0, 1};
  const Platform::CancellationToken token = routine->Cancel.Token();
  std::weak_ptr<bool> alive = _alive;
  const ForgetOnEnd forget{alive, &_highlight, routine};
  // The end is fixed before the delay, so the delay is part of the duration: 1.0 s with a delay of
  // 0.4 s leaves 0.6 s of colour.
  const double end = Now() + duration;
  Platform::Task<void> wait = Platform::Delay(delay);
  co_await wait;
  if (token.IsCancellationRequested() || alive.expired() || !*alive.lock()) co_return;
  if (Platform::SkinnedMeshRenderer* body = _bodyRenderer.Get()) {
    if (auto instance = body->material()) instance->EnableKeyword(GlowKeyword);
    Platform::MaterialPropertyBlock block;
    block.SetColor(GlowColorId(), color);
    body->SetPropertyBlock(block);
  }
  // The delay may have overrun the end, in which case there is no rest to wait for and the restore
  // follows at once.
  if (Now() < end) {
    Platform::Task<void> rest = Platform::Delay(end - Now());
    co_await rest;
  }
  if (token.IsCancellationRequested() || alive.expired() || !*alive.lock()) co_return;
  if (_highlight == routine) _highlight = nullptr;
  RestoreDefaultMaterials();
}

// Puts the same material into each slot of the recorded renderers. The former ones are not saved
// here; the way back is the list recorded in Start.
void MobViewSkin::ApplyCustomMaterial(const std::shared_ptr<Platform::Material>& material) {
  for (const auto& ref : _currentRenderers) {
    Platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    renderer->sharedMaterial = material;
    for (auto& slot : renderer->additionalMaterials) slot = material;
  }
}

// Undoes both kinds of effect: the chameleon material by putting the recorded materials back, the
// glow and highlight by clearing property blocks and switching the shader keyword off.
void MobViewSkin::RestoreDefaultMaterials() {
  std::size_t index = 0;
  const Platform::MaterialPropertyBlock empty;
  for (const auto& ref : _currentRenderers) {
    Platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    const std::size_t slots = 1 + renderer->additionalMaterials.size();
    // The recorded list may be shorter than the renderers now hold: slots past it keep their material.
    if (index < _defaultMaterials.size()) renderer->sharedMaterial = _defaultMaterials[index];
    for (std::size_t i = 1; i < slots; ++i) {
      if (index + i < _defaultMaterials.size())
        renderer->additionalMaterials[i - 1] = _defaultMaterials[index + i];
    }
    // Moves on by the renderer's slot count even when entries were missing, so the next renderer
    // starts at its own place in the flat list.
    index += slots;
    // Blocks set for one slot are separate from the block of the whole renderer, so a renderer
    // with several slots is cleared slot by slot.
    if (slots == 1) {
      renderer->SetPropertyBlock(empty);
    } else {
      for (std::size_t i = 0; i < slots; ++i) renderer->SetPropertyBlock(empty, static_cast<int>(i));
    }
  }
  if (Platform::SkinnedMeshRenderer* body = _bodyRenderer.Get()) {
    if (auto instance = body->material()) instance->DisableKeyword(GlowKeyword);
  }
}

// [SECTION] Death: the hat and the head

void MobViewSkin::OnMobDeath(const Battle::Entities::MobDeathEvent& death) {
  if (death.KilledIn == Battle::Shooting::BodyParts::Head) {
    if (RandomManager::NextFloat() < _explodeHeadChance) {
      // The hat goes first. It hangs on the head bone, and BurstHead switches off the mesh
      // renderers found under that bone, so a hat still attached would vanish with the head.
      if (_currentHat.Get() != nullptr) ThrowHat(true, death);
      BurstHead();
      return;
    }
  }
  if (_currentHat.Get() == nullptr) return;
  if (death.KilledIn == Battle::Shooting::BodyParts::Head) {
    ThrowHat(true, death);
  } else if (RandomManager::NextFloat() < 0.1f) {
    ThrowHat(false, death);
  }
}

// Turns the hat into a free physics object that removes itself after HatLifetime. It gets a push
// just for a head kill with finite hit data; otherwise it simply drops.
void MobViewSkin::ThrowHat(bool headKill, const Battle::Entities::MobDeathEvent& death) {
  Platform::GameObject* hat = _currentHat.Get();
  if (hat == nullptr) return;
  // Forgotten first, so a later skin change does not destroy the flying hat as the current one.
  _currentHat = nullptr;
  // Keeps the world pose, so the hat leaves from where it sat on the head.
  hat->transform().SetParent(nullptr, true);
  for (Platform::Collider* collider : hat->GetComponentsInChildren<Platform::Collider>(true))
    collider->enabled = true;
  auto* body = hat->AddComponent<Platform::Rigidbody>();
  const bool finite = std::isfinite(death.HitDirection.x) && std::isfinite(death.HitDirection.y) &&
                      std::isfinite(death.HitDirection.z) && std::isfinite(death.HitPoint.x) &&
                      std::isfinite(death.HitPoint.y) && std::isfinite(death.HitPoint.z);
  if (headKill && finite) {
    // Turns the shot direction sideways by up to 25 degrees so that hats scatter. The added up
    // vector lifts the hat: direction {0, 0, 1} with no turn and an impulse of 2 gives {0, 2, 2}.
    const float angle = static_cast<float>(RandomManager::Next(-25, 25));
    const glm::vec3 turned = glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0)) * death.HitDirection;
    body->AddForceAtPosition((turned + glm::vec3(0, 1, 0)) * _hatImpulse, death.HitPoint,
                             Platform::ForceMode::Impulse);
  }
  (void)[](Platform::ObjectRef<Platform::GameObject> target)->Platform::Task<void> {
    // The hat comes in as a parameter, which the coroutine keeps in its own frame. A capture would
    // belong to the temporary lambda, which is gone by the time the delay ends.
    Platform::Task<void> wait = Platform::Delay(HatLifetime);
    co_await wait;
    if (Platform::GameObject* alive = target.Get()) Platform::Destroy(alive);
  }
  (Platform::ObjectRef<Platform::GameObject>(hat));
}

// Hides the head and adds the blood effects, provided blood is enabled. BloodEnabledSource, when
// set, decides before the game settings; with neither present blood counts as off and the head
// stays.
void MobViewSkin::BurstHead() {
  bool blood = false;
  if (Internal::BloodEnabledSource) {
    blood = Internal::BloodEnabledSource();
  } else if (Common::Engine::GameSettings* settings = Common::Engine::Game::Settings()) {
    blood = settings->EnableBlood;
  }
  if (!blood) return;
  MobView* view = _mobView.Get();
  if (Platform::SkinnedMeshRenderer* head = _headRenderer.Get()) head->gameObject()->SetActive(false);
  Platform::Transform* headBone = view != nullptr ? view->HeadBone() : _headBone.Get();
  if (headBone != nullptr) {
    for (Platform::MeshRenderer* renderer :
         headBone->gameObject()->GetComponentsInChildren<Platform::MeshRenderer>(true))
      renderer->SetEnabled(false);
    if (Platform::GameObject* burst = _bloodBurstTemplate.Get()) {
      Platform::GameObject* made = Platform::Instantiate(*burst, transform());
      // The burst is parented to the character and placed at the head bone once, while the stream
      // below is parented to the neck and so moves with it.
      made->transform().SetPosition(headBone->position());
      made->transform().SetRotation(headBone->rotation());
    }
  }
  Platform::Transform* neck = view != nullptr ? view->NeckBone() : nullptr;
  if (neck != nullptr) {
    if (Platform::GameObject* stream = _bloodStreamTemplate.Get()) {
      Platform::GameObject* made = Platform::Instantiate(*stream, neck);
      made->transform().SetPosition(neck->position());
      made->transform().SetRotation(neck->rotation());
    }
  }
}

// Registers the fields that are set from outside under string names. The strings are separate from
// the member names, so renaming a member does not rename its entry; run-time state such as the
// applied skins is not listed.
void MobViewSkin::Describe(Platform::ClassBuilder<MobViewSkin>& c) {
  c.Name("Korvane.View.Entities.MobViewSkin")
      .Field("_bodyRenderer", &MobViewSkin::_bodyRenderer)
      .Field("_headRenderer", &MobViewSkin::_headRenderer)
      .Field("_glovesRenderer", &MobViewSkin::_glovesRenderer)
      .Field("_headBone", &MobViewSkin::_headBone)
      .Field("_chameleonPerkMat", &MobViewSkin::_chameleonPerkMat)
      .Field("_bodyHealParticles", &MobViewSkin::_bodyHealParticles)
      .Field("_hatImpulse", &MobViewSkin::_hatImpulse)
      .Field("_explodeHeadChance", &MobViewSkin::_explodeHeadChance)
      .Field("_bloodBurstTemplate", &MobViewSkin::_bloodBurstTemplate)
      .Field("_bloodStreamTemplate", &MobViewSkin::_bloodStreamTemplate);
}

}  // namespace Korvane::View::Entities
