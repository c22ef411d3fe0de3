/*
 * Runs the local player's control over the entities of session 0, in steps driven by three
 * systems. The read step turns the look input into body and head angles and steers the field of
 * view; the send step packs angles and flags into a network input; the update step switches camera
 * states and character views and copies the pawn's pose to the player data. The steps share state
 * through components, which are read as copies and must be written back. Init has to bind a player
 * first, because the pawn is looked up from that player's id.
 */
#include "view/battle/player/player_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "battle/combat/movement_physics_system.h"
#include "battle/host/game_world.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_wire_records.h"
#include "core/common_game.h"
#include "core/game_settings.h"
#include "core/lumora_system_registry.h"
#include "framework/engine_helpers.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/math_utils.h"
#include "framework/string_format.h"
#include "gamedata/weapon_info.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/render_pipeline.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/auto_fire.h"
#include "view/battle/player/camera_math.h"
#include "view/battle/player/pawn_view_access.h"
#include "view/battle/weapons/item_spawn_point.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Spectator {

using Battle::EntitiesWorld;
using Battle::Entities::InputData;
using Battle::Entities::MobData;
using Battle::Movement::MoveData;
using Entities::MobView;
using Entities::ViewVariant;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
namespace CM = CameraMath;

namespace {

// Everything in this file works on session 0. The result can be null, so callers check it before
// use.
Platform::EntityManager* ClientManager() {
  return EntitiesWorld::GetEntityManager(0);
}

// Copies the component out and leaves the output untouched on failure. Changes to the copy reach
// the store only through Write.
template <class T>
bool Read(Platform::Entity e, T& out) {
  Platform::EntityManager* manager = ClientManager();
  const T* found = manager != nullptr && !e.IsNull() ? manager->GetComponentPtr<T>(e) : nullptr;
  if (found == nullptr) return false;
  out = *found;
  return true;
}

// Updates an existing component only. If the entity or the component has gone in the meantime, the
// value is dropped without an error.
template <class T>
void Write(Platform::Entity e, const T& value) {
  if (Platform::EntityManager* manager = ClientManager(); manager != nullptr && manager->HasComponent<T>(e))
    manager->SetComponentData(e, value);
}

float Finite(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}

}  // namespace

// [SECTION] Settings

Common::Engine::GameSettings* PlayerSettings::Current() {
  return Override != nullptr ? Override : Common::Engine::Game::Settings();
}

float PlayerSettings::DefaultFov() {
  const auto* settings = Current();
  const std::int32_t value = settings != nullptr ? settings->DefaultFov.Get() : DefaultFovValue;
  // The clamp covers the stored setting as well as the built-in default, so callers can divide by
  // the result or compare it with the limits.
  return std::clamp(static_cast<float>(value), PlayerController::MinFov, PlayerController::MaxFov);
}

float PlayerSettings::FirstPersonSensitivity() {
  const auto* settings = Current();
  // A NaN or infinite setting is replaced by the default, since it would otherwise spread into
  // each look angle it multiplies.
  return settings != nullptr ? Finite(settings->FistPersonSensivity, DefaultSensitivity) : DefaultSensitivity;
}

float PlayerSettings::ThirdPersonSensitivity() {
  const auto* settings = Current();
  return settings != nullptr ? Finite(settings->ThirdPersonSensivity, DefaultSensitivity)
                             : DefaultSensitivity;
}

bool PlayerSettings::RealisticScopes() {
  const auto* settings = Current();
  return settings != nullptr && settings->RealisticScopes.Get();
}

bool PlayerSettings::PostProcessing() {
  const auto* settings = Current();
  return settings != nullptr && settings->PostProcessing.Get();
}

// [SECTION] Properties

PlayerController::~PlayerController() {
  Unsubscribe();
}

// Resolved from the player's id on each call instead of being cached, so a respawned mob is picked
// up at once. Gives the null entity when the player data is missing or the mob no longer exists.
Platform::Entity PlayerController::Pawn() const {
  Battle::PlayerData data;
  if (!Read(_player, data)) return Platform::Entity::Null();
  const Platform::Entity mob = EntitiesWorld::GetMobFromId(data.Id);
  Platform::EntityManager* manager = ClientManager();
  return manager != nullptr && manager->Exists(mob) ? mob : Platform::Entity::Null();
}

MobView* PlayerController::PawnView() const {
  const Platform::Entity pawn = Pawn();
  // Finds only an enabled view, so a pawn whose views are all hidden gives null here although
  // Pawn() is valid.
  return pawn.IsNull() ? nullptr : MobView::FindMobView(pawn, MobView::ESearchType::Enabled);
}

Battle::PlayerData PlayerController::PlayerData() const {
  Battle::PlayerData data;
  if (!Read(_player, data)) data = Battle::PlayerData::None();
  return data;
}

glm::vec3 PlayerController::Forward() const {
  const CameraController* camera = GameCamera();
  // Without a camera controller the controller's own transform stands in. CameraPosition follows
  // the same rule, so position and direction come from one source.
  return CM::Forward((camera != nullptr ? camera->transform() : transform())->rotation());
}

glm::vec3 PlayerController::CameraPosition() const {
  const CameraController* camera = GameCamera();
  return (camera != nullptr ? camera->transform() : transform())->position();
}

Platform::Camera* PlayerController::MainCamera() const {
  const CameraController* camera = GameCamera();
  return camera != nullptr ? camera->Camera() : nullptr;
}

float PlayerController::PawnZoom() const {
  MobData mob;
  return Read(Pawn(), mob) ? mob.Zoom : 0.0f;
}

// Reads, changes and writes the whole mob record. A caller holding its own copy must not write
// that back afterwards, or the new zoom is lost.
void PlayerController::SetPawnZoom(float zoom) {
  const Platform::Entity pawn = Pawn();
  MobData mob;
  if (!Read(pawn, mob)) return;
  mob.Zoom = zoom;
  Write(pawn, mob);
}

// [SECTION] Set-up

void PlayerController::Init(GameWorldView* world, Platform::Entity player, Battle::PlayerData& data) {
  _gameWorld = world;
  _player = player;
  // Held as a whole number, so a fraction is cut off. The read step uses this stored value rather
  // than asking the settings each frame.
  _defaultFovTarget = static_cast<std::int32_t>(PlayerSettings::DefaultFov());
  CameraController* camera = GameCamera();
  // Checked before any subscription is made, so a failed Init leaves no new listener behind.
  if (camera == nullptr)
    throw Lumora::InvalidOperationException("[PlayerController] - Init: no camera controller");
  camera->Init(this, GetCurrentShootPoint());
  // The camera starts free. SystemReadInput moves it to first person once the pawn has an enabled
  // view.
  camera->SetFreeState();
  // Init may run again, for instance through SetPawn. Dropping the old subscriptions first keeps a
  // setting change from being handled twice.
  Unsubscribe();
  if (auto* settings = PlayerSettings::Current()) {
    _postProcessingToken =
        settings->PostProcessing.Changed.Subscribe([this](bool on) { OnPostProcessingChanged(on); });
  }
  // The subscription reports later changes only, so the present value is applied by hand.
  OnPostProcessingChanged(PlayerSettings::PostProcessing());
  _focusListener = Platform::Application::AddFocusListener([this](bool focused) {
    if (!focused && _playerUI != nullptr && _playerUI->IsStatsWindowOpen()) _playerUI->OpenStatsWindow();
  });
  // Changes the caller's copy only; the caller has to store it, as SetPawn does.
  data.Position = transform()->position();
  const Platform::Entity pawn = Pawn();
  MobData mob;
  if (Read(pawn, mob)) {
    // The two views exclude each other: in cover the third-person body shows, outside it the
    // first-person hands. A view that does not exist yet is skipped.
    const bool cover = mob.States.IsInCover();
    if (MobView* hands = MobView::FindMobView(pawn, ViewVariant::View1))
      hands->gameObject()->SetActive(!cover);
    if (MobView* body = MobView::FindMobView(pawn, ViewVariant::Default))
      body->gameObject()->SetActive(cover);
  }
  _inputController = std::make_unique<StandaloneInputController>(*this);
  // Raised last, so that a handler finds the camera, the subscriptions and the input controller in
  // place.
  if (PlayerLoaded) PlayerLoaded(*this);
}

bool PlayerController::IsBoundToPlayer() const {
  Platform::EntityManager* manager = ClientManager();
  return manager != nullptr && !_player.IsNull() && manager->HasComponent<Battle::PlayerData>(_player);
}

void PlayerController::Init(Platform::Entity player, Battle::PlayerData& data) {
  Init(PlayerControlSystems::WorldView(), player, data);
}

void PlayerController::InitUI() {
  Debug::Log(Modules::Battle, "[PlayerController] - InitUI: ");
  // Needs a completed Init with a world, and an installed factory. Without either, the controller
  // goes on with no UI, which is why later uses of _playerUI check for null.
  if (!PlayerControllerUI::Factory || _gameWorld == nullptr) return;
  _playerUI = PlayerControllerUI::Factory(*_gameWorld, *this);
  if (_playerUI == nullptr) return;
  _playerUI->Init(*this, MainCamera());
  if (Platform::GameObject* object = _playerUI->Object()) object->SetActive(true);
}

void PlayerController::SetViewport(ViewportPart part) {
  // Holds x, y, width and height as fractions of the screen, with y counted from the bottom: Top
  // therefore starts at y = 0.5 and Bottom at 0.
  glm::vec4 rect;
  switch (part) {
    case ViewportPart::Left:
      rect = {0.0f, 0.0f, 0.5f, 1.0f};
      break;
    case ViewportPart::Right:
      rect = {0.5f, 0.0f, 0.5f, 1.0f};
      break;
    case ViewportPart::Top:
      rect = {0.0f, 0.5f, 1.0f, 0.5f};
      break;
    case ViewportPart::Bottom:
      rect = {0.0f, 0.0f, 1.0f, 0.5f};
      break;
    case ViewportPart::TopLeft:
      rect = {0.0f, 0.5f, 0.5f, 0.5f};
      break;
    case ViewportPart::TopRight:
      rect = {0.5f, 0.5f, 0.5f, 0.5f};
      break;
    case ViewportPart::BottomLeft:
      rect = {0.0f, 0.0f, 0.5f, 0.5f};
      break;
    case ViewportPart::BottomRight:
      rect = {0.5f, 0.0f, 0.5f, 0.5f};
      break;
    default:
      // An unknown part throws before the camera is touched, so the old viewport stays.
      throw Lumora::ArgumentOutOfRangeException("part");
  }
  if (Platform::Camera* camera = MainCamera())
    camera->rect = Platform::Rect{{rect.x, rect.y}, {rect.z, rect.w}};
}

void PlayerController::SetPawn(Platform::Entity player) {
  // Set before PlayerData() is called, because that reads through _player. Init then fills in the
  // position, and the final write stores it.
  _player = player;
  Battle::PlayerData data = PlayerData();
  Init(PlayerControlSystems::WorldView(), player, data);
  Write(player, data);
}

void PlayerController::Disable() {
  const Platform::Entity pawn = Pawn();
  MobView* hands = pawn.IsNull() ? nullptr : MobView::FindMobView(pawn, ViewVariant::View1);
  MobView* body = pawn.IsNull() ? nullptr : MobView::FindMobView(pawn, ViewVariant::Default);
  // Views are swapped only when both exist, so that a pawn with just the hands is not left without
  // a visible view.
  if (hands != nullptr && body != nullptr) {
    hands->gameObject()->SetActive(false);
    body->gameObject()->SetActive(true);
  }
  // Stops the read and update steps. The pickup body is hidden by the next SystemUpdate, which
  // handles it before testing this flag.
  _isEnabled = false;
}

void PlayerController::OnPostProcessingChanged(bool on) {
  if (Platform::Camera* camera = MainCamera()) camera->renderPostProcessing = on;
}

// Token 0 means "not subscribed", so repeated calls do no harm; Init, OnDestroy and the destructor
// all call it. The callbacks capture this controller and must be gone before it is.
void PlayerController::Unsubscribe() {
  if (_postProcessingToken != 0) {
    if (auto* settings = PlayerSettings::Current())
      settings->PostProcessing.Changed.Unsubscribe(_postProcessingToken);
    _postProcessingToken = 0;
  }
  if (_focusListener != 0) {
    Platform::Application::RemoveListener(_focusListener);
    _focusListener = 0;
  }
}

void PlayerController::OnDestroy() {
  Unsubscribe();
  // The pickup body is a root object of the scene, not a child of this one, so it has to be
  // destroyed explicitly.
  if (Platform::GameObject* body = _pickupBody.Get()) Platform::Destroy(body);
  _pickupBody = nullptr;
}

// [SECTION] Input step

void PlayerController::SystemReadInput() {
  if (!_isEnabled) return;
  CameraController* camera = GameCamera();
  if (camera == nullptr) throw Lumora::InvalidOperationException("[PlayerController] - no camera controller");
  const Platform::Entity pawn = Pawn();
  MobView* view = pawn.IsNull() ? nullptr : MobView::FindMobView(pawn, MobView::ESearchType::Enabled);
  // No enabled view means there is nothing to control. The camera goes free unless the match is
  // done or the death camera is running, both of which keep their picture.
  if (view == nullptr) {
    if (GameWorldView::LocalGame().State() != Battle::GameModes::GameMode::EState::Done &&
        camera->CameraType() != ECameraType::Death)
      camera->SetFreeState();
    return;
  }
  // The counterpart of the free state above: as soon as a view is back, the camera returns to
  // first person.
  if (camera->CameraType() == ECameraType::Free) camera->SetFpcState(false);
  InputData input;
  MobData mob;
  MoveData move;
  // All three records are needed, since all three are written back at the end. If one is missing,
  // the step leaves the store as it was.
  if (!Read(pawn, input) || !Read(pawn, mob) || !Read(pawn, move)) return;
  input.ClientTime = GameWorldView::LocalGame().PlayTimeSynced();
  // A fire tap in cover leaves the cover.
  if (input.UseState() && mob.States.IsInCover() && !input.ToggleCover()) {
    input.SetUseState(false);
    input.SetToggleCover(true);
  }
  const bool isAim = mob.States.IsAim() && PawnViewAccess::AimAnimationPlaying(*view);
  // The view is told only when the aim state changes. The default field of view is reread at the
  // same moment, so a changed setting takes effect at the next aim change and not in the middle of
  // one.
  if (isAim != _oldIsAim) {
    _oldIsAim = isAim;
    PawnViewAccess::NotifyAim(*view, isAim);
    _defaultFovTarget = static_cast<std::int32_t>(PlayerSettings::DefaultFov());
  }
  const auto defaultFov = static_cast<float>(_defaultFovTarget);
  if (isAim && mob.States.MobState() != Battle::Entities::Mob::EState::Dead) {
    // Design ranges may be empty (maximum 0) or reversed; a zoom that is not a positive number counts as 1.
    const float low = std::min(mob.Stats.ZoomMin, mob.Stats.ZoomMax());
    const float high = std::max(mob.Stats.ZoomMin, mob.Stats.ZoomMax());
    float zoom = std::isfinite(mob.Zoom) ? mob.Zoom : 1.0f;
    // Reversed limits are already sorted here. With a minimum of 1 and a maximum of 0 the range
    // becomes 0 to 1, so a zoom of 4 ends as 1.
    if (std::isfinite(low) && std::isfinite(high)) zoom = std::clamp(zoom, low, high);
    // The negated comparison also catches NaN. A zoom of 0 would pass the clamp when the range
    // starts at 0 and then divide by zero below.
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) zoom = 1.0f;
    mob.Zoom = zoom;
    // A higher zoom narrows the view: a default of 60 with zoom 2 gives 30, before the limits
    // below apply.
    _fovTarget = defaultFov / zoom;
  } else {
    _fovTarget = defaultFov;
  }
  _fovTarget = std::clamp(_fovTarget, MinFov, MaxFov);
  // In free-fly mode the mouse wheel sets the field of view, and this smoothing would pull it back
  // each frame.
  if (!camera->IsSpectatorMode()) {
    if (Platform::Camera* main = camera->Camera()) {
      // With realistic scopes the main camera stops narrowing at a floor. _fovTarget keeps the
      // full zoom, so the look scaling below still matches the scope.
      const float target =
          PlayerSettings::RealisticScopes() ? std::max(_fovTarget, RealisticScopeMinFov) : _fovTarget;
      // Unscaled time keeps the zoom at its normal pace when the game's time scale changes.
      // _fovVelocity carries the motion from frame to frame.
      main->fieldOfView = Lumora::Utils::Engine::SmoothDamp(
          main->fieldOfView, target, _fovVelocity, FovSmoothTime, std::numeric_limits<float>::infinity(),
          Platform::Clock::Default().UnscaledDeltaTime());
    }
  }
  // Slows the look in step with the zoom: a default of 60 and a target of 15 divide it by 4, so
  // the same swipe turns a quarter as far.
  input.Look /= defaultFov / _fovTarget;
  // While the pawn moves between points the look input is discarded. In cover it turns the camera
  // and leaves the pawn's angles alone.
  if (!move.IsMoving()) {
    if (camera->CameraType() == ECameraType::Cover) {
      camera->Look(input.Look);
    } else {
      Look(mob, input.Look);
    }
  }
  // The input is used up here. Left in the store, it would turn the pawn again in the next frame.
  input.Look = glm::vec2(0.0f);
  input.ZoomDelta = 0.0f;
  if (input.Pause()) {
    if (IWorldUI* world = PlayerControllerUI::WorldUI) {
      if (world->IsPauseMenuOpen()) {
        world->ClosePauseMenu();
      } else {
        world->OpenPauseMenu();
      }
    }
  }
  if (input.OpenModeScores() && _playerUI != nullptr) {
    if (_playerUI->IsStatsWindowOpen()) {
      _playerUI->CloseStatsWindow();
    } else {
      _playerUI->OpenStatsWindow();
    }
  }
  // Cleared after handling, so that one press toggles a window once and the send step, when it
  // runs later, does not see these flags.
  input.SetPause(false);
  input.SetOpenModeScores(false);
  Write(pawn, input);
  Write(pawn, move);
  Write(pawn, mob);
}

// Works on the caller's mob copy, which the caller must write back. Yaw is limited by the current
// shoot point, pitch by MaxPitch; in the free camera state nothing changes.
void PlayerController::Look(MobData& mob, glm::vec2 delta) {
  const CameraController* camera = GameCamera();
  if (camera == nullptr || camera->CameraType() == ECameraType::Free) return;
  glm::vec2 d(delta.x, camera->InversionY() ? delta.y : -delta.y);
  d *= PlayerSettings::FirstPersonSensitivity();
  // A non-finite step is dropped whole, because once stored it would stay in the angles for good.
  if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
  float yaw = mob.BodyAngle + d.x;
  if (const Battle::ShootPoint* point = GetCurrentShootPoint()) {
    // The limits lie to either side of the point's own direction, and their sign does not matter.
    // With a base of 90, 45 to the left and 30 to the right, a yaw of 130 differs by 40 and is set
    // to 120. Wrapping the difference keeps a yaw beyond a full turn comparable.
    const float base = point->YRotation();
    const float left = std::fabs(point->MaxLeftAngle());
    const float right = std::fabs(point->MaxRightAngle());
    const float difference = Lumora::Utils::MathUtils::WrapAngle(yaw - base);
    if (difference < -left) {
      yaw = base - left;
    } else if (difference > right) {
      yaw = base + right;
    }
  }
  float head = mob.HeadAngle;
  // Pitch may be stored as 0 to 360. Turned into a signed value first, 350 becomes -10; clamped
  // directly, it would jump to the opposite limit.
  if (head > 180.0f) head -= 360.0f;
  mob.BodyAngle = yaw;
  mob.HeadAngle = std::clamp(head + d.y, -MaxPitch, MaxPitch);
}

// Takes Euler angles, with x as the pitch and y as the yaw; the roll is ignored. The shoot point
// limits are not applied here, and Look folds a pitch above 180 back when it runs next.
void PlayerController::SetLook(glm::vec3 angles) {
  const Platform::Entity pawn = Pawn();
  MobData mob;
  if (!Read(pawn, mob)) return;
  mob.BodyAngle = angles.y;
  mob.HeadAngle = angles.x;
  Write(pawn, mob);
}

Battle::ShootPoint* PlayerController::GetCurrentShootPoint() const {
  const Platform::Entity pawn = Pawn();
  return pawn.IsNull() ? nullptr : GetCurrentShootPoint(pawn);
}

Battle::ShootPoint* PlayerController::GetCurrentShootPoint(Platform::Entity mob) {
  MoveData move;
  MobData data;
  // Null when the entity lacks either record, although only the movement record names the point.
  // Without a current map the result is null too.
  if (!Read(mob, move) || !Read(mob, data)) return nullptr;
  Battle::Map* map = Battle::Map::Current();
  return map != nullptr ? map->GetShootPointComponent(move.ShootPointId) : nullptr;
}

// Gives 0 for low cover, 1 for left and 2 for right. Anything else, including no shoot point,
// gives -1.
std::int32_t PlayerController::GetPawnCoverType() const {
  const Battle::ShootPoint* point = GetCurrentShootPoint();
  if (point == nullptr) return -1;
  switch (point->Type()) {
    case Battle::ShootPoint::EType::CoverLeft:
      return 1;
    case Battle::ShootPoint::EType::CoverRight:
      return 2;
    case Battle::ShootPoint::EType::CoverLow:
      return 0;
    default:
      return -1;
  }
}

// [SECTION] Send step

bool PlayerController::BuildNetInput(Battle::Api::NetInputData& out) {
  // The id and the time are filled in before the first return, so the output can be sent even when
  // the result is false. The rest then keeps its defaults.
  out = Battle::Api::NetInputData();
  out.PlayerRoomId = PlayerData().Id;
  // Also on the keep-alive without a pawn view: the host echoes every input, and an echo of time 0 would
  // measure the time since start-up as the round trip.
  out.RealTimeOfInput = static_cast<float>(Platform::Clock::Default().RealtimeSinceStartup());
  const Platform::Entity pawn = Pawn();
  if (pawn.IsNull() || MobView::FindMobView(pawn, MobView::ESearchType::Enabled) == nullptr) return false;
  InputData input;
  MobData mob;
  if (!Read(pawn, input) || !Read(pawn, mob)) return false;
  const glm::vec3 fireDirection = input.FireDirection;
  // The direction is taken out of the store, so a shot's direction goes into one network input
  // only.
  input.FireDirection = glm::vec3(0.0f);
  Write(pawn, input);  // the other flags stay until the loop-end clean-up
  // Cleared after the write, so only the outgoing copy loses the flag while the stored input keeps
  // it.
  input.SetServerMakeShoot(false);
  out.FireDirection = fireDirection;
  out.ClientTime = GameWorldView::LocalGame().PlayTimeSynced();
  out.InputTick = mob.InputTick();
  out.FlagSet1 = input.FlagSet1();
  out.FlagSet2.Value = input.FlagSet2();
  out.FlagSet3 = input.FlagSet3();
  out.RotYaw = mob.BodyAngle;
  out.RotPitch = mob.HeadAngle;
  out.GoToGroup = input.GoToGroupPoint.RawData();
  return true;
}

// True once per frame number. The send callback runs per session, so without this a second
// matching session in the same frame would send the controller's input again.
bool PlayerController::TakeSendTurn(std::int64_t frame) {
  if (_lastSentFrame == frame) return false;
  _lastSentFrame = frame;
  return true;
}

// [SECTION] Presentation step

void PlayerController::UpdatePickupBody(Platform::Entity pawn) {
  MobData mob;
  // The mob copy is filled inside this condition, so its position may be used only when the result
  // is true. Dead pawns and disabled controllers collect nothing.
  const bool collects = _isEnabled && Read(pawn, mob) && !mob.IsDead();
  Platform::GameObject* body = _pickupBody.Get();
  if (body == nullptr) {
    if (!collects) return;
    // A root of the controller's scene: under the camera rig it would move with the camera.
    body = Platform::GameObject::Create("PickupBody", gameObject()->scene());
    body->SetLayer(ItemSpawnPoint::PickupLayer);
    auto* shape = body->AddComponent<Platform::CapsuleCollider>();
    shape->isTrigger = true;  // rays and bullets pass through it
    shape->radius = PickupBodyRadius;
    shape->height = PickupBodyHeight;
    // Raised by half the height, so that the capsule stands on the pawn's position instead of
    // being centred on it.
    shape->center = glm::vec3(0, PickupBodyHeight / 2, 0);
    auto* mover = body->AddComponent<Battle::Movement::MobPhysicsMover>();
    mover->SetEnabled(false);  // a marker: its physics step would write a pose the pawn does not have
    _pickupBody = body;
  }
  auto* mover = body->GetComponent<Battle::Movement::MobPhysicsMover>();
  if (collects) {
    // Bound anew each frame, because a respawned pawn can be a different entity while the body
    // object is reused.
    mover->SetEntity(pawn);
    mover->SetManager(ClientManager());
    body->transform().SetPosition(mob.Position);
  }
  // Switched only on a change. The body is kept while inactive, so death and respawn do not create
  // a new object.
  if (body->activeSelf() != collects) body->SetActive(collects);
}

void PlayerController::SystemUpdate() {
  const Platform::Entity pawn = Pawn();
  // Runs before the checks below, so that a disabled controller or a missing pawn still gets the
  // body hidden.
  UpdatePickupBody(pawn);
  if (!_isEnabled) return;
  if (pawn.IsNull()) {
    // Makes the next pawn go through the first-frame branch below, which sets the camera afresh
    // and closes the windows.
    _pawnInited = false;
    return;
  }
  MobView* view = MobView::FindMobView(pawn, MobView::ESearchType::Enabled);
  if (view == nullptr) return;
  CameraController* camera = GameCamera();
  if (camera == nullptr) throw Lumora::InvalidOperationException("[PlayerController] - no camera controller");
  MobData mob;
  MoveData move;
  if (!Read(pawn, mob) || !Read(pawn, move)) return;
  if (_pawnInited) {
    // Cover changes wait until both movement flags are clear. Until then the camera belongs to the
    // movement step that follows.
    if (!move.IsMoving() && !move.IsServerMoving()) HandleCoverState(mob, *view);
    HandleCameraMoveSegment(move);
  } else {
    // The first frame of a pawn picks the camera state straight from the cover flag. The handlers
    // for changes start with the next frame.
    _pawnInited = true;
    if (_playerUI != nullptr) _playerUI->CloseAll();
    if (mob.States.IsInCover()) {
      camera->SetCoverState(GetCurrentShootPoint(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), true);
    } else {
      camera->SetFpcState(true);
    }
  }
  Battle::PlayerData data;
  // Remembered, because a failed read leaves default data that must not be written back at the
  // end.
  const bool hasData = Read(_player, data);
  if (camera->CameraType() == ECameraType::Free) {
    // With the free camera the player counts as being where the rig is. The stored rotation stays
    // as it was.
    data.Position = transform()->position();
  } else {
    data.Position = mob.Position;
    // The scaling maps 90 degrees to 63.75 units.
    data.YRotation = mob.BodyAngle * 255.0f / 360.0f;  // a turn is 255 units
  }
  // The view is looked up again, because the handlers above may have swapped the enabled one. The
  // camera runs after them, so it already works in the new state.
  camera->SystemUpdate(mob, MobView::FindMobView(pawn, MobView::ESearchType::Enabled));
  if (hasData) Write(_player, data);
}

// Both views are checked before either is switched, so a throw leaves the visibility unchanged.
// Callers that cannot be sure of both must check first.
void PlayerController::ShowFirstPerson(bool firstPerson) {
  const Platform::Entity pawn = Pawn();
  MobView* hands = MobView::FindMobView(pawn, ViewVariant::View1);
  MobView* body = MobView::FindMobView(pawn, ViewVariant::Default);
  if (hands == nullptr || body == nullptr)
    throw Lumora::InvalidOperationException(
        "[PlayerController] - the pawn lacks its first- or third-person view");
  hands->gameObject()->SetActive(firstPerson);
  body->gameObject()->SetActive(!firstPerson);
}

// Acts only when the cover flag and the camera state disagree, so each switch is made once. Both
// directions aim the new viewpoint at whatever the old one was looking at.
void PlayerController::HandleCoverState(const MobData& mob, MobView& view) {
  CameraController* camera = GameCamera();
  Platform::Transform* rig = transform();
  if (mob.States.IsInCover() && camera->CameraType() != ECameraType::Cover) {
    Battle::ShootPoint* point = GetCurrentShootPoint();
    if (point == nullptr) throw Lumora::InvalidOperationException("[PlayerController] - no cover point");
    glm::quat rotation = rig->rotation();
    // The ray finds the point in the centre of the view, and the cover camera is turned from its
    // own position towards it. If nothing is hit, the old rotation stays.
    Platform::RaycastHit hit;
    if (Platform::Physics::Raycast(rig->position(), CM::Forward(rig->rotation()), hit,
                                   CameraController::RayLength))
      rotation = CM::LookRotation(hit.point - point->TpcPosition(), rotation);
    camera->SetCoverState(point, rotation, false);
    ShowFirstPerson(false);
  } else if (!mob.States.IsInCover() && camera->CameraType() != ECameraType::Fpc) {
    glm::quat rotation = rig->rotation();
    const glm::vec3 forward = CM::Forward(rotation);
    // The third-person camera stands behind the pawn, so the ray starts beyond it. With 3 metres
    // between them it begins 5 metres ahead, and neither the pawn nor objects near it are taken
    // for the target.
    const float ahead = glm::length(view.transform()->position() - rig->position()) + 2.0f;
    Platform::RaycastHit hit;
    if (Platform::Physics::Raycast(rig->position() + forward * ahead, forward, hit,
                                   CameraController::RayLength)) {
      const glm::vec3 eye = view.transform()->position() + glm::vec3(0.0f, EyeHeight, 0.0f);
      rotation = CM::LookRotation(hit.point - eye, rotation);
    }
    SetLook(CM::ToEuler(rotation));  // the pawn now aims where the cover camera looked
    camera->SetFpcState(false);
    ShowFirstPerson(true);
  }
}

// Brings the camera into the movement state when the pawn sets off. The end of a move is handled
// by HandleCoverState, which runs earlier in the same update and replaces that state once both
// movement flags are clear.
void PlayerController::HandleCameraMoveSegment(const MoveData& move) {
  CameraController* camera = GameCamera();
  const bool segment = camera->CameraType() == ECameraType::MoveAlongSegment;
  if (move.IsMoving() == segment) return;
  const Platform::Entity pawn = Pawn();
  // ShowFirstPerson throws when a view is missing, so this waits for a later frame in which both
  // exist.
  if (MobView::FindMobView(pawn, ViewVariant::View1) == nullptr ||
      MobView::FindMobView(pawn, ViewVariant::Default) == nullptr)
    return;
  ShowFirstPerson(false);
  camera->SetMoveAlongSegmentState();
}

void PlayerController::HandleDeathState(const Battle::Entities::MobDeathEvent& death) {
  Battle::ShootPoint* own = GetCurrentShootPoint();
  // If the killer's mob no longer exists, the death camera gets the victim's own point for both
  // ends.
  Battle::ShootPoint* killer = own;
  const Platform::Entity killerMob = EntitiesWorld::GetMobFromId(death.Killer);
  if (Platform::EntityManager* manager = ClientManager(); manager != nullptr && manager->Exists(killerMob))
    killer = GetCurrentShootPoint(killerMob);
  if (CameraController* camera = GameCamera()) camera->SetDeathState(own, killer);
  const Platform::Entity pawn = Pawn();
  // Each view is switched on its own instead of through ShowFirstPerson, so a missing one does not
  // throw in the middle of a death.
  if (MobView* hands = MobView::FindMobView(pawn, ViewVariant::View1)) hands->gameObject()->SetActive(false);
  if (MobView* body = MobView::FindMobView(pawn, ViewVariant::Default)) body->gameObject()->SetActive(true);
}

// [SECTION] Events

void PlayerController::ShootHappend() {
  if (_playerUI != nullptr) _playerUI->ShootHappened();
  MobData mob;
  if (Read(Pawn(), mob)) {
    // Only items with shooting data kick the camera; for others the cast gives null. The
    // multiplier scales both strength and duration, so 0.5 gives half the turn in half the time.
    const auto* info = dynamic_cast<const GDI::ShootTypeInfo*>(mob.ItemInHand.Info());
    CameraController* camera = GameCamera();
    if (info != nullptr && camera != nullptr) {
      const float multiplier = mob.Stats.RecoilMult();
      camera->Recoil(multiplier * info->VisualRecoilCameraRotation, multiplier * info->VisualRecoilTime);
    }
  }
  if (!Shooted.Empty()) Shooted.Raise();
}

void PlayerController::OnMobHit(Platform::Entity victim, Platform::Entity attacker,
                                const Battle::Entities::HitComponent& hit) {
  if (_playerUI != nullptr) _playerUI->OnMobHit(victim, attacker, hit);
}

void PlayerController::OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon,
                                glm::vec3 hitPoint, const Battle::Entities::MobDeathEvent& death) {
  Debug::Log(Modules::Battle, Lumora::StringFormat("[{0}] - {1}: {2}", "PlayerController", "OnMobDie",
                                                   "Entity(" + std::to_string(victim.Index) + ":" +
                                                       std::to_string(victim.Version) + ")"));
  // The victim is compared with the player entity, not with the pawn. The player's own death goes
  // to the death window and camera, and the UI's general death handler is left out.
  if (victim == _player) {
    if (_playerUI != nullptr) _playerUI->OpenDeathWindow(killer);
    HandleDeathState(death);
    return;
  }
  if (_playerUI != nullptr) _playerUI->OnMobDie(victim, killer, weapon, hitPoint, death);
}

void PlayerController::Describe(Platform::ClassBuilder<PlayerController>& c) {
  c.Name("Korvane.View.Spectator.PlayerController")
      .Field("_cameraController", &PlayerController::_cameraController)
      .Field("_hudDragPanel", &PlayerController::_hudDragPanel);
}

// [SECTION] Systems

GameWorldView* PlayerControlSystems::WorldView() {
  // An installed world takes precedence. Otherwise the cast gives null when the running game world
  // has no view, and the systems below then do nothing.
  if (Installed != nullptr) return Installed;
  return dynamic_cast<GameWorldView*>(Battle::GameWorld::Current());
}

void Input_Read::OnUpdateProfiled() {
  GameWorldView* world = PlayerControlSystems::WorldView();
  if (world == nullptr) return;
  for (PlayerController* controller : world->PlayerControllers()) controller->SystemReadInput();
}

void Input_Send::OnCreate() {
  // Built once and reused by each update, so no new callback has to be made per frame.
  _perSession = [](Platform::Entity, Battle::GameModes::GameModeData& session) {
    // Only a client in the running game loop sends. A host session or one in another state is
    // passed over.
    if (session.IsHost || session.State() != Battle::GameModes::GameMode::EState::GameLoop) return;
    GameWorldView* world = PlayerControlSystems::WorldView();
    if (world == nullptr) return;
    Battle::Api::IBattleApi* api = Battle::GameWorld::BattleApi();
    if (api == nullptr) throw Lumora::InvalidOperationException("[Input_Send] - no battle API");
    const std::int64_t frame = Platform::Clock::Default().FrameCount();
    for (PlayerController* controller : world->PlayerControllers()) {
      if (!controller->TakeSendTurn(frame)) continue;  // one input per controller and frame
      Battle::Api::NetInputData input;
      // The result is ignored on purpose: without a pawn view the input still carries the id and
      // the time, and it is sent as a keep-alive.
      controller->BuildNetInput(input);
      api->SendInput(input);
    }
  };
}

void Input_Send::OnUpdateProfiled() {
  GetEntityQuery<Battle::GameModes::GameModeData>().ForEachWithEntity<Battle::GameModes::GameModeData>(
      _perSession);
}

void Un_PlayerControllerUpdate::OnUpdateProfiled() {
  GameWorldView* world = PlayerControlSystems::WorldView();
  if (world == nullptr) return;
  for (PlayerController* controller : world->PlayerControllers()) controller->SystemUpdate();
}

void RegisterPlayerControlClasses() {
  auto& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<AutoFire>();
  catalogue.Add<AutoFireRange>();
  catalogue.Add<Platform::PlanarReflections>();
  catalogue.Add<Platform::Volume>();
}

// Registering needs no running battle, because each of these systems looks up the world when it
// updates and returns if there is none.
void RegisterPlayerControlSystems(ECS::LumoraSystemRegistry& registry) {
  registry.RegisterClass<Input_Read>("Input_Read");
  registry.RegisterClass<Input_Send>("Input_Send");
  registry.RegisterClass<Un_PlayerControllerUpdate>("Un_PlayerControllerUpdate");
}

}  // namespace Korvane::View::Spectator
