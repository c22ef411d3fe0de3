// The battle HUD view model; see hud.h. Main thread only.
#include "ui/hud/hud/hud.h"

#include <algorithm>
#include <cmath>

#include "battle/combat/movement_path_system.h"
#include "battle/world/battle_map.h"
#include "core/common_game.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/selected_buff.h"
#include "gamedata/weapon_info.h"
#include "network/network_manager.h"
#include "platform/clock.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui_widgets.h"
#include "profile/store/info_store.h"
#include "profile/store/player_profile.h"
#include "ui/hud/hud/small_displays.h"
#include "ui/hud/map/battle_map_view.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_widgets.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {
namespace {

using Battle::Entities::Mob;
using Battle::GameModes::GameMode;
using GDI::Perks::Conditional::BuffState;

constexpr float TargetRayOffset = 0.5f;     // m ahead of the camera, past the pawn's own colliders
constexpr float TargetRayLength = 1000.0f;  // m
// Rich text for the distance readout, used both when there is no camera and when the ray hits
// nothing.
constexpr std::string_view NoTarget = "<size=300%>∞";

const Platform::Clock& Clock() {
  return Platform::Clock::Default();
}
// Seconds that keep running while game time is slowed or paused. Marks, aim timing and crosshair
// recovery are measured with it.
float Unscaled() {
  return static_cast<float>(Clock().UnscaledTime());
}

// a / b, where a zero (or non-finite) divisor reads 0 rather than infinity or NaN.
float SafeRatio(float a, float b) {
  // The negated comparison also catches NaN, which a plain test against zero would let through.
  if (!(std::abs(b) > 0.0f)) return 0.0f;
  const float r = a / b;
  // A tiny divisor can still overflow the quotient to infinity, so the result is checked as well.
  return std::isfinite(r) ? r : 0.0f;
}

// While a timer runs against a zero divisor the value reads 1 (fully pending), so the widget shows it.
float TimerRatio(float timer, float divisor) {
  // A finished, negative or NaN timer reads 0. The ratio is not clamped: a timer of 3 s against a
  // divisor of 2 s gives 1.5.
  if (!(timer > 0.0f)) return 0.0f;
  return std::abs(divisor) > 0.0f ? SafeRatio(timer, divisor) : 1.0f;
}

// The start and finish phases count as active too, so the progress ring covers the whole effect.
// Rollback and cooldown are shown by their own getters.
bool IsBuffActive(BuffState s) {
  return s == BuffState::Start || s == BuffState::Active || s == BuffState::Finish;
}

// Slots count from 0, and any value other than 0 or 1 selects the third perk. The result refers
// into the given record, so callers holding only a temporary must copy what they need within the
// same expression.
const Battle::Buffs::ActivePerkData& Slot(const Battle::Buffs::ActivePerksData& perks, int slot) {
  return slot == 0 ? perks.Perk1 : (slot == 1 ? perks.Perk2 : perks.Perk3);
}

}  // namespace

// Cancels here as well as in OnDestroy, so the token is cancelled even if the object goes away
// without that call.
Hud::~Hud() {
  _cancel.Cancel();
}

// [SECTION] Creation and destruction

void Hud::Awake() {
  UIWindow::Awake();
  _stopwatchControllQuality = static_cast<float>(Clock().RealtimeSinceStartup()) + 30.0f;
  IBattleUIContext& context = BattleUI::Context();
  // Without design info _features is not set here. The left and right getters treat a null pointer
  // as standing at the edge with the way blocked.
  if (const GDI::GDInfo* info = context.Info()) _features = info->FeatureToggles();
  try {
    // Without a started session the match data is not set here either. The perk, consumable, drone
    // and map buttons all test this pointer and stay hidden while it is null.
    if (context.IsLocalSessionStarted()) _matchInfo = &context.LocalGame().Settings().Match();
  } catch (const std::exception&) {
    _matchInfo = nullptr;  // a match the design data lacks shows the match-dependent buttons hidden
  }
  Platform::Haptics::Initialise();
}

// The timeline actions are bound to this object, so they must be removed before it dies. This
// comes before the base teardown because GetPlayerUI reaches the timeline through the base
// window's manager.
void Hud::OnDestroy() {
  _cancel.Cancel();
  if (PlayerUI* ui = GetPlayerUI()) {  // nothing on the manager's timeline may reach a dead HUD
    ui->ActionTimeline().RemoveAllActionOccurrences(Lumora::Action::Of<&Hud::HideHitMark>(this));
    ui->ActionTimeline().RemoveAllActionOccurrences(Lumora::Action::Of<&Hud::HideDeathMark>(this));
    ui->ActionTimeline().RemoveAllActionOccurrences(Lumora::Action::Of<&Hud::HideSelfHit>(this));
  }
  UIWindow::OnDestroy();
}

// [SECTION] Cached reads

Platform::EntityManager* Hud::Store() const {
  return Battle::EntitiesWorld::GetEntityManager(0);
}

// Null when the window has no manager or the manager is of another type, so each caller checks the
// result. The const_cast lets const getters use the base accessor.
PlayerUI* Hud::GetPlayerUI() const {
  return dynamic_cast<PlayerUI*>(const_cast<Hud*>(this)->UIWindow::Manager());
}

Spectator::PlayerController* Hud::Controller() const {
  const PlayerUI* ui = GetPlayerUI();
  return ui != nullptr ? ui->Controller() : nullptr;
}

// A null entity stands for no controller. A non-null result may still name an entity that no
// longer exists, which is why IsHasPawn also asks the entity manager.
Platform::Entity Hud::Pawn() const {
  const Spectator::PlayerController* controller = Controller();
  return controller != nullptr ? controller->Pawn() : Platform::Entity{};
}

Platform::Entity Hud::PlayerEntity() const {
  return Battle::EntitiesWorld::GetPlayerFromMob(Pawn());
}

// Checks the pawn once per frame and answers later calls from the cache. A pawn that disappears
// during a frame therefore still counts as present until the next one. The per-frame record
// getters below build on this answer.
bool Hud::IsHasPawn() const {
  const std::int64_t frame = Clock().FrameCount();
  if (_actualFrameHasPawn != frame) {
    _actualFrameHasPawn = frame;
    const Platform::Entity pawn = Pawn();
    Platform::EntityManager* manager = Store();
    _hasPawnCache = !pawn.IsNull() && manager != nullptr && manager->Exists(pawn);
  }
  return _hasPawnCache;
}

namespace {
// The entity is looked up only when the frame's record is missing: every bound getter reads through here.
template <class T, class EntityOf>
void Refill(std::int64_t& stamp, T& cache, Platform::EntityManager* manager, EntityOf entityOf) {
  // The stamp is written before the lookup, so a failed lookup is not repeated within the frame. A
  // missing manager, entity or component leaves a default record instead of last frame's data.
  const std::int64_t frame = Clock().FrameCount();
  if (stamp == frame) return;
  stamp = frame;
  const Platform::Entity entity = entityOf();
  cache = manager != nullptr && !entity.IsNull() && manager->HasComponent<T>(entity)
              ? manager->GetComponentData<T>(entity)
              : T{};
}
}  // namespace

// Returns a copy of the pawn's record as first read this frame. Changes written to the entity
// later in the same frame show up here only from the next frame on.
Hud::MobData Hud::GetMobData() const {
  Refill(_actualFrameMobData, _pawnMobDataCache, Store(),
         [this] { return IsHasPawn() ? Pawn() : Platform::Entity{}; });
  return _pawnMobDataCache;
}
Hud::MoveData Hud::GetMoveData() const {
  Refill(_actualFrameMoveData, _pawnMoveDataCache, Store(),
         [this] { return IsHasPawn() ? Pawn() : Platform::Entity{}; });
  return _pawnMoveDataCache;
}
Hud::UseClassData Hud::GetUseClassData() const {
  Refill(_actualFrameUseClassData, _pawnUseClassDataCache, Store(),
         [this] { return IsHasPawn() ? Pawn() : Platform::Entity{}; });
  return _pawnUseClassDataCache;
}
// Consumables belong to the player entity, not the pawn, but are read only while a pawn exists.
// Comparing the stamp before and after tells whether a refill took place. Only then are the three
// counts copied out, so they change together with the record and take a default record's values
// when the pawn is gone.
Hud::ConsumablesData Hud::GetConsumablesData() const {
  const std::int64_t before = _actualFrameConsumablesData;
  Refill(_actualFrameConsumablesData, _playerConsumablesDataCache, Store(),
         [this] { return IsHasPawn() ? PlayerEntity() : Platform::Entity{}; });
  if (before != _actualFrameConsumablesData) {
    _coverPiercingCount = _playerConsumablesDataCache.CoverPiercingCount;
    _medikitsCount = _playerConsumablesDataCache.MedikitCount;
    _dronesCount = _playerConsumablesDataCache.DroneCount;
  }
  return _playerConsumablesDataCache;
}
// The lookup is skipped while no slot holds a perk. The presence flags come from OnAssignPawnInit,
// which also resets this record's frame stamp.
Hud::ActivePerksData Hud::GetActivePerks() const {
  if (_isPerkPresent[0] || _isPerkPresent[1] || _isPerkPresent[2])
    Refill(_actualFramePerksData, _activePerksCache, Store(),
           [this] { return IsHasPawn() ? PlayerEntity() : Platform::Entity{}; });
  return _activePerksCache;
}
std::int32_t Hud::GetCoverType() const {
  const std::int64_t frame = Clock().FrameCount();
  if (_actualFrameCoverType != frame) {
    _actualFrameCoverType = frame;
    const Spectator::PlayerController* controller = Controller();
    // -1 stands for no cover type, used when there is no pawn or no controller to ask about.
    _pawnCoverTypeCache =
        IsHasPawn() && controller != nullptr ? BattleUI::Context().GetPawnCoverType(*controller) : -1;
  }
  return _pawnCoverTypeCache;
}

Common::Engine::GameSettings* Hud::Settings() const {
  return Common::Engine::Game::Settings();
}

// [SECTION] Bindable properties

Battle::GameModes::GameModeData Hud::GameModeData() const {
  return BattleUI::Context().LocalGame();
}

std::string Hud::PlayerProfileName() const {
  const Profile::Store::PlayerProfile* profile = BattleUI::Context().ProfileCache();
  return PlainText(profile != nullptr && profile->NickName() ? *profile->NickName() : std::string());
}

// Wraps a name so that markup inside it is displayed as typed: "<b>Al" becomes
// "<noparse><b>Al</noparse>". An empty name gives an empty string, not an empty pair of tags.
std::string Hud::PlainText(std::string_view name) {
  std::string text;
  PlainTextTo(text, name);
  return text;
}

// Clears and refills the caller's string, so a caller that keeps the string can reuse its storage.
// The name must not be a view into that same string, because it is cleared first.
void Hud::PlainTextTo(std::string& text, std::string_view name) {
  text.clear();
  if (name.empty()) return;
  text.append("<noparse>");
  // A closing tag inside the name would end the plain run early: drop it.
  constexpr std::string_view close = "</noparse>";
  // Copies byte by byte. Multi-byte UTF-8 characters come through whole, since the tag is plain
  // ASCII and cannot match in the middle of one.
  for (std::size_t at = 0; at < name.size();) {
    if (name.substr(at, close.size()) == close) {
      at += close.size();
      continue;
    }
    text += name[at++];
  }
  text.append(close);
}

std::string Hud::InfoPanel() const {
  const Profile::Store::PlayerProfile* profile = BattleUI::Context().ProfileCache();
  // A missing profile or missing id leaves this field blank, and the rest of the line is still
  // built.
  const std::string publicId =
      profile != nullptr && profile->Info().PublicId ? *profile->Info().PublicId : std::string();
  std::string text = Lumora::StringFormat("Build: {0}, PublicId: {1}, SessionID: {2} ",
                                          Common::Engine::Game::BuildInfo().InfoString, publicId,
                                          GameWorldView::RemoteSessionId());
  return text.append(Network::NetworkManager::StateInfoLong());
}

bool Hud::IsDevBuild() const {
  return Lobby::IsDevelopmentBuild();
}
bool Hud::ShowFps() const {
  // Missing settings read as off. The same rule holds for the latency and sticky mark switches.
  return Settings() != nullptr && Settings()->ShowFps.Get();
}
bool Hud::ShowLatency() const {
  return Settings() != nullptr && Settings()->ShowLatency.Get();
}
bool Hud::UseStickyMarks() const {
  return Settings() != nullptr && Settings()->StickyMarks.Get();
}

bool Hud::ShowMobInput() const {
  // The controls need both a living session state and a pawn: they are hidden before and after the
  // game loop even if a pawn already exists.
  return IsHasPawn() && BattleUI::Context().LocalGame().State() == GameMode::EState::GameLoop;
}

bool Hud::InAimState() const {
  // Turns true a short while after aiming starts, because Update stores a time 0.2 s ahead. Aim
  // taken at 10.0 s reads true only after 10.2 s. It turns false as soon as Update sees the aim
  // dropped, since _lastAimState is tested first.
  return _lastAimState && Unscaled() > _lastAimStateChangeTime;
}

bool Hud::HasScope() const {
  return IsHasPawn() && GetMobData().Stats.ZoomMax() > 1.0f;
}

// Casts a ray along the camera's forward axis and formats the distance into a member string. The
// returned reference points at that string, so the next call overwrites the text; copy it to keep
// it.
const std::string& Hud::TargetDistance() const {
  _targetDistanceText.clear();
  const Spectator::PlayerController* controller = Controller();
  const Spectator::CameraController* cameraController =
      controller != nullptr ? controller->GetCameraController() : nullptr;
  const Platform::Camera* camera = cameraController != nullptr ? cameraController->Camera() : nullptr;
  if (camera == nullptr) {
    _targetDistanceText.assign(NoTarget);
    return _targetDistanceText;
  }
  const glm::vec3 forward = camera->transform()->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 origin = camera->transform()->position() + forward * TargetRayOffset;
  Platform::RaycastHit hit;
  if (Platform::Physics::Raycast(origin, forward, hit, TargetRayLength, Platform::Physics::AllLayers))
    Lumora::StringFormatTo(_targetDistanceText, "{0:N1} m", hit.distance);
  else
    _targetDistanceText.assign(NoTarget);
  return _targetDistanceText;
}

bool Hud::SeekCover() const {
  return IsHasPawn() && GetMobData().States.IsSeekingCover();
}

// Non-finite input becomes 0, the bottom of the slider, so it cannot spread into the pawn's zoom
// through UpdateZoomSlider.
void Hud::SetOpticalZoom(float value) {
  _newOpticalZoomValue = std::isfinite(value) ? value : 0.0f;
}

const std::string& Hud::OpticalZoomText() const {
  double zoom = 1.0;
  const Spectator::PlayerController* controller = Controller();
  // The pawn's zoom counts only while aiming; otherwise the text stays at "x1.0". A zoom of 2 with
  // a distance multiplier of 1.5 reads "x3.0".
  if (IsAimActive() && controller != nullptr)
    zoom = static_cast<double>(BattleUI::Context().PawnZoom(*controller)) *
           controller->PlayerData().DistanceMultiplier;
  _opticalZoomText.clear();
  Lumora::StringFormatTo(_opticalZoomText, "x{0:N1}", zoom);
  return _opticalZoomText;
}

bool Hud::IsZoomControl(Common::Engine::ZoomControl control) const {
  return Settings() != nullptr && Settings()->ZoomControls.Get() == control;
}

std::int32_t Hud::Health() const {
  return IsHasPawn() ? GetMobData().Health() : 0;
}
std::int32_t Hud::HitPoints() const {
  return IsHasPawn() ? GetMobData().HitPoints() : 0;
}
std::int32_t Hud::HealthMax() const {
  // Without a pawn the maximum is 100 while the current value is 0, so a bar dividing the two
  // shows empty and does not divide by zero. Armor follows the same pattern.
  return IsHasPawn() ? GetMobData().Stats.MaxHealth() : 100;
}
std::int32_t Hud::Armor() const {
  return IsHasPawn() ? GetMobData().Armor() : 0;
}
std::int32_t Hud::ArmorMax() const {
  return IsHasPawn() ? GetMobData().Stats.MaxArmor() : 100;
}
std::int32_t Hud::TotalAmmo() const {
  return IsHasPawn() ? GetMobData().Stats.MagazineCap() : 0;
}
std::int32_t Hud::Ammo() const {
  return IsHasPawn() ? GetMobData().ItemInHand.ValueByteLo() : 0;
}

// The share of the reload still to go, falling from 1 to 0. The stat is in milliseconds and the
// countdown in seconds, hence the division: 1.0 s left of a 2500 ms reload gives 0.4. The use
// state is checked because the same countdown serves other actions too, as ShotDelay shows.
float Hud::ReloadProgress() const {
  if (!IsHasPawn()) return 0.0f;
  const UseClassData use = GetUseClassData();
  const MobData mob = GetMobData();
  if (!use.HasActiveAction() || mob.States.UseState() != Mob::EUseState::Reload) return 0.0f;
  return TimerRatio(use.ActionCountdown, mob.Stats.ReloadTime() / 1000.0f);
}

// The slot must be 0, 1 or 2, as it indexes the arrays directly. A perk is shown only if the
// player has one in the slot and the match switches that slot on.
bool Hud::IsPerkPresent(int slot) const {
  if (!_isPerkPresent[slot] || _matchInfo == nullptr) return false;  // without match data the switch is off
  const bool shown[3] = {_matchInfo->ActivePerk1HudEnabled, _matchInfo->ActivePerk2HudEnabled,
                         _matchInfo->ActivePerk3HudEnabled};
  return shown[slot];
}

// The share of the effect still left, so the ring empties over time: a buff progress of 0.25 gives
// 0.75. It is 0 outside the active phases.
float Hud::PerkProgress(int slot) const {
  if (!IsHasPawn()) return 0.0f;
  const auto buff = Slot(GetActivePerks(), slot).Buff;  // a copy: the records are returned by value
  return IsBuffActive(buff.State) ? 1.0f - buff.Progress : 0.0f;
}

float Hud::PerkRollback(int slot) const {
  if (!IsHasPawn()) return 0.0f;
  const auto buff = Slot(GetActivePerks(), slot).Buff;  // a copy: the records are returned by value
  return buff.State == BuffState::RollBack ? 1.0f - buff.Progress : 0.0f;
}

float Hud::PerkCooldown(int slot) const {
  if (!IsHasPawn()) return 0.0f;
  const ActivePerksData perks = GetActivePerks();
  const BuffState s = Slot(perks, slot).Buff.State;
  // A shared cooldown blocks every slot, so it passes this test even for a perk whose own state is
  // not cooling down.
  if (s != BuffState::Cooldowning && s != BuffState::Cooldown && !perks.IsOnGlobalCooldown) return 0.0f;
  const float c = slot == 0 ? perks.GetPerk1Cooldown()
                            : (slot == 1 ? perks.GetPerk2Cooldown() : perks.GetPerk3Cooldown());
  // The record gives the part of the cooldown already done, and the widget wants what is left:
  // 0.75 done reads 0.25.
  return 1.0f - c;
}

// One reader for all consumables. The member pointer picks the buff, and the state picks whether
// active time or cooldown is wanted. If the buff is in another state the answer is 0, so a
// progress getter and its cooldown getter are not both above 0 at once.
float Hud::ConsumableLeft(Battle::Buffs::TemporaryBuff ConsumablesData::*buff, BuffState state) const {
  if (!IsHasPawn()) return 0.0f;
  const Battle::Buffs::TemporaryBuff b = GetConsumablesData().*buff;
  return b.State == state ? 1.0f - b.Progress : 0.0f;
}

bool Hud::IsAttackConsVisible() const {
  return _matchInfo != nullptr && _matchInfo->PiercingBulletsHudEnabled;
}
float Hud::AttackConsProgress() const {
  return ConsumableLeft(&ConsumablesData::CoverPiercingState, BuffState::Active);
}
float Hud::AttackConsCooldown() const {
  return ConsumableLeft(&ConsumablesData::CoverPiercingState, BuffState::Cooldown);
}
bool Hud::IsDefenceConsVisible() const {
  return _matchInfo != nullptr && _matchInfo->MedkitHudEnabled;
}
float Hud::DefenceConsProgress() const {
  return ConsumableLeft(&ConsumablesData::MedikitState, BuffState::Active);
}
float Hud::DefenceConsCooldown() const {
  return ConsumableLeft(&ConsumablesData::MedikitState, BuffState::Cooldown);
}
bool Hud::IsDronesButtonVisible() const {
  return _matchInfo != nullptr && _matchInfo->DronesHudEnabled;
}
float Hud::DroneProgress() const {
  return ConsumableLeft(&ConsumablesData::DroneState, BuffState::Active);
}
float Hud::DroneCooldown() const {
  return ConsumableLeft(&ConsumablesData::DroneState, BuffState::Cooldown);
}
bool Hud::IsMapButtonVisible() const {
  return _matchInfo != nullptr && _matchInfo->OpenMapHudEnabled;
}

// The share of the firing cycle still to go, covering the shot and the bolt action as one
// continuous run. Other use states, reloading included, read 0.
float Hud::ShotDelay() const {
  if (!IsHasPawn()) return 0.0f;
  const UseClassData use = GetUseClassData();
  const MobData mob = GetMobData();
  const Mob::EUseState state = mob.States.UseState();
  if (!use.HasActiveAction() || (state != Mob::EUseState::Use && state != Mob::EUseState::BoltAction))
    return 0.0f;
  // Without shoot info (not a firearm) there is no cycle to show.
  const auto* shoot = dynamic_cast<const GDI::ShootTypeInfo*>(mob.ItemInHand.Info());
  if (shoot == nullptr) return 0.0f;
  const float bolt = mob.Stats.BoltTime() / 1000.0f;
  // During the shot the bolt action is still to come, so its full time is added to the countdown.
  // With 200 ms of use and 800 ms of bolt, 0.1 s left in the shot gives (0.1 + 0.8) / 1.0 = 0.9.
  // Once the bolt action runs, 0.4 s left gives 0.4, so the ring does not jump between the phases.
  const float extra = state == Mob::EUseState::Use ? bolt : 0.0f;
  return TimerRatio(use.ActionCountdown + extra, (shoot->UseTime + mob.Stats.BoltTime()) / 1000.0f);
}

// Positions in a shoot group are indexed from 0 at the left. When running inside a group is
// switched off, or there is no pawn, both ends read true, as if there were nowhere to go.
bool Hud::IsLeftMostPosition() const {
  if (_features == nullptr || !_features->Battle_InsideShootGroupRun || !IsHasPawn()) return true;
  return GetMoveData().ShootPointId.Index() == 0;
}

bool Hud::IsRightMostPosition() const {
  if (_features == nullptr || !_features->Battle_InsideShootGroupRun || !IsHasPawn()) return true;
  const Battle::Movement::ShootPointId point = GetMoveData().ShootPointId;
  const Battle::Map* map = Battle::Map::Current();
  const auto* group = map != nullptr ? map->GetShootGroup(point.Group()) : nullptr;
  if (group == nullptr) return true;  // a point whose group the map lacks reads as the edge
  // Indexes start at 0, so in a group of 4 positions the point with index 3 is the rightmost.
  return point.Index() + 1 == group->PositionsCount();
}

// Answers whether a step to that side is refused. The cheap reasons come first: feature off, no
// pawn, cooldown, a blocking perk, a move already under way. The search for a free point runs
// last, once the point's group is known to exist in the current map.
bool Hud::IsGoSideBlocked(bool left) const {
  if (_features == nullptr || !_features->Battle_InsideShootGroupRun || !IsHasPawn() || MoveDelay() > 0.0f)
    return true;
  const MobData mob = GetMobData();
  const MoveData move = GetMoveData();
  if (mob.Stats.ActivePerk() == GDI::Perks::BuffKind::Active_Concentration) return true;
  if (move.IsMoving()) return true;
  const Battle::Map* map = Battle::Map::Current();
  if (map == nullptr || map->GetShootGroup(move.ShootPointId.Group()) == nullptr) return true;
  using Battle::Movement::Movement_PathSystem;
  const auto free = left ? Movement_PathSystem::GetFreePointLeft(move.ShootPointId, 0, mob.TeamId)
                         : Movement_PathSystem::GetFreePointRight(move.ShootPointId, 0, mob.TeamId);
  // An undefined point means the search found no free place on that side for this team.
  return free.IsUndefined();
}

// The share of the movement cooldown still to go. A missing pawn or an expired timer reads 0,
// which IsGoSideBlocked and MoveBlocked take as free to move.
float Hud::MoveDelay() const {
  if (!IsHasPawn()) return 0.0f;
  const float timer = GetMoveData().MoveCooldownTimer;
  if (!(timer > 0.0f)) return 0.0f;
  const GDI::GDInfo* info = BattleUI::Context().Info();
  const float start = info != nullptr && info->BattleInfo() != nullptr
                          ? info->BattleInfo()->StartMatchMovementCooldown
                          : 0.0f;
  // Early in the match the timer is measured against the special starting cooldown, later against
  // the pawn's own stat. With a starting cooldown of 10 s, 4 s into the match and 5 s on the
  // timer, the result is 0.5. Missing battle info makes the start 0, so the stat is normally used.
  const float divisor =
      BattleUI::Context().LocalGame().PlayTimeSynced() < start ? start : GetMobData().Stats.MoveCooldown();
  return TimerRatio(timer, divisor);
}

bool Hud::MoveBlocked() const {
  if (!IsHasPawn() || MoveDelay() > 0.0f) return true;
  return GetMoveData().IsMoving();
}

const std::string& Hud::TimeMoveDelay() const {
  _timeMoveDelayText.clear();
  if (!IsHasPawn()) return _timeMoveDelayText;
  // A timer below zero is shown as "00:00" instead of a negative time; 75 s reads "01:15".
  const float timer = std::max(0.0f, GetMoveData().MoveCooldownTimer);
  const auto span = Lumora::TimeSpan::FromSeconds(timer);
  Lumora::StringFormatTo(_timeMoveDelayText, "{0:00}:{1:00}", span.Minutes(), span.Seconds());
  return _timeMoveDelayText;
}

// Gives a roll for a flat screen marker pointing to whoever hit the pawn last. Every failure
// returns the identity rotation (GLM takes w first), so the marker then points straight ahead.
glm::quat Hud::LastHitterDirection() const {
  if (!IsHasPawn()) return glm::quat(1, 0, 0, 0);
  const MobData mob = GetMobData();
  const Platform::Entity hitter = Battle::EntitiesWorld::GetMobFromId(mob.LastHitterRoomId);
  Platform::EntityManager* manager = Store();
  if (hitter.IsNull() || manager == nullptr || !manager->HasComponent<MobData>(hitter))
    return glm::quat(1, 0, 0, 0);
  const glm::vec3 to = manager->GetComponentData<MobData>(hitter).Position - mob.Position;
  const glm::vec3 forward = mob.Rotation() * glm::vec3(0, 0, 1);
  // Yaw of each direction about the vertical axis; a hitter on the pawn's spot has none: 0°.
  if (!(std::abs(to.x) + std::abs(to.z) > 0.0f)) return glm::quat(1, 0, 0, 0);
  // Both yaws lie within ±180°, so their difference can reach ±360° and is wrapped once. A hitter
  // at 170° seen by a pawn facing -170° gives 340°, which wraps to -20°: slightly to the left.
  float angle = glm::degrees(std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z));
  if (angle < -180.0f) angle += 360.0f;
  if (angle > 180.0f) angle -= 360.0f;
  // The marker covers only the front half circle, so a hitter behind the pawn is shown at the
  // nearer side, 90° left or right.
  angle = std::clamp(angle, -90.0f, 90.0f);
  // The sign is flipped because a positive turn about z is counter-clockwise on screen, while a
  // positive yaw difference means a hitter to the right.
  return glm::angleAxis(glm::radians(-angle), glm::vec3(0, 0, 1));
}

// Without a pawn the interface is blocked as well, the same as while the pawn runs.
bool Hud::BlockUI() const {
  return !IsHasPawn() || GetMobData().States.MobState() == Mob::EState::Run;
}

// Projects a world point into the HUD rectangle's local coordinates; the hit and death marks are
// placed this way. Without a camera or rectangle, or if the conversion fails, it returns the local
// origin.
glm::vec3 Hud::ToHudPosition(glm::vec3 world) const {
  const Spectator::PlayerController* controller = Controller();
  const Spectator::CameraController* cc = controller != nullptr ? controller->GetCameraController() : nullptr;
  const Platform::Camera* camera = cc != nullptr ? cc->Camera() : nullptr;
  const auto* rect = gameObject()->GetComponent<Platform::RectTransform>();
  if (camera == nullptr || rect == nullptr) return glm::vec3(0.0f);
  const glm::vec3 v = camera->WorldToViewportPoint(world);
  // Viewport coordinates run from 0 to 1 across the screen and are scaled to pixels: (0.5, 0.5) on
  // a 1920 by 1080 screen is (960, 540).
  const glm::vec2 screen{v.x * Platform::Screen::width(), v.y * Platform::Screen::height()};
  glm::vec2 local;
  if (!Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, camera, local))
    return glm::vec3(0.0f);
  return {local, 0.0f};
}

std::string Hud::LastVictimName() const {
  Battle::PlayerData victim;
  // The victim may have left the session since the kill, so the player record is looked up again
  // each time and a fixed word replaces a name that cannot be found.
  if (_lastVictimPlayer.IsNull() || !Battle::EntitiesWorld::TryGetPlayerData(_lastVictimPlayer, victim, 0))
    return "Victim";
  return PlainText(victim.Nickname());
}

// Returns score and table place together. The table counts places from 0 and the display from 1,
// so the leader reads 1 and a place of 0 means there is nothing to show.
std::pair<std::int32_t, std::int32_t> Hud::LastVictimEntry() const {
  Battle::PlayerData victim;
  if (_lastVictimPlayer.IsNull() || !Battle::EntitiesWorld::TryGetPlayerData(_lastVictimPlayer, victim, 0))
    return {0, 0};
  const auto game = BattleUI::Context().LocalGame();
  try {
    const auto [score, place] =
        game.Score.Table.GetScore(victim, GDI::EGameModeExtensions::IsTeamLess(game.Mode()),
                                  GDI::EGameModeExtensions::GetScoresSorting(game.Mode()));
    return {score, place + 1};
  } catch (const std::exception&) {
    return {0, 0};  // a mode without score rules
  }
}

bool Hud::ShowWindIndicator() const {
  return BattleUI::Context().LocalGame().CurrentWind() != glm::vec3(0.0f);
}

std::int32_t Hud::WindSpeed() const {
  // The length is computed in double, because squaring large float components could overflow to
  // infinity.
  const double length = glm::length(glm::dvec3(BattleUI::Context().LocalGame().CurrentWind()));
  // An infinite wind reads as the largest integer and NaN as 0. Converting either directly to an
  // integer would be undefined behaviour.
  if (!std::isfinite(length)) return std::isnan(length) ? 0 : INT32_MAX;
  return static_cast<std::int32_t>(std::min(length, 2147483647.0));  // saturates instead of overflowing
}

// The wind's yaw relative to where the pawn's view faces, in degrees, positive to the right. It is
// 0 when there is no enabled view or when either direction has no horizontal part, since such a
// vector has no yaw.
float Hud::WindAngleSigned() const {
  const glm::vec3 wind = BattleUI::Context().LocalGame().CurrentWind();
  Entities::MobView* view =
      IsHasPawn() ? Entities::MobView::FindMobView(Pawn(), Entities::MobView::ESearchType::Enabled) : nullptr;
  if (view == nullptr || !(std::abs(wind.x) + std::abs(wind.z) > 0.0f)) return 0.0f;
  const glm::vec3 forward = view->transform()->rotation() * glm::vec3(0, 0, 1);
  if (!(std::abs(forward.x) + std::abs(forward.z) > 0.0f)) return 0.0f;
  float angle = glm::degrees(std::atan2(wind.x, wind.z) - std::atan2(forward.x, forward.z));
  // One turn is enough to bring the difference back into ±180°: wind at 90° and a view facing
  // -120° give 210°, which becomes -150°. Unlike the hitter marker, the full circle is kept.
  if (angle < -180.0f) angle += 360.0f;
  if (angle > 180.0f) angle -= 360.0f;
  return angle;
}

// [SECTION] Operations

void Hud::OnAssignPawnInit(Platform::Entity player, Platform::Entity mob) {
  // All slots are cleared first, so a player with fewer perks than the previous one does not
  // inherit old flags or icons.
  for (int i = 0; i < 3; ++i) {
    _isPerkPresent[i] = false;
    _perkIcon[i] = nullptr;
  }
  Platform::EntityManager* manager = Store();
  if (manager != nullptr && !player.IsNull() && manager->HasComponent<ActivePerksData>(player)) {
    const auto perks = manager->GetComponentData<ActivePerksData>(player);
    const auto* views = dynamic_cast<Entities::ItemViews*>(GameView::ItemViews());
    for (int i = 0; i < 3; ++i) {
      const GDI::Perks::BuffKind kind = Slot(perks, i).Kind;
      if (kind == GDI::Perks::BuffKind::None) continue;
      // Presence does not depend on the icon: a perk whose icon cannot be found still counts as
      // present, with a null icon.
      _isPerkPresent[i] = true;
      _perkIcon[i] = views != nullptr ? views->UIInfo().GetPerkIcon(kind) : nullptr;
    }
  }
  // Update has usually read the perks earlier in this frame, under the old flags. Forgetting the
  // stamp makes the rebind below read them again for the new player.
  _actualFramePerksData = NeverFrame;
  WindowRebindAll();
  // Raised after the rebind, so subscribers find the HUD already switched to the new pawn.
  MyMobSpawned.Raise(player, mob);
}

// Called when the local pawn fires. It needs an enabled view holding an item and a running game
// loop; otherwise it does nothing, and the crosshair is not widened either.
void Hud::ShootHappened() {
  const Entities::MobView* view =
      IsHasPawn() ? Entities::MobView::FindMobView(Pawn(), Entities::MobView::ESearchType::Enabled) : nullptr;
  if (view == nullptr || view->ItemView() == nullptr) return;
  if (BattleUI::Context().LocalGame().State() != GameMode::EState::GameLoop) return;
  // The crosshair spread is computed from this time: DeviationFactor starts at its peak here and
  // recovers over two seconds.
  _lastShootTime = Unscaled();
  GameView::ShakeMainCameraRect(_shakePower, _shakeDuration);
  StartVibration(Vibration::Shoot);
}

void Hud::OnMobHit(Platform::Entity victim, Platform::Entity killer,
                   const Battle::Entities::HitComponent& hit) {
  Platform::EntityManager* manager = Store();
  // The null test comes first because PlayerEntity can itself be null without a pawn, and two null
  // entities must not count as a match.
  if (!killer.IsNull() && killer == PlayerEntity() && manager != nullptr && !hit.TargetEntity.IsNull() &&
      manager->HasComponent<MobData>(hit.TargetEntity) &&
      manager->GetComponentData<MobData>(hit.TargetEntity).HitPoints() > 0) {
    _lastHitMarkPoint = hit.Point;
    ShowHitMark();
  }
  // Raised for every hit, whoever made it, so subscribers must pick out the ones that concern
  // them.
  MobHitted.Raise(victim, killer, hit);
}

void Hud::OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item, glm::vec3 point,
                   const Battle::Entities::MobDeathEvent& death) {
  if (!killer.IsNull() && killer == PlayerEntity()) {
    // The victim and the point are stored before the mark is shown, so widgets that react to the
    // rebind read this kill and not the one before.
    _lastVictimPlayer = victim;
    _lastDeathMarkPoint = point;
    ShowDeathMark(death.KilledIn == Battle::Shooting::BodyParts::Head);
  }
  MobDied.Raise(victim, killer, death);
}

// Reads the pawn's input record, sets one flag and writes the whole record back, so flags already
// set stay set. The flag is only raised here, not cleared. Without a pawn that carries input the
// request is dropped.
void Hud::SetInputFlag(void (Battle::Entities::InputData::*setter)(bool)) {
  Platform::EntityManager* manager = Store();
  const Platform::Entity pawn = Pawn();
  if (manager == nullptr || pawn.IsNull() || !manager->HasComponent<Battle::Entities::InputData>(pawn))
    return;
  auto input = manager->GetComponentData<Battle::Entities::InputData>(pawn);
  (input.*setter)(true);
  manager->SetComponentData(pawn, input);
}

void Hud::OpenStats() {
  SetInputFlag(&Battle::Entities::InputData::SetOpenModeScores);
}
void Hud::OpenPauseMenu() {
  SetInputFlag(&Battle::Entities::InputData::SetPause);
}
void Hud::OpenMap() {
  // The view is an assigned reference; if it is unset or of another type, the button does nothing.
  if (auto* map = dynamic_cast<BattleMapView*>(_battleMapView.Get())) map->Show();
}

void Hud::RebindHealth() {
  static constexpr std::string_view names[] = {"Armor", "Health"};
  RebindProperty(names);
}

void Hud::SetHudDragPanel(Platform::Component* dragPanel) {
  if (auto* redirector = dynamic_cast<UIDragRedirector*>(_farHudDragPanelRedirector.Get()))
    redirector->SetDragReceiver(dragPanel);
  // The hook is optional, so it is tested before the call.
  if (HudHooks::SetHintDragRedirectors) HudHooks::SetHintDragRedirectors(dragPanel);
}

// [SECTION] Marks

void Hud::ShowHitMark() {
  _isHitMarkActive = true;
  RebindProperty("IsHitMarkActive");
  if (PlayerUI* ui = GetPlayerUI()) {
    const auto hide = Lumora::Action::Of<&Hud::HideHitMark>(this);
    // A pending hide from an earlier hit must go first. With a display time of 0.5 s and hits at 0
    // and 0.3 s, the first hide would otherwise cut the second mark off at 0.5 s instead of 0.8 s.
    ui->ActionTimeline().RemoveAllActionOccurrences(hide);
    ui->ActionTimeline().AddUnscaledAction(hide, _hitMarkActiveTime);
  }
}

// The death mark replaces the hit mark, so only one of them is on after a kill. All three flags
// are set before a single rebind, so no widget sees a mix of old and new state.
void Hud::ShowDeathMark(bool headShot) {
  _isHitMarkActive = false;
  _isDeathMarkActive = true;
  _isDeathMarkInHead = headShot;
  static constexpr std::string_view names[] = {"IsHitMarkActive", "IsDeathMarkActive", "IsDeathMarkInHead"};
  RebindProperty(names);
  if (PlayerUI* ui = GetPlayerUI()) {
    const auto hide = Lumora::Action::Of<&Hud::HideDeathMark>(this);
    // The hit mark is already off, so its scheduled hide is dropped. Left in place, it could end a
    // new hit mark early.
    ui->ActionTimeline().RemoveAllActionOccurrences(Lumora::Action::Of<&Hud::HideHitMark>(this));
    ui->ActionTimeline().RemoveAllActionOccurrences(hide);
    ui->ActionTimeline().AddUnscaledAction(hide, _deathMarkActiveTime);
  }
}

void Hud::HideHitMark() {
  _isHitMarkActive = false;
  RebindProperty("IsHitMarkActive");
}

void Hud::HideDeathMark() {
  _isDeathMarkActive = false;
  RebindProperty("IsDeathMarkActive");
}

void Hud::HideSelfHit() {
  _isSelfHitActive = false;
  RebindProperty("IsSelfHitActive");
}

// [SECTION] Per-frame update

void Hud::Update() {
  // Each frame reads the pawn's record once, turns changes in it into effects and events, and then
  // rebinds the widgets. The order matters: the zoom, aim and cooldown members must be up to date
  // before the rebind, since the bound properties read them.
  UIWindow::Update();
  // Without a pawn the rest is skipped, so the remembered hit points, aim state and last pawn keep
  // their values until one is back.
  if (!IsHasPawn()) return;
  ControlRenderQuality();
  ShowKillStreaks();
  ShowContractProgress();

  const MobData mob = GetMobData();
  const GDI::GDInfo* info = BattleUI::Context().Info();
  const float lowHealth =
      info != nullptr && info->BattleInfo() != nullptr ? info->BattleInfo()->LowHealthThreshold : 0.0f;
  // Requested in every frame below the threshold, not just on crossing it: 20 of 100 hit points is
  // 0.2, below a threshold of 0.25. With no battle info the threshold is 0, and an empty bar is
  // not below that.
  if (SafeRatio(mob.HitPoints(), mob.Stats.MaxHitPoints()) < lowHealth) StartVibration(Vibration::LowHp);

  const std::int32_t hitPoints = mob.HitPoints();
  if (hitPoints != _oldHitpoints) {
    // Only a loss triggers the flash, shake and vibration. Healing, or a new pawn with more hit
    // points, just updates the remembered value.
    if (hitPoints < _oldHitpoints) {
      _isSelfHitActive = true;
      RebindProperty("IsSelfHitActive");
      GameView::ShakeMainCameraRect(_shakePower, _shakeDuration);
      StartVibration(Vibration::Hit);
      if (PlayerUI* ui = GetPlayerUI()) {
        const auto hide = Lumora::Action::Of<&Hud::HideSelfHit>(this);
        // Each new loss restarts the display time, the same way as for the hit mark.
        ui->ActionTimeline().RemoveAllActionOccurrences(hide);
        ui->ActionTimeline().AddUnscaledAction(hide, _selfHitActiveTime);
      }
    }
    _oldHitpoints = hitPoints;
  }

  // The pawn's simulated state wins: whatever the aim property was set to since the last frame is
  // overwritten here.
  _isAimActive = mob.States.IsAim();
  if (_isAimActive != _lastAimState) {
    _lastAimState = _isAimActive;
    // InAimState waits until this time, so the 0.2 s delay applies only on taking aim. The value
    // stored on leaving aim has no effect there, because _lastAimState is false by then.
    _lastAimStateChangeTime = _isAimActive ? Unscaled() + 0.2f : static_cast<float>(Clock().Time());
    AimStateChanged.Raise(_isAimActive);
  }

  const bool seeking = mob.States.IsSeekingCover();
  // Taking cover or starting a reload drops the zoom slider to 0. Only the start of the action
  // does so; resetting in every frame would hold the slider down for as long as the action lasts.
  if (seeking && !_lastCoverState) _newOpticalZoomValue = 0.0f;
  _lastCoverState = seeking;
  const bool reloading = mob.States.UseState() == Mob::EUseState::Reload;
  if (reloading && !_lastReloadState) _newOpticalZoomValue = 0.0f;
  _lastReloadState = reloading;

  UpdateZoomSlider();
  _coverCooldownProgress = TimerRatio(mob.CoverCooldownTimer, mob.Stats.CoverCooldown());
  RebindEveryFrame();
  // At 60 frames per second the slower list is rebound six times a second.
  if (Clock().FrameCount() % 10 == 0) RebindEveryTenthFrame();

  const Platform::Entity pawn = Pawn();
  // A change of pawn is noticed by comparing entities. The last one is remembered across frames
  // without a pawn, so the same entity coming back does not raise the spawn event again.
  if (pawn != _lastPawnCache) {
    _lastPawnCache = pawn;
    OnAssignPawnInit(PlayerEntity(), pawn);
  }
  UpdateCrosshair();
}

// Links the zoom slider with the pawn's aim and zoom. The part below the threshold means not
// aiming, and the part from the threshold to 1 spans the weapon's zoom range. With slider control
// the slider drives the pawn; with other control schemes or desktop input the pawn drives the
// slider.
void Hud::UpdateZoomSlider() {
  Spectator::PlayerController* controller = Controller();
  if (controller == nullptr) return;
  IBattleUIContext& context = BattleUI::Context();
  const MobData mob = GetMobData();
  // A threshold at or above 1 leaves no slider range: treat it as just below 1.
  const float t = std::clamp(std::isfinite(_sliderZoomThreshold) ? _sliderZoomThreshold : 0.0f, 0.0f, 0.999f);
  const float zmin = mob.Stats.ZoomMin;
  const float zmax = mob.Stats.ZoomMax();
  const float range = zmax - zmin;
  const bool slider =
      IsZoomControl(Common::Engine::ZoomControl::Slider) && !context.IsDesktopInputEnabled(*controller);
  if (!slider) {
    // A weapon without a zoom range gives 0 instead of dividing by zero. With a range of 1 to 5
    // and a threshold of 0.2, a zoom of 3 is fraction 0.5 and puts the slider at 0.2 + 0.5 * 0.8 =
    // 0.6.
    const float fraction =
        range > 0.0f ? std::clamp((context.PawnZoom(*controller) - zmin) / range, 0.0f, 1.0f) : 0.0f;
    _newOpticalZoomValue = _isAimActive ? t + fraction * (1.0f - t) : 0.0f;
    return;
  }
  // The inverse of the mapping above: with the same numbers, a slider at 0.6 gives 1 + 0.4 / 0.8 *
  // 4 = 3. Below the threshold the clamp holds the zoom at the minimum, and an inverted range is
  // treated as no range.
  if (_isAimActive)
    context.SetPawnZoom(*controller, zmin + std::clamp(_newOpticalZoomValue - t, 0.0f, 1.0f) / (1.0f - t) *
                                                std::max(0.0f, range));
  // The zoom above is written in every aiming frame, but aim changes are requested only in every
  // third one.
  if (Clock().FrameCount() % 3 != 0) return;
  if (_isAimActive && _newOpticalZoomValue < t) SetInputFlag(&Battle::Entities::InputData::SetOutAim);
  // A slider exactly on the threshold counts as aiming, at minimum zoom. The two conditions
  // exclude each other, so at most one request is made.
  if (!_isAimActive && _newOpticalZoomValue >= t) SetInputFlag(&Battle::Entities::InputData::SetInAim);
}

// How far the crosshair is spread, read from a curve that is walked backwards after a shot: input
// 1 at the shot, 0.5 one second later and 0 from two seconds on. Items that are not firearms have
// no spread.
float Hud::DeviationFactor() const {
  if (dynamic_cast<const GDI::ShootTypeInfo*>(GetMobData().ItemInHand.Info()) == nullptr) return 0.0f;
  const float e = std::min(2.0f, Unscaled() - _lastShootTime);
  return _crosshairDispersion.Evaluate(1.0f - 0.5f * e);
}

void Hud::UpdateCrosshair() {
  Platform::RectTransform* aim = _aim.Get();
  if (aim == nullptr) return;
  const MobData mob = GetMobData();
  // The crosshair is hidden while the pawn moves or aims. Its size is left alone, so it continues
  // from there when it appears again.
  if (GetMoveData().IsMoving() || mob.States.IsAim()) {
    aim->gameObject()->SetActive(false);
    return;
  }
  aim->gameObject()->SetActive(true);
  const float minSize = _crosshairMinMaxDeviation.x;
  // std::clamp needs its lower bound not to exceed the upper one, so a maximum set below the
  // minimum is raised to it.
  const float maxSize = std::max(_crosshairMinMaxDeviation.x, _crosshairMinMaxDeviation.y);
  float target = maxSize;
  // While reloading, the target stays at the maximum size, so the crosshair is fully open.
  if (mob.States.UseState() != Mob::EUseState::Reload) {
    const Spectator::PlayerController* controller = Controller();
    const Spectator::CameraController* cc =
        controller != nullptr ? controller->GetCameraController() : nullptr;
    const Platform::Camera* camera = cc != nullptr ? cc->Camera() : nullptr;
    // 0.5 is the middle of the screen. Without a camera the size below works out as 0 and is
    // clamped to the minimum.
    float y = 0.5f;
    if (camera != nullptr) {
      const glm::vec3 point =
          camera->transform()->position() + camera->transform()->rotation() * glm::vec3(0.0f, 1.0f, 10.0f);
      y = camera->WorldToViewportPoint(point).y;
    }
    const float size = DeviationFactor() * (2.0f * y - 1.0f) * 540.0f * 2.0f;
    target = std::clamp(std::isfinite(size) ? size : minSize, minSize, maxSize);
  }
  const float current = aim->sizeDelta.x;
  float next = target;
  // Only shrinking is smoothed. When the target is larger, as after a shot, the crosshair jumps to
  // it at once.
  if (target <= current) {
    // Critically damped smoothing toward the target; a smoothing time of 0 or less snaps.
    const float smooth = std::max(0.0001f, _crosshairSmoothTime);
    const float dt = Clock().DeltaTime();
    const float omega = 2.0f / smooth;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (_aimVelocity + omega * change) * dt;
    _aimVelocity = (_aimVelocity - omega * temp) * exp;
    next = target + (change + temp) * exp;
    // A non-finite result is replaced by the target, so a bad value does not stay in the widget's
    // size and feed the next frame.
    if (!std::isfinite(next)) next = target;
  }
  aim->sizeDelta = {next, next};
}

void Hud::RebindEveryFrame() {
  // These strings must match the names registered in Describe. A property renamed there has to be
  // renamed here too.
  static constexpr std::string_view names[] = {"ShowMobInput",
                                               "CoverCooldownProgress",
                                               "CoverButtonEnable",
                                               "InAimState",
                                               "IsAimActive",
                                               "Ammo",
                                               "ReloadProgress",
                                               "ReloadInProgress",
                                               "TargetDistance",
                                               "ShotDelay",
                                               "IsShotInDelay",
                                               "MoveDelay",
                                               "MoveBlocked",
                                               "TimeMoveDelay",
                                               "LastHitterDirection",
                                               "ShowFps",
                                               "ShowLatency",
                                               "BlockUI",
                                               "CoverType",
                                               "HasCover",
                                               "SeekCover",
                                               "OpticalZoom",
                                               "OpticalZoomText",
                                               "IsZoomControl",
                                               "Health",
                                               "HealthMax",
                                               "Armor",
                                               "ArmorMax"};
  RebindProperty(names);
  const Spectator::PlayerController* controller = Controller();
  const Spectator::CameraController* cc = controller != nullptr ? controller->GetCameraController() : nullptr;
  // Mark positions are projected through the camera, so they are refreshed only while there is
  // one. Without it ToHudPosition would return the origin and the mark would jump there.
  // Refreshing in each frame keeps a visible mark on its world point while the camera turns.
  if (cc != nullptr && cc->Camera() != nullptr) {
    if (_isHitMarkActive) RebindProperty("HitMarkHudPosition");
    if (_isDeathMarkActive) RebindProperty("DeathMarkHudPosition");
  }
  static constexpr std::string_view perk[3][6] = {{"IsPerk1Present", "Perk1Cooldown", "Perk1Rollback",
                                                   "Perk1Progress", "IsPerk1Enable", "IsPerk1IsActive"},
                                                  {"IsPerk2Present", "Perk2Cooldown", "Perk2Rollback",
                                                   "Perk2Progress", "IsPerk2Enable", "IsPerk2IsActive"},
                                                  {"IsPerk3Present", "Perk3Cooldown", "Perk3Rollback",
                                                   "Perk3Progress", "IsPerk3Enable", "IsPerk3IsActive"}};
  for (int i = 0; i < 3; ++i) {
    // Presence is rebound even for hidden slots, so a slot can appear or disappear. The five names
    // after it are rebound only for a slot that is shown.
    RebindProperty(perk[i][0]);
    if (IsPerkPresent(i)) RebindProperty(std::span<const std::string_view>(perk[i] + 1, 5));
  }
  static constexpr std::string_view consumables[] = {
      "IsAttackConsEnable",   "IsAttackConsActive",   "AttackConsProgress",  "AttackConsCooldown",
      "IsDefenceConsEnable",  "DefenceConsProgress",  "DefenceConsCooldown", "IsDefence2ConsEnable",
      "Defence2ConsProgress", "Defence2ConsCooldown", "IsDronesEnable",      "DroneProgress",
      "DroneCooldown"};
  RebindProperty(consumables);
}

void Hud::RebindEveryTenthFrame() {
  // Values that can lag by a few frames, such as counts and the position in the shoot group.
  // Health and Armor are also in the per-frame list.
  static constexpr std::string_view names[] = {"UseStickyMarks",
                                               "Health",
                                               "Armor",
                                               "HasPawn",
                                               "HasScope",
                                               "TotalAmmo",
                                               "IsLeftMostPosition",
                                               "IsRightMostPosition",
                                               "IsGoLeftBlocked",
                                               "IsGoRightBlocked",
                                               "Defence2ConsCount",
                                               "DronesCount",
                                               "AttackConsCount",
                                               "DefenceConsCount"};
  RebindProperty(names);
}

// [SECTION] Catalogue

void Hud::Describe(Platform::ClassBuilder<Hud>& c) {
  // The tags mark what widgets may use: bindable members supply values, callable ones are commands
  // for buttons.
  const std::initializer_list<std::string> b = {"Bindable"};
  const std::initializer_list<std::string> call = {"Callable"};
  // The name strings here are the link between widgets and code. Only the aim state and the
  // optical zoom are registered with a setter, so widgets can write just those two. IsZoomControl
  // is registered as a method because it takes an argument.
  c.Name("Korvane.View.UI.Hud")
      .Base<UIWindow>()
      .Field("_aim", &Hud::_aim)
      .Field("_hitMarkActiveTime", &Hud::_hitMarkActiveTime)
      .Field("_deathMarkActiveTime", &Hud::_deathMarkActiveTime)
      .Field("_selfHitActiveTime", &Hud::_selfHitActiveTime)
      .Field("_sliderZoomThreshold", &Hud::_sliderZoomThreshold)
      .Field("_inputController", &Hud::_inputController)
      .Field("_contractsNotify", &Hud::_contractsNotify)
      .Field("_killStreaksNotify", &Hud::_killStreaksNotify)
      .Field("_farHudDragPanelRedirector", &Hud::_farHudDragPanelRedirector)
      .Field("_fpsDisplay", &Hud::_fpsDisplay)
      .Field("_battleMapView", &Hud::_battleMapView)
      .Field("_crosshairDispersion", &Hud::_crosshairDispersion)
      .Field("_crosshairMinMaxDeviation", &Hud::_crosshairMinMaxDeviation)
      .Field("_crosshairSmoothTime", &Hud::_crosshairSmoothTime)
      .Field("_shakePower", &Hud::_shakePower)
      .Field("_shakeDuration", &Hud::_shakeDuration)
      .Property("GameModeData", &Hud::GameModeData, b)
      .Property("PlayerUI", &Hud::GetPlayerUI, b)
      .Property("FarHudDragPanelRedirector", &Hud::GetFarHudDragPanelRedirector, b)
      .Property("Aim", &Hud::GetAim, b)
      .Property("BattleMapView", &Hud::GetBattleMapView, b)
      .Property("Input", &Hud::GetInput, b)
      .Property("InAim", &Hud::InAim, b)
      .Property("IsAimActive", &Hud::IsAimActive, &Hud::SetIsAimActive, b)
      .Property("PlayerProfileName", &Hud::PlayerProfileName, b)
      .Property("InfoPanel", &Hud::InfoPanel, b)
      .Property("ShowFps", &Hud::ShowFps, b)
      .Property("ShowLatency", &Hud::ShowLatency, b)
      .Property("IsDevBuild", &Hud::IsDevBuild, b)
      .Property("UseStickyMarks", &Hud::UseStickyMarks, b)
      .Property("HasPawn", &Hud::HasPawn, b)
      .Property("ShowMobInput", &Hud::ShowMobInput, b)
      .Property("InAimState", &Hud::InAimState, b)
      .Property("HasScope", &Hud::HasScope, b)
      .Property("TargetDistance", &Hud::TargetDistance, b)
      .Property("CoverType", &Hud::CoverType, b)
      .Property("HasCover", &Hud::HasCover, b)
      .Property("SeekCover", &Hud::SeekCover, b)
      .Property("OpticalZoom", &Hud::OpticalZoom, &Hud::SetOpticalZoom, b)
      .Property("OpticalZoomText", &Hud::OpticalZoomText, b)
      .Method("IsZoomControl", &Hud::IsZoomControl, b)
      .Property("Health", &Hud::Health, b)
      .Property("HitPoints", &Hud::HitPoints, b)
      .Property("HealthMax", &Hud::HealthMax, b)
      .Property("Armor", &Hud::Armor, b)
      .Property("ArmorMax", &Hud::ArmorMax, b)
      .Property("TotalAmmo", &Hud::TotalAmmo, b)
      .Property("Ammo", &Hud::Ammo, b)
      .Property("ReloadProgress", &Hud::ReloadProgress, b)
      .Property("ReloadInProgress", &Hud::ReloadInProgress, b)
      .Property("CoverCooldownProgress", &Hud::CoverCooldownProgress, b)
      .Property("CoverButtonEnable", &Hud::CoverButtonEnable, b)
      .Property("Perk1Icon", &Hud::Perk1Icon, b)
      .Property("Perk2Icon", &Hud::Perk2Icon, b)
      .Property("Perk3Icon", &Hud::Perk3Icon, b)
      .Property("IsPerk1Present", &Hud::IsPerk1Present, b)
      .Property("IsPerk2Present", &Hud::IsPerk2Present, b)
      .Property("IsPerk3Present", &Hud::IsPerk3Present, b)
      .Property("Perk1Progress", &Hud::Perk1Progress, b)
      .Property("Perk2Progress", &Hud::Perk2Progress, b)
      .Property("Perk3Progress", &Hud::Perk3Progress, b)
      .Property("Perk1Rollback", &Hud::Perk1Rollback, b)
      .Property("Perk2Rollback", &Hud::Perk2Rollback, b)
      .Property("Perk3Rollback", &Hud::Perk3Rollback, b)
      .Property("Perk1Cooldown", &Hud::Perk1Cooldown, b)
      .Property("Perk2Cooldown", &Hud::Perk2Cooldown, b)
      .Property("Perk3Cooldown", &Hud::Perk3Cooldown, b)
      .Property("IsPerk1Enable", &Hud::IsPerk1Enable, b)
      .Property("IsPerk2Enable", &Hud::IsPerk2Enable, b)
      .Property("IsPerk3Enable", &Hud::IsPerk3Enable, b)
      .Property("IsPerk1IsActive", &Hud::IsPerk1IsActive, b)
      .Property("IsPerk2IsActive", &Hud::IsPerk2IsActive, b)
      .Property("IsPerk3IsActive", &Hud::IsPerk3IsActive, b)
      .Property("IsAttackConsVisible", &Hud::IsAttackConsVisible, b)
      .Property("AttackConsCount", &Hud::AttackConsCount, b)
      .Property("AttackConsProgress", &Hud::AttackConsProgress, b)
      .Property("AttackConsCooldown", &Hud::AttackConsCooldown, b)
      .Property("IsAttackConsActive", &Hud::IsAttackConsActive, b)
      .Property("IsAttackConsEnable", &Hud::IsAttackConsEnable, b)
      .Property("IsDefenceConsVisible", &Hud::IsDefenceConsVisible, b)
      .Property("DefenceConsCount", &Hud::DefenceConsCount, b)
      .Property("DefenceConsProgress", &Hud::DefenceConsProgress, b)
      .Property("DefenceConsCooldown", &Hud::DefenceConsCooldown, b)
      .Property("IsDefenceConsEnable", &Hud::IsDefenceConsEnable, b)
      .Property("IsDronesButtonVisible", &Hud::IsDronesButtonVisible, b)
      .Property("DronesCount", &Hud::DronesCount, b)
      .Property("DroneProgress", &Hud::DroneProgress, b)
      .Property("DroneCooldown", &Hud::DroneCooldown, b)
      .Property("IsDronesEnable", &Hud::IsDronesEnable, b)
      .Property("Defence2ConsCount", &Hud::Defence2ConsCount, b)
      .Property("Defence2ConsProgress", &Hud::Defence2ConsProgress, b)
      .Property("Defence2ConsCooldown", &Hud::Defence2ConsCooldown, b)
      .Property("IsDefence2ConsEnable", &Hud::IsDefence2ConsEnable, b)
      .Property("IsDefence2ConsVisible", &Hud::IsDefence2ConsVisible, b)
      .Property("IsMapButtonVisible", &Hud::IsMapButtonVisible, b)
      .Property("ShotDelay", &Hud::ShotDelay, b)
      .Property("IsShotInDelay", &Hud::IsShotInDelay, b)
      .Property("IsRiffleLikeWeapon", &Hud::IsRiffleLikeWeapon, b)
      .Property("IsLeftMostPosition", &Hud::IsLeftMostPosition, b)
      .Property("IsRightMostPosition", &Hud::IsRightMostPosition, b)
      .Property("IsGoLeftBlocked", &Hud::IsGoLeftBlocked, b)
      .Property("IsGoRightBlocked", &Hud::IsGoRightBlocked, b)
      .Property("MoveDelay", &Hud::MoveDelay, b)
      .Property("MoveBlocked", &Hud::MoveBlocked, b)
      .Property("TimeMoveDelay", &Hud::TimeMoveDelay, b)
      .Property("LastHitterDirection", &Hud::LastHitterDirection, b)
      .Property("BlockUI", &Hud::BlockUI, b)
      .Property("IsHitMarkActive", &Hud::IsHitMarkActive, b)
      .Property("IsDeathMarkActive", &Hud::IsDeathMarkActive, b)
      .Property("IsDeathMarkInHead", &Hud::IsDeathMarkInHead, b)
      .Property("IsSelfHitActive", &Hud::IsSelfHitActive, b)
      .Property("HitMarkHudPosition", &Hud::HitMarkHudPosition, b)
      .Property("DeathMarkHudPosition", &Hud::DeathMarkHudPosition, b)
      .Property("LastVictimName", &Hud::LastVictimName, b)
      .Property("LastVictimScore", &Hud::LastVictimScore, b)
      .Property("LastVictimTablePosition", &Hud::LastVictimTablePosition, b)
      .Property("ShowWindIndicator", &Hud::ShowWindIndicator, b)
      .Property("WindSpeed", &Hud::WindSpeed, b)
      .Property("WindAngleSigned", &Hud::WindAngleSigned, b)
      .Property("WindAngle", &Hud::WindAngle, b)
      .Property("WindIsRight", &Hud::WindIsRight, b)
      .Method("OpenStats", &Hud::OpenStats, call)
      .Method("OpenPauseMenu", &Hud::OpenPauseMenu, call)
      .Method("OpenMap", &Hud::OpenMap, call);
}

}  // namespace Korvane::View::UI
