// The battle HUD's input view model; see hud_input_controller.h.
#include "ui/hud/input/hud_input_controller.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "core/common_game.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "platform/clock.h"
#include "platform/ui_widgets.h"
#include "ui/hud/input/touch_surfaces.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {

namespace {

using Battle::Entities::InputData;
using Battle::Entities::MobData;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using EUseState = Battle::Entities::Mob::EUseState;

// A modifier that is not a finite positive number counts as 1, so a zoom step never divides by zero.
float SafeModifier(const MobData& mob) {
  const float m = mob.Stats.DistanceModifer();
  return std::isfinite(m) && m > 0.0f ? m : 1.0f;
}

}  // namespace

// [SECTION] Pawn access

Platform::EntityManager* HudInputController::Store() {
  // The result may be null. ExistingPawn and EditInput test it; the other methods use it unchecked
  // only after ExistingPawn has returned a pawn, which proves that the manager is there.
  return Battle::EntitiesWorld::GetEntityManager(0);
}

Spectator::PlayerController* HudInputController::Controller() const {
  // Null while the reference is empty or the PlayerUI has no controller. Code that dereferences
  // the result without a test does so only after ExistingPawn or MovablePawn has returned a pawn.
  const PlayerUI* ui = _playerUI.Get();
  return ui != nullptr ? ui->Controller() : nullptr;
}

Platform::Entity HudInputController::ExistingPawn() const {
  const Spectator::PlayerController* controller = Controller();
  Platform::EntityManager* manager = Store();
  // Both are needed for a pawn, so a non-null result also tells the caller that Controller() and
  // Store() can be dereferenced.
  if (controller == nullptr || manager == nullptr) return {};
  const Platform::Entity pawn = controller->Pawn();
  // The controller may still hold the handle of an entity that the manager no longer has, so a
  // non-null handle alone is not enough to read components from it.
  return !pawn.IsNull() && manager->Exists(pawn) ? pawn : Platform::Entity{};
}

Platform::Entity HudInputController::MovablePawn() const {
  const Platform::Entity pawn = ExistingPawn();
  if (pawn.IsNull()) return {};
  Platform::EntityManager* manager = Store();
  // A pawn without MoveData counts as free to move. With a timer of 0.5 the result is the null
  // entity, which EditInput then drops; at 0 the pawn is returned.
  if (manager->HasComponent<Battle::Movement::MoveData>(pawn) &&
      manager->GetComponentData<Battle::Movement::MoveData>(pawn).MoveCooldownTimer > 0.0f)
    return {};
  return pawn;
}

// Every request goes through this read, edit and write back of the whole component, so requests
// set earlier in the frame survive a later one. The template is defined in this source file, so
// only code here can instantiate it.
template <class Edit>
void HudInputController::EditInput(Platform::Entity pawn, Edit edit) {
  Platform::EntityManager* manager = Store();
  // Null pawns are dropped here, which lets callers pass the result of ExistingPawn or MovablePawn
  // straight in without a test of their own.
  if (pawn.IsNull() || manager == nullptr || !manager->HasComponent<InputData>(pawn)) return;
  InputData input = manager->GetComponentData<InputData>(pawn);
  edit(input);
  // The edit changed a local copy only; without this write the request would be lost.
  manager->SetComponentData(pawn, input);
}

// Takes the setter as a member pointer so that the plain buttons share one path. It only ever
// passes true, so nothing here withdraws a request.
void HudInputController::SetFlag(void (InputData::*setter)(bool)) {
  EditInput(ExistingPawn(), [setter](InputData& input) { (input.*setter)(true); });
}

// [SECTION] Properties

float HudInputController::OpticalZoom() const {
  const Platform::Entity pawn = ExistingPawn();
  if (pawn.IsNull() || !Store()->HasComponent<MobData>(pawn)) return 0.0f;
  const MobData mob = Store()->GetComponentData<MobData>(pawn);
  const float range = mob.Stats.ZoomMax() - mob.Stats.ZoomMin;
  if (!(range > 0.0f)) return 0.0f;  // an empty range has no position in it
  // With a range of 1 to 9, a zoom of 5 gives (5 - 1) / 8 = 0.5. The clamp covers a zoom that the
  // context holds outside the pawn's current limits.
  const float zoom = BattleUI::Context().PawnZoom(*Controller());
  return std::clamp((zoom - mob.Stats.ZoomMin) / range, 0.0f, 1.0f);
}

void HudInputController::SetOpticalZoom(float value) {
  const Platform::Entity pawn = ExistingPawn();
  if (pawn.IsNull() || !Store()->HasComponent<MobData>(pawn)) return;
  const MobData mob = Store()->GetComponentData<MobData>(pawn);
  // Only this absolute write depends on aiming; the steps in StepZoom change the zoom in either
  // state.
  if (!mob.States.IsAim()) return;
  // A maximum below the minimum becomes an empty range, so the write below cannot land under
  // ZoomMin.
  const float range = std::max(0.0f, mob.Stats.ZoomMax() - mob.Stats.ZoomMin);
  // std::clamp hands NaN through, so finiteness is tested first; NaN and both infinities count as
  // 0. For a range of 1 to 9, a value of 2 is clamped to 1 and writes 1 + 1 * 8 = 9.
  const float t = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  BattleUI::Context().SetPawnZoom(*Controller(), mob.Stats.ZoomMin + t * range);
}

const std::string& HudInputController::OpticalZoomText() const {
  // Asks for the controller and not the pawn, so the text still shows the context's zoom when no
  // pawn exists; without a controller it shows zero.
  const Spectator::PlayerController* controller = Controller();
  const double zoom = controller != nullptr ? BattleUI::Context().PawnZoom(*controller) : 0.0;
  _opticalZoomText.clear();
  Lumora::StringFormatTo(_opticalZoomText, "x{0:N1}", zoom);
  // The reference points at the shared buffer, which the next call overwrites, so a caller that
  // needs the text longer must copy it.
  return _opticalZoomText;
}

void HudInputController::SetIsWalk(bool value) {
  _isWalking = value;
  // Update rebinds only the zoom properties, so a change of the walk flag has to announce itself
  // here.
  RebindProperty("IsWalk");
}

bool HudInputController::Battle_ShowMoveStick() const {
  const GDI::GDInfo* info = BattleUI::Context().Info();
  // A missing info or a missing section both read as the feature being off.
  const GDI::FeatureTogglesGdInfoSection* features = info != nullptr ? info->FeatureToggles() : nullptr;
  return features != nullptr && features->Battle_ShowMoveStick;
}

// [SECTION] Buttons

void HudInputController::DoUse() {
  const Platform::Entity pawn = ExistingPawn();
  if (pawn.IsNull() || !Store()->HasComponent<MobData>(pawn)) return;
  const MobData mob = Store()->GetComponentData<MobData>(pawn);
  // Tested before cover, so a busy pawn in cover requests neither a shot nor a cover toggle.
  if (mob.States.UseState() != EUseState::None) return;  // reloading, drawing or otherwise busy
  if (mob.States.IsInCover()) {
    ToggleCover();
    return;
  }
  EditInput(pawn, [](InputData& input) { input.SetUseState(true); });
}

void HudInputController::ToggleCover() {
  SetFlag(&InputData::SetToggleCover);
}

void HudInputController::Reload() {
  const Platform::Entity pawn = ExistingPawn();
  if (pawn.IsNull()) return;
  // Only a running reload blocks the request. Other busy states let it through, unlike in DoUse,
  // and so does a pawn without MobData.
  if (Store()->HasComponent<MobData>(pawn) &&
      Store()->GetComponentData<MobData>(pawn).States.UseState() == EUseState::Reload)
    return;
  EditInput(pawn, [](InputData& input) { input.SetReload(true); });
}

void HudInputController::ToggleAim() {
  const Platform::Entity pawn = ExistingPawn();
  if (pawn.IsNull()) return;
  // The direction comes from the pawn's present state, not from earlier taps: until that state
  // changes, a second tap asks for the same thing again. A pawn without MobData counts as not
  // aiming.
  const bool aims =
      Store()->HasComponent<MobData>(pawn) && Store()->GetComponentData<MobData>(pawn).States.IsAim();
  EditInput(pawn, [aims](InputData& input) { aims ? input.SetOutAim(true) : input.SetInAim(true); });
}

void HudInputController::UsePerk1() {
  SetFlag(&InputData::SetUsePerk1);
}
void HudInputController::UsePerk2() {
  SetFlag(&InputData::SetUsePerk2);
}
void HudInputController::UsePerk3() {
  SetFlag(&InputData::SetUsePerk3);
}
void HudInputController::UseCoverPiercing() {
  // This button raises the flag of consumable 1; the other two consumables have methods named
  // after their numbers.
  SetFlag(&InputData::SetUseConsumable1);
}
void HudInputController::UseConsumable2() {
  SetFlag(&InputData::SetUseConsumable2);
}
void HudInputController::UseConsumable3() {
  SetFlag(&InputData::SetUseConsumable3);
}
void HudInputController::UseDrone() {
  SetFlag(&InputData::SetUseDrone);
}

void HudInputController::GoLeft() {
  // During a move cooldown MovablePawn gives the null entity and the tap is dropped, not kept for
  // later.
  EditInput(MovablePawn(), [](InputData& input) { input.SetGoLeft(true); });
}

void HudInputController::GoRight() {
  EditInput(MovablePawn(), [](InputData& input) { input.SetGoRight(true); });
}

// A request only: the host checks that the group is on the map and among the pawn's team groups.
void HudInputController::GoToPoint(Battle::Movement::ShootGroupId group) {
  // The field holds one group, so a later request in the same frame, from here or from
  // GoInDirection, replaces the earlier one.
  EditInput(MovablePawn(), [group](InputData& input) { input.GoToGroupPoint = group; });
}

// Splits the way to each group into the distance along the ray and the distance off it, and takes
// the lowest sum. From the origin looking along z, a group at (2, 0, 4) has along 4 and off 2, so
// it scores 6. With a count of 0 the pointer is never read.
int HudInputController::PickDirection(glm::vec3 origin, glm::vec3 direction, const glm::vec3* positions,
                                      int count) {
  const float length = glm::length(direction);
  // A zero drag has no direction: normalising it gives NaN, which no skip test below would catch.
  if (!(length > 0.0f) || !std::isfinite(length)) return -1;
  const glm::vec3 ray = direction / length;
  int best = -1;
  float bestScore = NoScore;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 toGroup = positions[i] - origin;
    const float along = glm::dot(ray, toGroup);
    // Skips groups behind or exactly abreast of the origin, and keeps the division below from
    // meeting a zero.
    if (!(along > 0.0f)) continue;
    const float off = glm::length(positions[i] - (origin + ray * along));
    // The limit itself is still allowed: 2 / 4 = 0.5 stays in, 2.1 / 4 = 0.525 is skipped.
    if (off / along > MaxOffPerAlong) continue;
    const float score = along + off;
    // The strict comparison keeps the earlier group on a tie. Since the best score starts at
    // NoScore, a group must score below that to be taken at all.
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

void HudInputController::GoInDirection(Platform::GameObject* source) {
  // Taken first, so a release during the move cooldown ends here without a log line.
  const Platform::Entity pawn = MovablePawn();
  if (pawn.IsNull()) return;
  const std::string sourceName = source != nullptr ? source->name : std::string("null");
  Debug::Log(Modules::Battle, fmt::format("[HudInputController] - GoInDirection: {}", sourceName));
  // A null source gives a null circle and so shares the error path of an object that lacks the
  // component.
  const UIDraggableCircle* circle = source != nullptr ? source->GetComponent<UIDraggableCircle>() : nullptr;
  if (circle == nullptr) {
    Debug::LogError(
        Modules::Battle,
        fmt::format("[HudInputController] - GoInDirection: {} has no UIDraggableCircle", sourceName));
    return;
  }
  const glm::vec2 d = circle->DragDelta();
  const float length = glm::length(d);
  // A circle released at its centre has length 0; dividing by it would put NaN in the log line
  // below, which is written before the zero drag is turned away.
  const glm::vec2 n = length > 0.0f ? d / length : glm::vec2(0.0f);
  Debug::Log(Modules::Battle,
             fmt::format("[HudInputController] - GoInDirection: ({}, {}) -> ({}, {})", d.x, d.y, n.x, n.y));
  if (!(length > 0.0f)) return;
  // Not tested for null: the pawn found above came through this controller.
  Spectator::PlayerController* controller = Controller();
  const Entities::MobView* view = controller->PawnView();
  const Platform::Camera* camera = controller->MainCamera();
  Battle::Map* map = Battle::Map::Current();
  if (view == nullptr || camera == nullptr || map == nullptr) return;
  const glm::vec3 p = view->Position();
  const glm::quat turn = camera->gameObject()->transform().rotation();
  glm::vec3 forward = turn * glm::vec3(0, 0, 1);
  // Dropping the height keeps a camera that looks down from aiming the pick into the ground.
  forward.y = 0.0f;
  // The drag is read relative to the camera: x runs along its right, y along its flattened
  // forward. With an unturned camera a drag straight up, (0, 1), becomes (0, 0, 1).
  const glm::vec3 direction = turn * glm::vec3(1, 0, 0) * n.x + forward * n.y;
  const Battle::GameModes::GameModeData game = GameWorldView::LocalGame();
  bool teamLess = false;
  try {
    teamLess = GDI::EGameModeExtensions::IsTeamLess(game.Mode());
  } catch (const std::exception&) {
    teamLess = false;  // an unknown mode has teams
  }
  const std::vector<Battle::ShootPointGroup*>& groups = map->GetTeamPoints(
      controller->PlayerData().TeamId, teamLess, game.Settings().LinesTeamR(), game.Settings().LinesTeamB());
  // Refilled in the order of groups, so the index that PickDirection returns is valid for both
  // lists.
  _groupPositions.clear();
  for (const Battle::ShootPointGroup* group : groups) _groupPositions.push_back(group->Position());
  const int won =
      PickDirection(p, direction, _groupPositions.data(), static_cast<int>(_groupPositions.size()));
  // Must come before the cast below, which would turn -1 into a huge index.
  if (won < 0) return;
  const Battle::Movement::ShootGroupId id = groups[static_cast<std::size_t>(won)]->Id();
  EditInput(pawn, [id](InputData& input) { input.GoToGroupPoint = id; });
}

void HudInputController::StepZoom(float amount) {
  const Platform::Entity pawn = ExistingPawn();
  if (pawn.IsNull() || !Store()->HasComponent<MobData>(pawn)) return;
  const MobData mob = Store()->GetComponentData<MobData>(pawn);
  Spectator::PlayerController& controller = *Controller();
  IBattleUIContext& context = BattleUI::Context();
  // A larger modifier makes the step smaller: at a zoom of 5, a step of 2 with a modifier of 2
  // ends at 6.
  const float zoom = context.PawnZoom(controller) + amount / SafeModifier(mob);
  context.SetPawnZoom(
      controller, amount > 0.0f ? std::min(zoom, mob.Stats.ZoomMax()) : std::max(zoom, mob.Stats.ZoomMin));
}

void HudInputController::ZoomIn() {
  StepZoom(ZoomStep);
}
void HudInputController::ZoomOut() {
  StepZoom(-ZoomStep);
}
void HudInputController::ZoomInSmooth() {
  // The amount covers one frame, so a held button has to call this each frame. At 10 units per
  // second a frame of 0.02 seconds adds 0.2 before the modifier. Unscaled time keeps the speed the
  // same when the game's time scale changes.
  StepZoom(_smoothZoomSpeed * Platform::Clock::Default().UnscaledDeltaTime());
}
void HudInputController::ZoomOutSmooth() {
  StepZoom(-_smoothZoomSpeed * Platform::Clock::Default().UnscaledDeltaTime());
}

// [SECTION] Fingers

void HudInputController::OnFingerDown(std::int32_t finger, glm::vec2 position) {
  // The first finger keeps the role until a reset; a later one neither takes over nor moves the
  // stored position.
  if (_useFingerId != NoFinger) return;
  _useFingerId = finger;
  _lastFingerPos = position;
}

void HudInputController::OnFingerDragBegin(std::int32_t finger, glm::vec2) {
  // The look role is separate from the use role: one finger may hold both, or two fingers one
  // each.
  if (_lookFingerId == NoFinger) _lookFingerId = finger;
}

void HudInputController::OnFingerDragMove(std::int32_t finger, glm::vec2 position, glm::vec2 delta) {
  // Tested first, and this branch always returns, so a finger with both roles is handled here and
  // its position is still recorded.
  if (finger == _lookFingerId) {
    _lastFingerPos = position;
    if (!_isLooking) {
      // Compares the delta of this single event, not the distance since the drag began. With a
      // threshold of 5, a delta of (4, -5) does not start the look, while (16, 0) does. Once
      // looking, smaller deltas turn the view too.
      if (!(std::abs(delta.x) > _deltaPixels) && !(std::abs(delta.y) > _deltaPixels)) {
        _isFirstLook = false;
        return;
      }
      _isLooking = true;
      _isFirstLook = true;
    }
    if (_isFirstLook) {
      _isFirstLook = false;  // the delta that crossed the threshold turns nothing
      return;
    }
    const Spectator::PlayerController* controller = Controller();
    if (controller == nullptr || controller->Pawn().IsNull()) return;
    // Assigned, not added, so the last event of a frame wins. A delta of (16, 8) gives a look of
    // (2, 1).
    EditInput(controller->Pawn(), [delta](InputData& input) { input.Look = delta / LookDivisor; });
    return;
  }
  if (finger == _useFingerId) _lastFingerPos = position;
}

void HudInputController::OnFingerUp(std::int32_t finger, glm::vec2, float) {
  ResetFingers(finger);
}

void HudInputController::ResetFingers(std::int32_t finger) {
  // The end of either tracked finger clears both roles and the look state, while other fingers
  // change nothing. Passing NoFinger forces the reset whatever is tracked.
  if (finger != _useFingerId && finger != NoFinger && finger != _lookFingerId) return;
  _useFingerId = NoFinger;
  _lookFingerId = NoFinger;
  _isLooking = false;
  _isFirstLook = false;
}

// [SECTION] Per frame

void HudInputController::Update() {
  // The zoom lives in the battle context, not here, so its properties are rebound every frame
  // instead of on a change. Without a pawn the rebind is skipped.
  if (ExistingPawn().IsNull()) return;
  static constexpr std::string_view names[] = {"OpticalZoom", "OpticalZoomText"};
  RebindProperty(names);
}

// [SECTION] Catalogue

void HudInputController::Describe(Platform::ClassBuilder<HudInputController>& c) {
  const std::initializer_list<std::string> b = {"Bindable"};
  const std::initializer_list<std::string> call = {"Callable"};
  // These strings are the names that the outside uses. RebindProperty is called with the same
  // spellings, so renaming a property here means changing those calls as well. GoToPoint is not
  // registered and is reachable from C++ only.
  c.Name("Korvane.View.UI.HudInputController")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("_playerUI", &HudInputController::_playerUI)
      .Field("_smoothZoomSpeed", &HudInputController::_smoothZoomSpeed)
      .Field("_deltaPixels", &HudInputController::_deltaPixels)
      .Property("OpticalZoom", &HudInputController::OpticalZoom, &HudInputController::SetOpticalZoom, b)
      .Property("CamScale", &HudInputController::CamScale, &HudInputController::SetCamScale, b)
      .Property("OpticalZoomText", &HudInputController::OpticalZoomText, b)
      .Property("IsWalk", &HudInputController::IsWalk, &HudInputController::SetIsWalk, b)
      .Property("MoveVector", &HudInputController::MoveVector, &HudInputController::SetMoveVector, b)
      .Property("Battle_ShowMoveStick", &HudInputController::Battle_ShowMoveStick, b)
      .Method("DoUse", &HudInputController::DoUse, call)
      .Method("ToggleCover", &HudInputController::ToggleCover, call)
      .Method("Reload", &HudInputController::Reload, call)
      .Method("ToggleAim", &HudInputController::ToggleAim, call)
      .Method("UsePerk1", &HudInputController::UsePerk1, call)
      .Method("UsePerk2", &HudInputController::UsePerk2, call)
      .Method("UsePerk3", &HudInputController::UsePerk3, call)
      .Method("UseCoverPiercing", &HudInputController::UseCoverPiercing, call)
      .Method("UseConsumable2", &HudInputController::UseConsumable2, call)
      .Method("UseConsumable3", &HudInputController::UseConsumable3, call)
      .Method("UseDrone", &HudInputController::UseDrone, call)
      .Method("GoLeft", &HudInputController::GoLeft, call)
      .Method("GoRight", &HudInputController::GoRight, call)
      .Method("GoInDirection", &HudInputController::GoInDirection, call)
      .Method("ZoomIn", &HudInputController::ZoomIn, call)
      .Method("ZoomOut", &HudInputController::ZoomOut, call)
      .Method("ZoomInSmooth", &HudInputController::ZoomInSmooth, call)
      .Method("ZoomOutSmooth", &HudInputController::ZoomOutSmooth, call)
      .Method("ToggleIsWalk", &HudInputController::ToggleIsWalk, call)
      .Method("ResetInput", &HudInputController::ResetInput, call);
}

}  // namespace Korvane::View::UI
