/*
 * Switches a weapon scope between its lens and its picture and lines its camera up with the
 * player's view. Awake gathers the parts, makes the anchor and subscribes to the reticle and
 * realism settings, whose values then arrive through the Apply methods until OnDestroy ends the
 * subscriptions. SetIsScopeEnabled may be called every frame and compares each value with the
 * previous one to time the shadow. SetZoom and IsMobInScope both start from the game camera that
 * GetGameCamera finds and caches, and do nothing useful without it.
 */
#include "view/battle/weapons/scope_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "framework/engine_helpers.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "platform/object_search.h"
#include "platform/scene.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/character_view_seam.h"

namespace Korvane::View::Entities {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

void WeaponPartView::Describe(Platform::ClassBuilder<WeaponPartView>& c) {
  c.Name("Korvane.View.Entities.WeaponPartView").Base<EntityView>();
}

ScopeView::~ScopeView() = default;

namespace {

// Without game data or its toggle section the shadow counts as switched off.
bool ShowScopeShadow() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::FeatureTogglesGdInfoSection* toggles = info != nullptr ? info->FeatureToggles() : nullptr;
  return toggles != nullptr && toggles->Battle_ShowScopeShadow;
}

// An empty reference is skipped, so a scope that lacks the part still works.
void SetObjectActive(const Platform::ObjectRef<Platform::GameObject>& ref, bool value) {
  if (Platform::GameObject* object = ref.Get()) object->SetActive(value);
}

}  // namespace

void ScopeView::Awake() {
  SetObjectActive(ScopeScreen, false);
  SetObjectActive(ScopeShadow, false);
  // Inactive children are searched too, because a rig that is switched off still has to give up
  // its camera here.
  const auto cameras = gameObject()->GetComponentsInChildren<Platform::Camera>(true);
  Platform::Camera* camera = nullptr;
  for (Platform::Camera* c : cameras) {
    // The search also returns components on the scope's own object, so that one is passed over and
    // the first camera below it wins.
    if (c->gameObject() != gameObject()) {
      camera = c;
      break;
    }
  }
  _camera = camera;
  if (camera != nullptr) camera->enabled = false;
  if (Platform::MeshRenderer* holder = _crossOverlayHolder.Get()) holder->gameObject()->SetActive(false);
  // The anchor becomes a sibling of the camera at their parent's origin. SetZoom moves the camera
  // itself, so it needs this point, which stays with the scope, to know the depth to return to.
  Platform::Transform* anchorParent = camera != nullptr ? camera->transform()->parent() : transform();
  Platform::GameObject* anchor = Platform::GameObject::Create("CameraAnchor", gameObject()->scene());
  anchor->transform().SetParent(anchorParent != nullptr ? anchorParent : transform(), false);
  anchor->transform().localPosition = glm::vec3(0.0f);
  _cameraAnchor = &anchor->transform();
  if (Common::Engine::GameSettings* settings = Shooting::PresentationSettings::Get()) {
    // The handlers hold a reference instead of this, so a change that arrives after the view is
    // gone resolves to null and is ignored.
    Platform::ObjectRef<ScopeView> self(this);
    _crossOverlayToken = settings->CrossOverlay.Changed.Subscribe([self](std::int32_t index) {
      if (ScopeView* view = self.Get()) view->ApplyCrossOverlaySetting(index);
    });
    _realisticToken = settings->RealisticScopes.Changed.Subscribe([self](bool value) {
      if (ScopeView* view = self.Get()) view->ApplyRealisticScope(value);
    });
    // Applied by hand once, so the scope starts with the stored values instead of waiting for a
    // change.
    ApplyCrossOverlaySetting(settings->CrossOverlay.Get());
    ApplyRealisticScope(settings->RealisticScopes.Get());
  }
}

void ScopeView::OnDestroy() {
  // Drops a shadow that is still waiting for its delay.
  CancelInvoke();
  if (Common::Engine::GameSettings* settings = Shooting::PresentationSettings::Get()) {
    // A token of 0 means there was no subscription, as when Awake found no settings.
    if (_crossOverlayToken != 0) settings->CrossOverlay.Changed.Unsubscribe(_crossOverlayToken);
    if (_realisticToken != 0) settings->RealisticScopes.Changed.Unsubscribe(_realisticToken);
  }
  _crossOverlayToken = _realisticToken = 0;
  WeaponPartView::OnDestroy();
}

// The answer is read from the screen object's own flag, so a scope without a screen reports false
// even after it was switched on.
bool ScopeView::IsScopeEnabled() const {
  const Platform::GameObject* screen = ScopeScreen.Get();
  return screen != nullptr && screen->activeSelf();
}

void ScopeView::SetIsScopeEnabled(bool value) {
  if (Platform::MeshRenderer* holder = _crossOverlayHolder.Get()) holder->gameObject()->SetActive(value);
  if (Platform::MeshRenderer* lens = _lens.Get()) lens->SetEnabled(!value);
  if (ShowScopeShadow()) {
    // Written every frame: only a change to true schedules the shadow, and false cancels a pending one,
    // so the shadow never appears after the picture went off.
    if (value && !_pictureRequested) {
      // The call is found by its name, so this string must match the one registered in Describe.
      Invoke("ActivateShadow", _activateShadowDelay);
    } else if (!value) {
      CancelInvoke("ActivateShadow");
      SetObjectActive(ScopeShadow, false);
    }
  }
  // Stored only after the comparison above, which needs the previous value: for true, true, true
  // the first call alone schedules the shadow.
  _pictureRequested = value;
  SetObjectActive(ScopeScreen, value);
  if (IsRealisticScope) {
    if (Platform::Camera* camera = _camera.Get()) camera->enabled = value;
  }
}

void ScopeView::ActivateShadow() {
  SetObjectActive(ScopeShadow, true);
}

glm::vec3 ScopeView::ObjectivePosition() const {
  const Platform::Transform* objective = _objective.Get();
  return objective != nullptr ? objective->position() : transform()->position();
}

// The scene is searched only while the cached reference is empty or its camera is gone.
// Controllers without a camera are skipped, and a failed search is not remembered, so the next
// call searches again.
Platform::Camera* ScopeView::GetGameCamera() {
  if (Platform::Camera* cached = _playerCamera.Get()) return cached;
  std::vector<Spectator::CameraController*> controllers;
  Platform::FindObjectsOfType(Platform::SceneManager::Main(), controllers);
  for (Spectator::CameraController* controller : controllers) {
    if (Platform::Camera* camera = controller->Camera()) {
      _playerCamera = camera;
      return camera;
    }
  }
  return nullptr;
}

void ScopeView::SetZoom(float value) {
  // A zoom of 0 or less or not finite would give an infinite or negative field of view.
  if (!std::isfinite(value) || value <= 0.0f) return;
  Platform::Camera* game = GetGameCamera();
  if (game == nullptr || !IsRealisticScope) return;
  Platform::Camera* scope = _camera.Get();
  if (scope == nullptr) return;
  // The view narrows in proportion to the zoom: 60 degrees become 40 at zoom 1.5 and 15 at zoom 4.
  scope->fieldOfView = BaseFieldOfView / value;
  // A zoom of exactly 1.5 still returns here and changes only the field of view.
  if (value <= MoveCameraZoom) return;
  const Platform::Transform* anchor = _cameraAnchor.Get();
  if (anchor == nullptr) return;
  const glm::vec3 p = game->transform()->position();
  const glm::vec3 f = game->transform()->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  // Projects the anchor onto the game camera's line of sight. With p at the origin, f = (0, 0, 1)
  // and the anchor at (0.3, -0.2, 0.5), the dot product is 0.5 and the scope camera lands on (0,
  // 0, 0.5). This relies on f having length 1.
  scope->transform()->SetPosition(p + f * glm::dot(anchor->position() - p, f));
  scope->transform()->SetRotation(game->transform()->rotation());
}

// Measured on the game camera's screen, not through the scope camera. The distance is a share of
// half the screen height: 0 accepts only the exact centre, 1 a circle that touches the top and
// bottom edges.
bool ScopeView::IsMobInScope(Platform::Entity mob, float scopeCenterDistance) {
  Platform::Camera* camera = GetGameCamera();
  if (camera == nullptr) return false;
  MobView* view = MobView::FindMobView(mob, MobView::ESearchType::Enabled);
  if (view == nullptr) return false;
  Platform::Bounds bounds;
  if (!Shooting::CharacterViewSeam::BoundsOf(*view, bounds)) return false;
  const glm::vec3 c = bounds.center;
  const glm::vec3 top = camera->WorldToScreenPoint({c.x, bounds.max().y, c.z});
  const glm::vec3 bottom = camera->WorldToScreenPoint({c.x, bounds.min().y, c.z});
  const glm::vec2 centre(camera->pixelWidth * 0.5f, camera->pixelHeight * 0.5f);
  // On a screen 100 pixels high a distance of 0.5 gives a radius of 25 pixels; values outside 0 to
  // 1 are clamped first.
  const float radius = std::clamp(scopeCenterDistance, 0.0f, 1.0f) * camera->pixelHeight * 0.5f;
  // A point behind the camera projects mirrored: it is never in the scope.
  const bool bodyInFront = top.z > 0.0f && bottom.z > 0.0f;
  const glm::vec2 body = (glm::vec2(top) + glm::vec2(bottom)) * 0.5f;
  if (bodyInFront && glm::distance(body, centre) <= radius) return true;
  // The top is tested alone as well, so a mob counts when its head is in the circle but the middle
  // of its body is not, or when its lowest point lies behind the camera.
  return top.z > 0.0f && glm::distance(glm::vec2(top), centre) <= radius;
}

void ScopeView::ApplyCrossOverlay(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _crossOverlayVariants.size())
    throw Lumora::ArgumentOutOfRangeException("index");
  // Assigned as the shared material, so the holder points at the listed reticle itself and no copy
  // is made.
  if (Platform::MeshRenderer* holder = _crossOverlayHolder.Get())
    holder->sharedMaterial = _crossOverlayVariants[static_cast<std::size_t>(index)];
}

void ScopeView::ApplyCrossOverlaySetting(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _crossOverlayVariants.size()) {
    // A stored preference outside the list must not stop the scope from waking.
    Debug::LogError(Modules::Battle,
                    Lumora::StringFormat("[ScopeView] - CrossOverlay {0} is outside the {1} reticles, kept",
                                         index, static_cast<std::int32_t>(_crossOverlayVariants.size())));
    return;
  }
  // The range test above is the same as the one in ApplyCrossOverlay, so this call cannot throw
  // for the index. With an empty list every index is refused before it.
  ApplyCrossOverlay(index);
}

void ScopeView::ApplyRealisticScope(bool value) {
  IsRealisticScope = value;
  const int layer = value ? RealisticLayer : FlatLayer;
  if (Platform::GameObject* screen = ScopeScreen.Get()) screen->SetLayer(layer);
  if (Platform::GameObject* lens = Linsa.Get()) lens->SetLayer(layer);
}

void ScopeView::OnPutToPool() {
  WeaponPartView::OnPutToPool();
  SetIsScopeEnabled(false);
  // Layer 0 goes over the whole tree, replacing the layer that ApplyRealisticScope gave the screen
  // and Linsa.
  Lumora::Utils::Engine::SceneObjectExtensions::SetLayerRecursively(*gameObject(), 0);
}

// The cameras, the anchor and the tokens are not listed, since each instance fills them at run
// time.
void ScopeView::Describe(Platform::ClassBuilder<ScopeView>& c) {
  c.Name("Korvane.View.Entities.ScopeView")
      .Base<WeaponPartView>()
      .Field("ScopeScreen", &ScopeView::ScopeScreen)
      .Field("ScopeShadow", &ScopeView::ScopeShadow)
      .Field("Linsa", &ScopeView::Linsa)
      .Field("_activateShadowDelay", &ScopeView::_activateShadowDelay)
      .Field("_objective", &ScopeView::_objective)
      .Field("_lens", &ScopeView::_lens)
      .Field("_crossOverlayHolder", &ScopeView::_crossOverlayHolder)
      .Field("_crossOverlayVariants", &ScopeView::_crossOverlayVariants)
      .Method("ActivateShadow", &ScopeView::ActivateShadow);
}

}  // namespace Korvane::View::Entities
