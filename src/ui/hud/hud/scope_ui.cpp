// The scope overlay's view model; see scope_ui.h. Main thread only.
#include "ui/hud/hud/scope_ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "core/common_game.h"
#include "framework/action.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render_texture.h"
#include "platform/ui_canvas.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/hud_lookup.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::Entities {
namespace {

// Feeds the scope overlay's widgets with zoom, target distance and ammo, and turns its buttons and
// drags into zoom and camera changes. Reads go from the player UI to its controller and on to the
// pawn's mob data anew each time, with a neutral value when a link is missing. Update rebinds
// everything each frame, so the getters are per-frame code. Enabling schedules one delayed render
// with the event camera on the player UI's timeline, and disabling or destroying takes it off
// again.
constexpr std::string_view NoTarget = "<size=300%>∞";

// Returns a copy, so edits to it do not reach the world. Without an entity manager, a pawn or its
// mob component the result is a default MobData, and callers calculate with those defaults.
Battle::Entities::MobData PawnMob(Platform::Entity pawn) {
  Platform::EntityManager* manager = Battle::EntitiesWorld::GetEntityManager(0);
  if (manager == nullptr || pawn.IsNull() || !manager->HasComponent<Battle::Entities::MobData>(pawn))
    return {};
  return manager->GetComponentData<Battle::Entities::MobData>(pawn);
}

}  // namespace

// [SECTION] Reads

UI::PlayerUI* ScopeUI::PlayerUI() const {
  return UI::MainPlayerUI(*this);
}

Spectator::PlayerController* ScopeUI::Controller() const {
  const UI::PlayerUI* ui = PlayerUI();
  return ui != nullptr ? ui->Controller() : nullptr;
}

UI::Hud* ScopeUI::FindHud() const {
  const UI::PlayerUI* ui = PlayerUI();
  return ui != nullptr ? ui->GetHud() : nullptr;
}

bool ScopeUI::HasPawn() const {
  const Spectator::PlayerController* controller = Controller();
  return controller != nullptr && !controller->Pawn().IsNull();
}

float ScopeUI::DistanceMultiplier() const {
  // Always a finite number above zero, which matters because ZoomIn and ZoomOut divide by it.
  return std::isfinite(_distanceMultiplier) && _distanceMultiplier > 0.0f ? _distanceMultiplier : 1.0f;
}

// Maps the pawn's zoom to a 0 to 1 slider position: with limits 2 and 6, a zoom of 3 gives (3 - 2)
// / 4 = 0.25.
float ScopeUI::OpticalZoom() const {
  const Spectator::PlayerController* controller = Controller();
  if (controller == nullptr) return 0.0f;
  const Battle::Entities::MobData mob = PawnMob(controller->Pawn());
  const float range = mob.Stats.ZoomMax() - mob.Stats.ZoomMin;
  // Written as a negation so that a NaN range is turned away together with zero and negative ones.
  if (!(range > 0.0f)) return 0.0f;
  const float value = (UI::BattleUI::Context().PawnZoom(*controller) - mob.Stats.ZoomMin) / range;
  // The finite check is needed next to the clamp, since clamping a NaN does not give a usable
  // number.
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// The inverse of OpticalZoom: 0.25 between limits 2 and 6 sets 2 + 4 × 0.25 = 3. Infinite values
// are clamped to an end, while NaN is refused because the clamp would not stop it.
void ScopeUI::SetOpticalZoom(float value) {
  Spectator::PlayerController* controller = Controller();
  if (controller == nullptr || controller->Pawn().IsNull() || std::isnan(value)) return;
  const Battle::Entities::MobData mob = PawnMob(controller->Pawn());
  // If the maximum lies below the minimum the range becomes 0, and every slider position gives
  // ZoomMin.
  const float range = std::max(0.0f, mob.Stats.ZoomMax() - mob.Stats.ZoomMin);
  UI::BattleUI::Context().SetPawnZoom(*controller, mob.Stats.ZoomMin + range * std::clamp(value, 0.0f, 1.0f));
}

const std::string& ScopeUI::OpticalZoomText() const {
  const Spectator::PlayerController* controller = Controller();
  const double zoom = controller != nullptr ? UI::BattleUI::Context().PawnZoom(*controller) : 0.0;
  // The text is built in a member that keeps its memory between frames. The returned reference
  // therefore shows the new text after the next call.
  _opticalZoomText.clear();
  // One decimal of the zoom times the distance multiplier: 2.5 with a multiplier of 2 reads x5.0.
  Lumora::StringFormatTo(_opticalZoomText, "x{0:N1}", zoom * DistanceMultiplier());
  return _opticalZoomText;
}

Common::Engine::ZoomControl ScopeUI::ZoomControl() const {
  const Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  return settings != nullptr ? settings->ZoomControls.Get() : Common::Engine::ZoomControl::Slider;
}

// Infinity stands for no target, whether the controller is missing or the ray hits nothing;
// TargetDistance relies on that.
float ScopeUI::TraceDistance() const {
  const Spectator::PlayerController* controller = Controller();
  if (controller == nullptr) return std::numeric_limits<float>::infinity();
  const glm::vec3 forward = controller->Forward();
  Platform::RaycastHit hit;
  // The ray starts TraceOffset ahead of the camera, and hit.distance counts from that start.
  if (!Platform::Physics::Raycast(controller->CameraPosition() + forward * TraceOffset, forward, hit,
                                  TraceLength))
    return std::numeric_limits<float>::infinity();
  return hit.distance * DistanceMultiplier();
}

// Reuses its member buffer as OpticalZoomText does, so the reference holds this text only until
// the next call.
const std::string& ScopeUI::TargetDistance() const {
  const float distance = TraceDistance();
  _targetDistanceText.clear();
  if (std::isinf(distance))
    _targetDistanceText.assign(NoTarget);
  else
    Lumora::StringFormatTo(_targetDistanceText, "{0:N1} m", distance);
  return _targetDistanceText;
}

std::int32_t ScopeUI::Ammo() const {
  const Spectator::PlayerController* controller = Controller();
  if (controller == nullptr || controller->Pawn().IsNull()) return 0;
  return PawnMob(controller->Pawn()).ItemInHand.ValueByteLo();
}

// [SECTION] Zoom buttons

void ScopeUI::StepZoom(float delta) {
  Spectator::PlayerController* controller = Controller();
  if (controller == nullptr || controller->Pawn().IsNull() || !std::isfinite(delta)) return;
  const Battle::Entities::MobData mob = PawnMob(controller->Pawn());
  UI::IBattleUIContext& context = UI::BattleUI::Context();
  const float zoom = context.PawnZoom(*controller) + delta;
  // Only the limit in the direction of the step is applied. With a maximum of 6, a step of 0.5
  // from 5.8 ends at 6; a step down is checked against the minimum alone.
  context.SetPawnZoom(
      *controller, delta >= 0.0f ? std::min(zoom, mob.Stats.ZoomMax()) : std::max(zoom, mob.Stats.ZoomMin));
}

void ScopeUI::ZoomIn() {
  // Dividing by the multiplier cancels the multiplication in OpticalZoomText, so a click changes
  // the shown number by ZoomStep at any multiplier, short of a limit.
  StepZoom(ZoomStep / DistanceMultiplier());
}
void ScopeUI::ZoomOut() {
  StepZoom(-ZoomStep / DistanceMultiplier());
}
void ScopeUI::ZoomInSmooth() {
  // Speed times frame time, meant to be called once a frame while zooming. Unscaled time keeps the
  // rate the same when the game is slowed or paused.
  StepZoom(_smoothZoomSpeed * Platform::Clock::Default().UnscaledDeltaTime());
}
void ScopeUI::ZoomOutSmooth() {
  StepZoom(-_smoothZoomSpeed * Platform::Clock::Default().UnscaledDeltaTime());
}

// [SECTION] Event camera

Platform::Camera* ScopeUI::ScopeEventCamera() const {
  const Spectator::PlayerController* controller = Controller();
  const Spectator::CameraController* cameras =
      controller != nullptr ? controller->GetCameraController() : nullptr;
  return cameras != nullptr ? cameras->ScopeEventCamera() : nullptr;
}

void ScopeUI::UpdateUICameraMatrix() {
  Platform::Camera* camera = ScopeEventCamera();
  if (camera == nullptr) return;
  // The lower bound of 1 keeps a screen that reports zero size from asking for an empty texture.
  const int width = std::max(1, Platform::Screen::width());
  const int height = std::max(1, Platform::Screen::height());
  Platform::RenderIntoTemporary(*camera, width, height, 0);
}

void ScopeUI::UpdateUICameraMatrixEnd() {
  if (Platform::Camera* camera = ScopeEventCamera()) camera->enabled = false;
}

// [SECTION] Drags over the overlay turn the camera as on the HUD

namespace {

// The first live drag handler on the object itself (not its parents).
Platform::IDragHandler* DragHandlerOn(const Platform::Component* at) {
  if (at == nullptr) return nullptr;
  for (const auto& component : at->gameObject()->Components()) {
    // A component about to be destroyed or switched off is passed over, so a later live handler on
    // the same object can still be found.
    if (component->IsDestroyRequested() || !component->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<Platform::IDragHandler*>(component.get())) return handler;
  }
  return nullptr;
}

}  // namespace

void ScopeUI::OnBeginDrag(Platform::PointerEventData& e) {
  UI::Hud* hud = FindHud();
  if (hud == nullptr) return;
  if (auto* redirector = dynamic_cast<Platform::IBeginDragHandler*>(hud->_farHudDragPanelRedirector.Get()))
    redirector->OnBeginDrag(e);
  // Looks for the drag handler first and then asks it for the begin interface, so the start goes
  // to the same component OnDrag would pick. A handler without that interface just gets no start.
  if (auto* begin = dynamic_cast<Platform::IBeginDragHandler*>(DragHandlerOn(hud->_inputController.Get())))
    begin->OnBeginDrag(e);
}

// Passes the event to both the redirector and the input controller's handler. They are looked up
// again for each event, so a HUD that goes away during a drag ends the forwarding.
void ScopeUI::OnDrag(Platform::PointerEventData& e) {
  UI::Hud* hud = FindHud();
  if (hud == nullptr) return;
  if (auto* redirector = dynamic_cast<Platform::IDragHandler*>(hud->_farHudDragPanelRedirector.Get()))
    redirector->OnDrag(e);
  if (Platform::IDragHandler* handler = DragHandlerOn(hud->_inputController.Get())) handler->OnDrag(e);
}

// [SECTION] Lifecycle

void ScopeUI::Unschedule() {
  // The scheduled action is bound to this object, so it must be off the timeline before the object
  // goes. An equal action built from the same method and object is enough to find it.
  if (UI::PlayerUI* ui = PlayerUI())
    ui->ActionTimeline().RemoveAllActionOccurrences(Lumora::Action::Of<&ScopeUI::UpdateUICameraMatrix>(this));
}

void ScopeUI::OnEnable() {
  APropertyBindableBehaviour::OnEnable();
  if (UI::PlayerUI* ui = PlayerUI()) {
    const auto render = Lumora::Action::Of<&ScopeUI::UpdateUICameraMatrix>(this);
    // Removing first leaves a single pending render even if one was already scheduled. The
    // unscaled delay also runs out while the game is paused.
    ui->ActionTimeline().RemoveAllActionOccurrences(render);
    ui->ActionTimeline().AddUnscaledAction(render, CameraMatrixDelay);
  }
}

void ScopeUI::OnDisable() {
  Unschedule();
  APropertyBindableBehaviour::OnDisable();
}

void ScopeUI::OnDestroy() {
  Unschedule();
  APropertyBindableBehaviour::OnDestroy();
}

void ScopeUI::Update() {
  APropertyBindableBehaviour::Update();
  Platform::Canvas* canvas = _canvas.Get();
  // The camera may not exist yet when the overlay appears, so this is tried each frame until the
  // canvas has one. The distance multiplier is read along with it and is not refreshed once the
  // camera is set.
  if (canvas != nullptr && canvas->eventCamera() == nullptr) {
    const Spectator::PlayerController* controller = Controller();
    const Spectator::CameraController* cameras =
        controller != nullptr ? controller->GetCameraController() : nullptr;
    if (cameras != nullptr) {
      canvas->SetEventCamera(cameras->ScopeEventCamera());
      _distanceMultiplier = controller->PlayerData().DistanceMultiplier;
    }
  }
  // Zoom, ammo and the traced distance change without any notice, so the values are read again
  // each frame; for a bound TargetDistance that includes a raycast.
  RebindAll();
}

// [SECTION] Catalogue

void ScopeUI::Describe(Platform::ClassBuilder<ScopeUI>& c) {
  const std::initializer_list<std::string> b = {"Bindable"};
  const std::initializer_list<std::string> call = {"Callable"};
  // OpticalZoom is the only property with a setter, so a slider can write back through it.
  // UpdateUICameraMatrixEnd is callable by name, while UpdateUICameraMatrix is run by the timeline
  // and is not listed.
  c.Name("Korvane.View.Entities.ScopeUI")
      .Base<APropertyBindableBehaviour>()
      .Field("_smoothZoomSpeed", &ScopeUI::_smoothZoomSpeed)
      .Field("_canvas", &ScopeUI::_canvas)
      .Property("PlayerUI", &ScopeUI::PlayerUI, b)
      .Property("HasPawn", &ScopeUI::HasPawn, b)
      .Property("OpticalZoom", &ScopeUI::OpticalZoom, &ScopeUI::SetOpticalZoom, b)
      .Property("OpticalZoomText", &ScopeUI::OpticalZoomText, b)
      .Property("ZoomControl", &ScopeUI::ZoomControl, b)
      .Property("TargetDistance", &ScopeUI::TargetDistance, b)
      .Property("Ammo", &ScopeUI::Ammo, b)
      .Method("ZoomIn", &ScopeUI::ZoomIn, call)
      .Method("ZoomOut", &ScopeUI::ZoomOut, call)
      .Method("ZoomInSmooth", &ScopeUI::ZoomInSmooth, call)
      .Method("ZoomOutSmooth", &ScopeUI::ZoomOutSmooth, call)
      .Method("UpdateUICameraMatrixEnd", &ScopeUI::UpdateUICameraMatrixEnd, call);
}

}  // namespace Korvane::View::Entities
