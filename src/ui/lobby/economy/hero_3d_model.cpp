// The lobby hero, the character platforms and their carousel; see hero_3d_model.h.
#include "ui/lobby/economy/hero_3d_model.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "framework/engine_helpers.h"
#include "game/game_view.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/particles.h"
#include "platform/ui_widgets.h"
#include "ui/lobby/economy/card_3d_model.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_skin.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {

namespace {

using Entities::MobView;
using Entities::MobViewSkin;
using Entities::ShootEntityView;

// Gives null when the registered views are of another type, and LoadHero then completes with a
// null view.
Entities::ItemViews* Catalog() {
  return dynamic_cast<Entities::ItemViews*>(GameView::ItemViews());
}

Platform::Task<MobView*> LoadHero(GDI::EntityType mob, GDI::WeaponItem weapon, Hero3DModel::Skin skin) {
  if (Hero3DModel::Internal::Views.Load) return Hero3DModel::Internal::Views.Load(mob, weapon, skin);
  Entities::ItemViews* views = Catalog();
  if (views == nullptr) return Platform::Task<MobView*>::FromResult(nullptr);
  return views->GetMobView(mob, weapon, Entities::ViewVariant::Default, skin);
}

// Hides the object at once and detaches it, so it leaves its parent's child list without waiting
// for the destruction itself. The transform is still used after Destroy, which relies on that
// destruction being deferred.
void DestroyObject(Platform::GameObject* object) {
  if (!Platform::IsAlive(object)) return;
  object->SetActive(false);
  Platform::Destroy(object);
  object->transform().SetParent(nullptr);
}

// Only what the lobby needs stays: the skin component, the weapon views and the animator record.
bool KeptInLobby(const Platform::MonoBehaviour& behaviour) {
  return dynamic_cast<const MobViewSkin*>(&behaviour) != nullptr ||
         dynamic_cast<const Entities::ShootEntityViewCommon*>(&behaviour) != nullptr ||
         dynamic_cast<const Platform::Animator*>(&behaviour) != nullptr;
}

// fmod keeps the sign of its input, so negative results are shifted up by a turn: -90 becomes 270,
// and 450 becomes 90.
float Normalized(float degrees) {
  const float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

}  // namespace

// [SECTION] Hero

Platform::Task<void> Hero3DModel::UpdateModel(Skin skin, GDI::WeaponItem weapon, ModelStep oldModel,
                                              ModelStep newModel) {
  const GDI::EntityType hero = GDI::EntityTypes::GetMobType(GDI::EMobCategory::Heroes, 0);
  // The hero and weapon are recorded before the load starts, so an equal request made during
  // loading starts no second load. If only the skin differs, the work goes to ApplySkin and this
  // call ends without waiting for it.
  if (_mobEntity == hero && _weaponItem == weapon) {
    if (skin == CurrentViewSkin) co_return;
    Platform::Task<void> reskin = ApplySkin(skin, std::move(oldModel), std::move(newModel));
    (void)reskin;
    co_return;
  }
  _mobEntity = hero;
  CurrentViewSkin = skin;
  _weaponItem = weapon;
  // The number identifies this request after the waits, when a newer call may have raised
  // _modelRequest. The object itself may also be gone by then, so the code after the waits goes
  // through self and not through this.
  const std::uint64_t request = ++_modelRequest;
  const Platform::ObjectRef<Hero3DModel> self(this);
  std::optional<Platform::Task<void>> leaving;
  // The leaving step starts before the load and overlaps with it, so the swap effect does not add
  // its full length to the loading time. It is awaited before the old model is replaced.
  if (oldModel && _mobView.Get() != nullptr) leaving = oldModel(*_mobView.Get());
  Platform::Task<MobView*> load = LoadHero(hero, weapon, skin);
  MobView* view = nullptr;
  std::exception_ptr error;
  try {
    view = co_await load;
  } catch (...) {
    // Kept instead of thrown here, so that the leaving step is still awaited and a superseded
    // request ends without raising its load error.
    error = std::current_exception();
  }
  if (leaving) co_await *leaving;
  Hero3DModel* model = self.Get();
  // A superseded request, or a hero gone meanwhile, places nothing: its view is destroyed here.
  if (model == nullptr || model->_modelRequest != request) {
    if (Platform::IsAlive(view)) DestroyObject(view->gameObject());
    co_return;
  }
  if (error) std::rethrow_exception(error);
  if (!Platform::IsAlive(view)) co_return;
  model->Update3DModel(view);
  // ApplySkin changes CurrentViewSkin without raising _modelRequest, so this load can be the
  // current one and still carry an outdated skin. What the view wears is therefore recorded apart
  // from what is wanted.
  model->_appliedSkin = skin;
  if (model->_appliedSkin != model->CurrentViewSkin) {
    // A skin asked for while the view loaded: the new view wears it too.
    Platform::Task<void> reskin = model->DressInTurn({}, {});
    (void)reskin;
  }
  if (newModel) {
    Platform::Task<void> step = newModel(*view->gameObject());
    co_await step;
  }
}

Platform::Task<void> Hero3DModel::ApplySkin(Skin skin, ModelStep oldSkin, ModelStep newSkin) {
  if (skin == CurrentViewSkin) co_return;
  CurrentViewSkin = skin;  // first: a second request for the same set ends at once
  Platform::Task<void> dressing = DressInTurn(std::move(oldSkin), std::move(newSkin));
  // If another turn is already running, this finishes before the set is worn, and the steps passed
  // here are not run; the running turn keeps using its own.
  co_await dressing;
}

// Loops until the worn set equals the wanted one. If the model wears A, B is asked for, and C
// follows while B is being applied, B is finished and noted as worn, its newSkin step is skipped,
// and the next round applies C and runs newSkin once. Without a model the loop ends at once.
Platform::Task<void> Hero3DModel::DressInTurn(ModelStep oldSkin, ModelStep newSkin) {
  if (_dressing) co_return;  // the running turn picks the newest set up when it ends
  _dressing = true;
  const Platform::ObjectRef<Hero3DModel> self(this);
  std::exception_ptr error;
  try {
    for (;;) {
      Hero3DModel* model = self.Get();
      if (model == nullptr) co_return;
      Platform::GameObject* view = model->_mobView.Get();
      if (view == nullptr || model->_appliedSkin == model->CurrentViewSkin) break;
      const Skin target = model->CurrentViewSkin;
      const Platform::ObjectRef<Platform::GameObject> viewRef(view);
      if (oldSkin) {
        Platform::Task<void> step = oldSkin(*view);
        co_await step;
      }
      model = self.Get();
      if (model == nullptr) co_return;
      // The model was replaced or destroyed during the step, so the round starts over and compares
      // the sets again for whatever is shown now.
      if (viewRef.Get() == nullptr || model->_mobView.Get() != viewRef.Get()) continue;
      Platform::Task<void> dress = model->Dress(target);
      co_await dress;
      model = self.Get();
      if (model == nullptr) co_return;
      // Recorded only if the dressed view is still the shown one. A view that took its place has
      // its own worn set noted by UpdateModel.
      if (model->_mobView.Get() == viewRef.Get()) model->_appliedSkin = target;
      if (newSkin && viewRef.Get() != nullptr && model->_appliedSkin == model->CurrentViewSkin) {
        Platform::Task<void> step = newSkin(*viewRef.Get());
        co_await step;
      }
    }
  } catch (...) {
    error = std::current_exception();
  }
  // Cleared after success and failure alike, before the error goes on. A flag left set would make
  // later skin requests return without dressing anything.
  if (Hero3DModel* model = self.Get()) model->_dressing = false;
  if (error) std::rethrow_exception(error);
}

Platform::Task<void> Hero3DModel::Dress(Skin skin) {
  Platform::GameObject* view = _mobView.Get();
  if (view == nullptr) co_return;
  if (Internal::Views.Dress) {
    Platform::Task<void> dress = Internal::Views.Dress(*view, skin);
    co_await dress;
    co_return;
  }
  // Copied before the first wait, because the component may be destroyed while the body skin is
  // applied. After that wait only this local reference is used.
  const Platform::ObjectRef<ShootEntityView> weapon = _weaponEntityView;
  if (MobViewSkin* component = _skin.Get()) {
    Platform::Task<void> body = component->ApplySkinData(skin, Catalog());
    co_await body;
  }
  if (ShootEntityView* live = weapon.Get()) {
    Platform::Task<void> weaponSkin = live->ApplySkinDataAsync(skin);
    co_await weaponSkin;
  }
}

void Hero3DModel::Update3DModel(MobView* view) {
  if (!Platform::IsAlive(view)) return;
  Platform::GameObject& root = *view->gameObject();
  // Passing the view that is already shown must not destroy it, hence the comparison.
  if (_mobView.Get() != &root) DestroyObject(_mobView.Get());
  // The weapon and animator are fetched from the view before the sweep further down strips its
  // components.
  ShootEntityView* weapon = view->ItemView();
  // A view that never woke has not looked its animator up yet.
  Platform::Animator* animator = view->Animator();
  if (animator == nullptr) {
    const std::vector<Platform::Animator*> animators = root.GetComponentsInChildren<Platform::Animator>(true);
    if (!animators.empty()) animator = animators.front();
  }
  _mobView = &root;
  _weaponEntityView = weapon;
  const std::vector<MobViewSkin*> skins = root.GetComponentsInChildren<MobViewSkin>(true);
  _skin = skins.empty() ? nullptr : skins.front();
  _animator = animator;
  // Works on a copy of the child list, since DestroyObject detaches each child and so changes the
  // list being walked.
  const std::vector<Platform::Transform*> children = transform()->Children();
  for (Platform::Transform* child : children)
    if (child->gameObject() != &root) DestroyObject(child->gameObject());

  if (animator != nullptr) {
    // The weapon's own lobby controller comes first and the scene's _animatorController second. If
    // both are empty, the animator keeps the controller it came with.
    const std::string key = weapon != nullptr ? weapon->LobbyController() : std::string();
    if (!key.empty()) {
      animator->runtimeAnimatorController = std::make_shared<Platform::RuntimeAnimatorController>(key);
    } else if (!_animatorController.empty()) {
      animator->runtimeAnimatorController =
          std::make_shared<Platform::RuntimeAnimatorController>(_animatorController);
    }
    if (_character != 0) {
      Platform::Task<void> character = SetCharacterLater();
      (void)character;
    }
  }

  // Runs before the root is activated below, so battle components on a view that arrives inactive
  // are removed before they could start working in the lobby. Inactive children are included in
  // the search.
  for (Platform::MonoBehaviour* behaviour : root.GetComponentsInChildren<Platform::MonoBehaviour>(true))
    if (!KeptInLobby(*behaviour) && !behaviour->IsDestroyRequested()) Platform::DestroyImmediate(behaviour);
  for (Platform::Camera* camera : root.GetComponentsInChildren<Platform::Camera>(true))
    Platform::DestroyImmediate(camera);
  for (Platform::ParticleSystem* particles : root.GetComponentsInChildren<Platform::ParticleSystem>(true))
    Platform::DestroyImmediate(particles);
  // Pins the groups to level 0, so the detail no longer changes with the size on screen.
  for (Platform::LODGroup* group : root.GetComponentsInChildren<Platform::LODGroup>(true)) group->ForceLOD(0);

  Platform::Transform& placed = root.transform();
  // Attached without keeping the world pose, then reset to the anchor's origin, so the centre
  // measured below is not shifted by an earlier placement.
  placed.SetParent(transform(), false);
  placed.localPosition = glm::vec3(0.0f);
  placed.localScale = glm::vec3(1.0f);
  placed.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  root.SetActive(true);
  glm::vec3 c(0.0f);
  if (_centringByBounds) c = ViewModels::Card3DModel::RendererCentre(root, transform()->position());
  // Only height and depth are corrected; the sideways offset is left as it is. A centre of (0.1,
  // 0.9, 0.2) places the root at (0, -0.9, -0.2), and with centring off c stays zero and the root
  // sits on the anchor.
  placed.localPosition = glm::vec3(0.0f, -c.y, -c.z);
  Lumora::Utils::Engine::SceneObjectExtensions::SetLayerRecursively(root, HeroLayer);
}

Platform::Task<void> Hero3DModel::SetCharacterLater() {
  // The animator and the value are copied first, so nothing of this component is touched after the
  // wait, even if the hero is destroyed meanwhile.
  const Platform::ObjectRef<Platform::Animator> animator = _animator;
  const std::int32_t character = _character;
  Platform::Task<void> wait = Platform::Delay(CharacterDelaySeconds, Platform::EDelayType::GameTime);
  co_await wait;
  // The view may have been replaced or destroyed meanwhile.
  if (Platform::Animator* live = animator.Get())
    live->SetInteger(Platform::Animator::StringToHash("Character"), character);
}

void Hero3DModel::SetAnimatorSetGlovesState(bool value) {
  if (MobViewSkin* skin = _skin.Get()) skin->SetAnimatorGlovesSkinState(value);
}

Platform::Transform* Hero3DModel::GetBoneTransform(Platform::HumanBodyBones bone) const {
  const Platform::Animator* animator = _animator.Get();
  return animator != nullptr ? animator->GetBoneTransform(bone) : nullptr;
}

void Hero3DModel::Describe(Platform::ClassBuilder<Hero3DModel>& c) {
  c.Name("Korvane.View.UI.Hero3DModel")
      .Field("_centringByBounds", &Hero3DModel::_centringByBounds)
      .Field("_animatorController", &Hero3DModel::_animatorController)
      .Field("_character", &Hero3DModel::_character);
}

// [SECTION] Platform

void CharacterPlatform::Init() {
  // Awake, Activate and Deactivate all come through here, so a platform can be lit before it
  // wakes. Running the body a second time would reset a shine that is already fading in.
  if (_isInited) return;
  _isInited = true;
  _shinePowerId = Platform::Shader::PropertyToID(ShinePowerProperty);
  _spotLightId = Platform::Shader::PropertyToID(SpotLightProperty);
  SetShine(0.0f);
  SetSpot(0.0f);
}

void CharacterPlatform::SetShine(float value) {
  // Stored even without a renderer, because Fade computes its next step from this value.
  _shinePower = value;
  if (Platform::Renderer* renderer = _shineRenderer.Get()) {
    _shineBlock.SetFloat(_shinePowerId, value);
    renderer->SetPropertyBlock(_shineBlock);
  }
}

void CharacterPlatform::SetSpot(float value) {
  _spotLight = value;
  if (Platform::Renderer* renderer = _spotRenderer.Get()) {
    _spotBlock.SetFloat(_spotLightId, value);
    renderer->SetPropertyBlock(_spotBlock, _spotMaterialIndex);
  }
}

void CharacterPlatform::Activate() {
  Init();
  _deactivating = false;
  _activating = true;
  // The spot light switches at once, while the shine fades over time.
  SetSpot(ActiveSpotLight);
  // Raising _run makes a fade still in progress stop at its next check. The new one continues from
  // the current shine, so reversing halfway causes no jump.
  Platform::Task<void> fade = Fade(++_run, true, EnableShineTime);
  (void)fade;
}

void CharacterPlatform::Deactivate() {
  Init();
  _deactivating = true;
  _activating = false;
  SetSpot(0.0f);
  Platform::Task<void> fade = Fade(++_run, false, DisableShineTime);
  (void)fade;
}

// Moves the shine by an equal share of full power per second. With the defaults, a 0.02 s frame
// adds 5.9 * 0.02 / 2 = 0.059 going up and takes off 5.9 * 0.02 / 0.5 = 0.236 going down.
Platform::Task<void> CharacterPlatform::Fade(std::uint64_t run, bool up, float seconds) {
  const Platform::ObjectRef<CharacterPlatform> self(this);
  // No time to fade in (0, below or NaN): the end value at once, and no division by it.
  if (!(seconds > 0.0f)) {
    SetShine(up ? EnabledShinePower : 0.0f);
    co_return;
  }
  const Platform::Clock& clock = Platform::Clock::Default();
  const double end = clock.Time() + seconds;
  for (;;) {
    CharacterPlatform* platform = self.Get();
    if (platform == nullptr || platform->_run != run ||
        (up ? !platform->_activating : !platform->_deactivating))
      co_return;
    // One step a frame, also when a newer call took over within the frame.
    if (platform->_lastStepFrame != clock.FrameCount()) {
      platform->_lastStepFrame = clock.FrameCount();
      const float step = clock.DeltaTime() * platform->EnabledShinePower / seconds;
      // The upper bound is held at 0 or more, because std::clamp is undefined when its upper bound
      // lies below its lower one.
      platform->SetShine(std::clamp(platform->_shinePower + (up ? step : -step), 0.0f,
                                    std::max(platform->EnabledShinePower, 0.0f)));
    }
    // Tested after the step, so the frame that reaches the end time still contributes its share.
    if (clock.Time() >= end) co_return;
    co_await Platform::NextFrame();
  }
}

void CharacterPlatform::Describe(Platform::ClassBuilder<CharacterPlatform>& c) {
  using P = CharacterPlatform;
  c.Name("Korvane.View.UI.CharacterPlatform")
      .Field("EnabledShinePower", &P::EnabledShinePower)
      .Field("EnableShineTime", &P::EnableShineTime)
      .Field("DisableShineTime", &P::DisableShineTime)
      .Field("_shineRenderer", &P::_shineRenderer)
      .Field("_spotRenderer", &P::_spotRenderer)
      .Field("_spotMaterialIndex", &P::_spotMaterialIndex);
}

// [SECTION] Carousel

std::int32_t CircleDragPanel::IndexForYaw(float yaw) const {
  // Written as a negated comparison so that a NaN step is refused too. With a step of 90, a yaw of
  // 100 gives round(1.11) = 1, and 270 gives 3, which wraps to 0.
  if (!(_stepAngle > 0.0f)) return -1;
  const auto slot = static_cast<std::int64_t>(std::lround(Normalized(yaw) / _stepAngle));
  return static_cast<std::int32_t>(slot % SlotCount);
}

float CircleDragPanel::PlatformYaw() const {
  const Platform::Transform* platform = _platform.Get();
  if (platform == nullptr) return 0.0f;
  // The yaw is read from where the forward axis points, not from stored angles: +z is 0 and +x is
  // 90, matching what TurnTo sets. A turn of -30 therefore reads as 330.
  const glm::vec3 forward = platform->localRotation * glm::vec3(0.0f, 0.0f, 1.0f);
  return Normalized(glm::degrees(std::atan2(forward.x, forward.z)));
}

void CircleDragPanel::TurnTo(float yaw) {
  if (Platform::Transform* platform = _platform.Get())
    platform->localRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
}

void CircleDragPanel::LightOnly(std::int32_t index) {
  // An index past the list lights none.
  for (std::size_t i = 0; i < _platforms.size(); ++i) {
    CharacterPlatform* platform = _platforms[i].Get();
    if (platform == nullptr) continue;
    if (static_cast<std::int32_t>(i) == index) {
      platform->Activate();
    } else {
      platform->Deactivate();
    }
  }
}

void CircleDragPanel::SetPositionIndex(std::uint8_t index) {
  for (std::size_t i = 0; i < _transforms.size(); ++i) {
    Platform::Transform* slot = _transforms[i].Get();
    if (slot == nullptr) continue;
    // Slot 0 lies on the negative z side and the others follow by one step each. With a step of 90
    // and a radius of 2 the positions are (0, 0, -2), (2, 0, 0) and (0, 0, 2).
    const float a = glm::radians(-90.0f + _stepAngle * static_cast<float>(i));
    slot->localPosition = glm::vec3(std::cos(a) * _radius, 0.0f, std::sin(a) * _radius);
  }
  TurnTo(_stepAngle * static_cast<float>(index));
  // Noted here so that the next Update finds the slot unchanged and does not report a placement
  // made by code through OnIndexChange. This holds for indices 0 to 2 at the default step.
  _prevIndex = index;
  _offset = PlatformYaw();
  LightOnly(index);
}

void CircleDragPanel::Update() {
  if (_autoPosition) {
    const float current = PlatformYaw();
    // The short way round, as an angle damp does.
    const float delta = std::remainder(_offset - current, 360.0f);
    // From 350 towards 0 the remainder is +10, so the ring turns on to 360 instead of back through
    // 350 degrees. The infinite limit leaves the turning speed uncapped.
    TurnTo(Lumora::Utils::Engine::SmoothDamp(current, current + delta, _smoothVelocity, _smoothTime,
                                             std::numeric_limits<float>::infinity(),
                                             Platform::Clock::Default().DeltaTime()));
  }
  // Derived from the actual yaw during drags and while settling, so the lights change as soon as
  // another slot is nearest. The -1 for a missing step ends the update here.
  const std::int32_t index = IndexForYaw(PlatformYaw());
  if (index < 0 || index == _prevIndex) return;
  // Called before _prevIndex moves, so CurrentIndex() inside the callback still gives the slot
  // being left.
  if (OnIndexChange) OnIndexChange(static_cast<std::uint8_t>(index));
  LightOnly(index);
  _prevIndex = index;
}

void CircleDragPanel::OnDrag(Platform::PointerEventData& data) {
  // Stops the settling motion, which would otherwise pull against the pointer. At the default
  // sensitivity, 100 units to the right lower the yaw by 10 degrees.
  _autoPosition = false;
  _offset -= data.delta.x * _sensitive;
  TurnTo(_offset);
}

void CircleDragPanel::OnEndDrag(Platform::PointerEventData&) {
  _autoPosition = true;
  // The target is the slot last seen by Update, not the release angle. With a step of 90, letting
  // go at 120 settles back at 90, since 120 / 90 rounds to 1.
  _offset = _stepAngle * static_cast<float>(_prevIndex);
}

void CircleDragPanel::Describe(Platform::ClassBuilder<CircleDragPanel>& c) {
  using P = CircleDragPanel;
  c.Name("Korvane.View.UI.CircleDragPanel")
      .Field("_stepAngle", &P::_stepAngle)
      .Field("_sensitive", &P::_sensitive)
      .Field("_radius", &P::_radius)
      .Field("_smoothTime", &P::_smoothTime)
      .Field("_platform", &P::_platform)
      .Field("_transforms", &P::_transforms)
      .Field("_platforms", &P::_platforms);
}

void CheatsWindow::Describe(Platform::ClassBuilder<CheatsWindow>& c) {
  // Registers only the name and the base; the window's behaviour comes from SimpleOpenUIWindow.
  c.Name("Korvane.View.UI.CheatsWindow").Base<Lumora::UI::SimpleOpenUIWindow>();
}

}  // namespace Korvane::View::UI
