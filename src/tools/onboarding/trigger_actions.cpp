// Onboarding actions; see trigger_actions.h.
#include "tools/onboarding/trigger_actions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "platform/clock.h"
#include "platform/ecs_entity_manager.h"
#include "platform/log_output.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/onboarding/onboarding_battle.h"

namespace Korvane::View::Actions {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Battle::Entities::PlayerId;
using Triggers::OnboardingBattle;

namespace {

// Signed difference from current to target on the circle, in -180..180 degrees.
float DeltaAngle(float current, float target) {
  // std::fmod keeps the sign of its first argument, so the difference lies strictly between -360
  // and 360 and one correction is enough. From 0 to 225 it is 225, which becomes -135: the turn
  // goes left. Exactly 180 either way is left as it is.
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return delta;
}

// Toward the target along the shorter arc by at most step; a smaller remainder lands on the target.
float MoveTowardsAngle(float current, float target, float step) {
  const float delta = DeltaAngle(current, target);
  // Returning the target itself, not current plus delta, prevents overshoot and puts the result
  // back in the target's range: from -90 toward 225 with a step of 135 the answer is 225, not
  // -225.
  if (std::fabs(delta) <= step) return target;
  return current + std::copysign(step, delta);
}

// Angles in 0..360, as the engine reports Euler angles.
float Wrap360(float degrees) {
  // The remainder of a negative angle is negative, so it is lifted by one turn: -135 becomes 225.
  const float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

// Compared around the circle, so -135 and 225 count as the same angle.
bool SameAngle(float a, float b) {
  return std::fabs(DeltaAngle(a, b)) <= 1e-5f;
}

}  // namespace

// [SECTION] ActionBase

void ActionBase::Describe(Platform::ClassBuilder<ActionBase>& c) {
  c.Name("Korvane.View.Actions.ActionBase").Field("_trigger", &ActionBase::_trigger);
}

// An assigned live trigger wins over the one on the same object. With neither, the action stays
// unsubscribed and never reacts.
void ActionBase::Awake() {
  if (!_trigger.IsAlive()) _trigger = gameObject()->GetComponent<Triggers::TriggerBase>();
  if (Triggers::TriggerBase* trigger = _trigger.Get()) {
    _token = trigger->Fired.Add(this, [this] { TriggerOnFire(); });
    // Remembered apart from _trigger, which is public and may be reassigned later. Tokens are
    // numbered per event, so removing this one from another trigger's event could detach a
    // stranger's subscription.
    _subscribedTo = trigger;
  }
}

void ActionBase::OnDestroy() {
  if (Triggers::TriggerBase* trigger = _subscribedTo.Get()) trigger->Fired.Remove(_token);
}

// [SECTION] UIEnableAction

void UIEnableAction::Describe(Platform::ClassBuilder<UIEnableAction>& c) {
  c.Name("Korvane.View.Actions.UIEnableAction")
      .Base<ActionBase>()
      .Field("Target", &UIEnableAction::Target)
      .Field("EnableTarget", &UIEnableAction::EnableTarget);
}

void UIEnableAction::Awake() {
  ActionBase::Awake();
  // Only a target that was never assigned falls back to this object. One that was assigned and
  // then destroyed keeps its id, so the action does not turn on its own object instead.
  if (Target.InstanceId() == 0) Target = gameObject();
}

void UIEnableAction::TriggerOnFire() {
  Platform::GameObject* target = Target.Get();
  if (target == nullptr) return;
  // A canvas group takes precedence and is the only thing changed; the selectables below it keep
  // their own state.
  if (auto* group = target->GetComponent<Platform::CanvasGroup>()) {
    group->interactable = EnableTarget;
    return;
  }
  // Looked up on every fire, so controls added after Awake are included.
  const std::vector<Platform::Selectable*> selectables =
      target->GetComponentsInChildren<Platform::Selectable>();
  if (selectables.empty()) {
    target->SetActive(EnableTarget);
    return;
  }
  for (Platform::Selectable* selectable : selectables) selectable->SetInteractable(EnableTarget);
}

// [SECTION] AimAtEnemy

void AimAtEnemy::Describe(Platform::ClassBuilder<AimAtEnemy>& c) {
  c.Name("Korvane.View.Actions.AimAtEnemy").Base<ActionBase>().Field("AimSpeed", &AimAtEnemy::AimSpeed);
}

// Compares enemies by the angle off the local pawn's facing, not by distance, using the client's
// session 0. The output is written only when an enemy is found, so on false the caller's value is
// untouched.
bool AimAtEnemy::FindNearestEnemy(glm::vec3& position) {
  const PlayerId localId = OnboardingBattle::LocalPlayerId();
  Platform::EntityManager* client = OnboardingBattle::ClientEntityManager();
  if (localId.IsNull() || client == nullptr) return false;
  const Platform::Entity player = EntitiesWorld::GetPlayerFromId(localId);
  if (player.IsNull()) return false;
  const Platform::Entity mob = EntitiesWorld::GetMobFromPlayer(player);
  const MobData* local = mob.IsNull() ? nullptr : client->GetComponentPtr<MobData>(mob);
  if (local == nullptr) return false;
  const glm::vec3 forward = local->Forward();
  bool found = false;
  float best = 0.0f;
  for (const Platform::Entity other : EntitiesWorld::EnumerateMobs(0)) {
    const MobData* data = client->GetComponentPtr<MobData>(other);
    // The team test also drops the local pawn itself, which the enumeration may return.
    if (data == nullptr || data->TeamId == local->TeamId) continue;
    const glm::vec3 d = data->Position - local->Position;
    const glm::vec3 flat(d.x, 0.0f, d.z);
    // Dividing the dot product by both lengths gives the cosine: offset (10, 0, 10) against
    // forward (0, 0, 1) is 10 / 14.14, or 45 degrees. The clamp below matters because rounding can
    // push the ratio past 1, where acos returns NaN and every later comparison fails.
    const float lengths = glm::length(flat) * glm::length(forward);
    // A pawn straight above or below has no horizontal direction: it counts as straight ahead.
    const float angle =
        lengths > 0.0f ? glm::degrees(std::acos(std::clamp(glm::dot(flat, forward) / lengths, -1.0f, 1.0f)))
                       : 0.0f;
    // The strict comparison keeps the first of several enemies at the same angle.
    if (!found || angle < best) {
      found = true;
      best = angle;
      position = data->Position;
    }
  }
  return found;
}

void AimAtEnemy::TriggerOnFire() {
  // Written as a negated comparison so that NaN is refused too.
  if (!(AimSpeed > 0.0f)) {
    // It would never reach its target and would keep the player's input off for the rest of the battle.
    Platform::LogOutput::Log(Platform::LogType::Error,
                             fmt::format("[AimAtEnemy] AimSpeed {} must be above 0; no turn", AimSpeed),
                             this);
    return;
  }
  glm::vec3 enemy;
  // Every early return comes before the turn counter is raised, so a fire that starts no turn
  // leaves input sending alone.
  if (!FindNearestEnemy(enemy)) return;
  const PlayerId localId = OnboardingBattle::LocalPlayerId();
  Battle::GameModeData client;
  if (!EntitiesWorld::TryGetGameSession(0, client)) return;
  Turn turn;
  // The host knows the same player slot under its own session id, which the client's record names.
  turn.HostId = PlayerId(client.ServerSessionId(), localId.Player());
  // A copy of the position at the moment of firing: the turn does not follow an enemy that moves
  // on.
  turn.Enemy = enemy;
  turn.StartFrame = Platform::Clock::Default().FrameCount();
  // The longest way round is 180 degrees.
  turn.Deadline = Platform::Clock::Default().Time() + 180.0 / static_cast<double>(AimSpeed);
  // The counter is shared by all instances, so only the first running turn switches input off.
  if (_runningTurns++ == 0) OnboardingBattle::SetInputSendEnabled(false);
  _turns.push_back(turn);
}

// Advances every turn by one step per frame. The index moves on only when the turn stays, because
// erasing shifts the next turn into the same place.
void AimAtEnemy::Update() {
  for (std::size_t i = 0; i < _turns.size();) {
    bool running = true;
    try {
      running = Step(_turns[i]);
    } catch (...) {
      // A throwing step ends its turn. Left in the list it could throw again each frame while
      // input stayed off.
      Platform::LogOutput::LogException(std::current_exception(), this);
      running = false;
    }
    if (running) {
      ++i;
      continue;
    }
    _turns.erase(_turns.begin() + static_cast<std::ptrdiff_t>(i));
    End();
  }
}

void AimAtEnemy::OnDestroy() {
  // The counter outlives this instance, so each unfinished turn must be counted off here;
  // otherwise input would stay off after the object is gone.
  for (std::size_t i = 0; i < _turns.size(); ++i) End();
  _turns.clear();
  ActionBase::OnDestroy();
}

void AimAtEnemy::End() {
  // Input comes back when the last turn of any instance ends, not when this instance has finished.
  if (_runningTurns > 0 && --_runningTurns == 0) OnboardingBattle::SetInputSendEnabled(true);
}

// Turns the host's pawn and copies the result to the client's pawn, so both show the same angles.
bool AimAtEnemy::Step(Turn& turn) {
  const Platform::Clock& clock = Platform::Clock::Default();
  if (clock.FrameCount() <= turn.StartFrame) return true;  // the turn starts on the next frame
  Platform::EntityManager* server = OnboardingBattle::ServerEntityManager();
  const Platform::Entity serverPawn =
      server != nullptr ? EntitiesWorld::GetMobFromId(turn.HostId) : Platform::Entity();
  MobData* serverData = serverPawn.IsNull() ? nullptr : server->GetComponentPtr<MobData>(serverPawn);
  // A vanished host pawn or a passed deadline ends the turn where it stands. At 90 degrees per
  // second the deadline is 2 seconds after the fire.
  if (serverData == nullptr || clock.Time() > turn.Deadline) {
    Platform::LogOutput::Log(Platform::LogType::Log, "Aim end", this);
    return false;
  }
  const glm::vec3 eye = serverData->Position + glm::vec3(0.0f, EyeHeight, 0.0f);
  const glm::vec3 aim = turn.Enemy + glm::vec3(0.0f, AimHeight, 0.0f);
  const glm::vec3 d = aim - eye;
  // Yaw is measured from +z toward +x: an offset of (-10, -10) in x and z gives -135, wrapped to
  // 225.
  const float targetYaw = Wrap360(glm::degrees(std::atan2(d.x, d.z)));
  // The sign is flipped so that looking down is positive. With both pawns on level ground 10
  // apart, the aim point is 0.15 below the eye and the pitch is about 0.86; a target above wraps
  // to just under 360.
  const float targetPitch = Wrap360(-glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z))));
  const float step = AimSpeed * clock.DeltaTime();
  const float body = MoveTowardsAngle(serverData->BodyAngle, targetYaw, step);
  const float head = MoveTowardsAngle(serverData->HeadAngle, targetPitch, step);
  Platform::LogOutput::Log(Platform::LogType::Log, fmt::format("Rotating to {}, current {}", targetYaw, body),
                           this);
  serverData->BodyAngle = body;
  serverData->HeadAngle = head;
  // Without a client pawn only the copy is skipped; the host's turn goes on.
  if (Platform::EntityManager* client = OnboardingBattle::ClientEntityManager()) {
    const Platform::Entity clientPawn = EntitiesWorld::GetMobFromId(PlayerId::GetClientId(turn.HostId));
    if (MobData* clientData = clientPawn.IsNull() ? nullptr : client->GetComponentPtr<MobData>(clientPawn)) {
      clientData->BodyAngle = body;
      clientData->HeadAngle = head;
    }
  }
  // Both angles must have arrived; yaw often lands some frames before or after pitch.
  if (SameAngle(body, targetYaw) && SameAngle(head, targetPitch)) {
    Platform::LogOutput::Log(Platform::LogType::Log, "Aim end", this);
    return false;
  }
  return true;
}

// [SECTION] ShootHeroAction

void ShootHeroAction::Describe(Platform::ClassBuilder<ShootHeroAction>& c) {
  c.Name("Korvane.View.Actions.ShootHeroAction").Base<ActionBase>().Field("Damage", &ShootHeroAction::Damage);
}

// Creates the hit directly as one event entity on the host and one on the client, with no shot
// fired. All lookups come first, so a missing pawn or session leaves neither side with an event.
void ShootHeroAction::TriggerOnFire() {
  Battle::GameModeData client;
  Battle::GameModeData host;
  if (!EntitiesWorld::TryGetGameSession(0, client)) return;
  const std::uint16_t hostSession = client.ServerSessionId();
  // Only a host in this process has a record here; nothing is sent to a remote one.
  if (hostSession == 0 || !EntitiesWorld::TryGetGameSession(hostSession, host)) return;
  Platform::EntityManager* server = EntitiesWorld::GetEntityManager(hostSession);
  Platform::EntityManager* clientManager = OnboardingBattle::ClientEntityManager();
  const PlayerId localId = OnboardingBattle::LocalPlayerId();
  if (server == nullptr || clientManager == nullptr || localId.IsNull()) return;
  const PlayerId hostId(hostSession, localId.Player());
  const Platform::Entity serverPawn = EntitiesWorld::GetMobFromId(hostId);
  const Platform::Entity clientPawn = EntitiesWorld::GetMobFromId(localId);
  const MobData* pawn = serverPawn.IsNull() ? nullptr : server->GetComponentPtr<MobData>(serverPawn);
  if (pawn == nullptr || clientPawn.IsNull()) return;

  // Picks the other of slots 0 and 1: local slot 0 gives 1, slot 1 gives 0, and the clamp turns
  // any higher slot into 0.
  const PlayerId shooter(host.SessionId(), std::clamp(1 - static_cast<int>(hostId.Player()), 0, 1));
  Battle::Entities::HitComponent hit;
  hit.Damage = Damage;
  hit.BodyParts = static_cast<Battle::Shooting::BodyParts>(0);
  hit.Bullet = static_cast<Battle::Shooting::EBullet>(0);
  hit.Point = pawn->Position + glm::vec3(0.0f, 1.6f, 0.0f);
  // Opposite to the pawn's facing, so the hit comes from straight ahead.
  hit.Dir = -pawn->Forward();
  // The item is the one held by the pawn being hit; no enemy pawn is looked up, so none has to
  // exist.
  hit.Item = pawn->ItemInHand;
  hit.HeadDamageMult = 0.0f;
  hit.Source = shooter;
  hit.TargetEntity = serverPawn;
  const Platform::Entity serverHit = server->CreateEntity(
      server->CreateArchetype<Battle::Entities::HitComponent, Battle::Entities::EventTag>());
  server->SetComponentData(serverHit, hit);

  // The client's event reuses the same hit. Only the shooter id and the target change, because an
  // entity handle is meaningful only in its own entity manager.
  hit.Source = PlayerId::GetClientId(shooter);
  hit.TargetEntity = clientPawn;
  const Platform::Entity clientHit = clientManager->CreateEntity(
      clientManager->CreateArchetype<Battle::Entities::HitComponent, Battle::Entities::EventTag>());
  clientManager->SetComponentData(clientHit, hit);
}

// [SECTION] ShowWindowOnboardingButton

void ShowWindowOnboardingButton::Describe(Platform::ClassBuilder<ShowWindowOnboardingButton>& c) {
  c.Name("Korvane.View.Actions.ShowWindowOnboardingButton")
      .Field("TriggerToActivate", &ShowWindowOnboardingButton::TriggerToActivate);
  c.Method("OnClick", &ShowWindowOnboardingButton::OnClick, {std::string(Platform::CallableMarker)});
}

void ShowWindowOnboardingButton::OnClick() {
  // ManualFire skips the trigger's rules and its delay. An unset or destroyed trigger makes the
  // click do nothing.
  if (Triggers::TriggerBase* trigger = TriggerToActivate.Get()) trigger->ManualFire();
}

}  // namespace Korvane::View::Actions
