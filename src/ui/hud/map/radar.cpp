// The HUD's radar; see radar.h. Main thread only.
// Included last (see radar.h): its namespace shadows Korvane::Battle for the headers after it.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "platform/game_object.h"
#include "ui/hud/hud/hud_lookup.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/player_controller.h"
//
#include "ui/hud/map/radar.h"

namespace Korvane::View::UI::Battle {
namespace {

using ::Korvane::Battle::EntitiesWorld;
using ::Korvane::Battle::Entities::MobData;

// Unsigned degrees between two horizontal directions; 0 when either has no length.
float AngleBetween(glm::vec3 a, glm::vec3 b) {
  const float la = glm::length(a), lb = glm::length(b);
  // The negated comparisons also catch NaN lengths, and the finite test catches a product that
  // overflows, so the division below has a usable divisor.
  if (!(la > 0.0f) || !(lb > 0.0f) || !std::isfinite(la * lb)) return 0.0f;
  // Rounding can push the quotient of two parallel vectors just past 1, where acos returns NaN;
  // the clamp keeps it in range.
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

}  // namespace

float Radar::Score(float angle, float minAngle, float maxAngle) {
  // NaN bounds compare as unequal, so they pass this test and end as 0 at the finite check below.
  if (!(maxAngle != minAngle)) return angle <= minAngle ? 1.0f : 0.0f;  // an empty range is a step
  // With MinAngle 5 and MaxAngle 15, an angle of 12 gives (12 - 15) / (5 - 15) = 0.3.
  const float t = (angle - maxAngle) / (minAngle - maxAngle);
  return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

float Radar::FindNearestEnemy() const {
  if (_settings == nullptr) return 0.0f;
  const PlayerUI* ui = MainPlayerUI(*this);
  const Spectator::PlayerController* controller = ui != nullptr ? ui->Controller() : nullptr;
  const Platform::Entity player = controller != nullptr ? controller->PlayerEntity() : Platform::Entity{};
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  // The pawn is looked up afresh on each scan, so a respawn or a change of pawn needs no notice to
  // the radar.
  if (player.IsNull() || manager == nullptr) return 0.0f;
  const Platform::Entity pawn = EntitiesWorld::GetMobFromPlayer(player);
  if (pawn.IsNull() || !manager->HasComponent<MobData>(pawn)) return 0.0f;
  const MobData mine = manager->GetComponentData<MobData>(pawn);
  const glm::vec3 forward = mine.Forward();
  float best = 0.0f;
  for (Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) {
    const auto* other = manager->GetComponentPtr<MobData>(mob);
    // The team test also skips the player's own pawn, which would otherwise sit at zero distance
    // and score as angle 0.
    if (other == nullptr || other->TeamId == mine.TeamId) continue;
    // Height is dropped: an enemy straight above or below leaves a zero vector, which AngleBetween
    // reports as 0 degrees.
    const glm::vec3 to(other->Position.x - mine.Position.x, 0.0f, other->Position.z - mine.Position.z);
    best = std::max(best, Score(AngleBetween(to, forward), _settings->MinAngle, _settings->MaxAngle));
  }
  return best;
}

void Radar::Awake() {
  APropertyBindableBehaviour::Awake();
  IBattleUIContext& context = BattleUI::Context();
  const GDI::GDInfo* info = context.Info();
  const auto game = context.LocalGame();
  // A match id without design data gives null here and leaves the radar on.
  if (const GDI::Matches::MatchInfo* match = FindMatchInfo(game.MatchId());
      match != nullptr && !match->IsRadarEnabled()) {
    // The flag outlives the deactivation: if something activates the object again, OnEnable reads
    // it and starts no routine.
    _disabledByMatch = true;
    gameObject()->SetActive(false);
    return;
  }
  const auto* battle = info != nullptr ? info->BattleInfo() : nullptr;
  // The tier is clamped, so a tier of 9 reads the settings of tier 6. Without battle data the
  // pointer stays null and OnEnable does nothing.
  _settings =
      battle != nullptr ? battle->GetRadarSettings(std::clamp<int>(game.Tier(), 0, MaxTier)) : nullptr;
}

void Radar::OnEnable() {
  APropertyBindableBehaviour::OnEnable();
  // Ending any earlier routine first keeps two of them from writing the gauge at once.
  Stop();
  if (_disabledByMatch || _settings == nullptr) return;
  _cancel = std::make_unique<Platform::CancellationTokenSource>();
  _routine = UpdateRoutine(_cancel->Token());
}

void Radar::Stop() {
  // Cancel has to come before the source is dropped, since the waiting routine learns of its end
  // through the token. A second call finds null and does nothing, so disable followed by destroy
  // is fine.
  if (_cancel != nullptr) _cancel->Cancel();
  _cancel.reset();
  _routine = {};
}

void Radar::OnDisable() {
  Stop();
  APropertyBindableBehaviour::OnDisable();
}

void Radar::OnDestroy() {
  Stop();
  APropertyBindableBehaviour::OnDestroy();
}

Platform::Task<void> Radar::UpdateRoutine(Platform::CancellationToken token) {
  // An interval of 0 or less (or not a number) would repeat within one frame for ever: one frame at least.
  const float interval = _settings->RadarRefreshTime;
  const bool waitsFrames = !(std::isfinite(interval) && interval > 0.0f);
  for (;;) {
    if (waitsFrames) {
      co_await Platform::NextFrame();
      // NextFrame takes no token, so cancellation is checked by hand before any member is touched.
      token.ThrowIfCancellationRequested();
    } else {
      co_await Platform::Delay(interval, Platform::EDelayType::GameTime, token);
    }
    // Too early, the loop goes back to its wait and leaves fill and colour as they were.
    if (BattleUI::Context().LocalGame().PlayTimeSynced() < static_cast<float>(_settings->StartMatchTime))
      continue;
    _fillAmount = FindNearestEnemy();
    // The colour follows from the new fill, and both must be set before RebindAll has the bound
    // controls read them.
    _fillColor = GradientColor.Evaluate(_fillAmount);
    RebindAll();
  }
}

void Radar::Describe(Platform::ClassBuilder<Radar>& c) {
  const std::initializer_list<std::string> b = {"Bindable"};
  c.Name("Korvane.View.UI.Battle.Radar")
      .Base<APropertyBindableBehaviour>()
      .Field("GradientColor", &Radar::GradientColor)
      .Property("RadarFillAmount", &Radar::RadarFillAmount, b)
      .Property("RadarFillColor", &Radar::RadarFillColor, b);
}

}  // namespace Korvane::View::UI::Battle
