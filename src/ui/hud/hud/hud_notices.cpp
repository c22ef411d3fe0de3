// The HUD's side services: automatic render-quality lowering, kill-streak notices and device vibration
// patterns. Run from the HUD's per-frame update and its own shots; see hud.h. Main thread only.
#include <string>

#include "battle/world/entities_world.h"
#include "core/common_game.h"
#include "core/game_settings.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "platform/clock.h"
#include "platform/haptics.h"
#include "profile/store/player_profile.h"
#include "profile/store/quests_store.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/small_displays.h"
#include "ui/hud/windows/battle_ui_context.h"

namespace Korvane::View::UI {
namespace {

using Battle::EKillStreak;
using Common::Engine::ERenderQuality;

// Carries effects of the HUD to places outside its own widgets: a lower render quality to the game
// settings, kill-streak and contract texts to notification queues, and pulses to the haptics. The
// two notice methods share a scheme: copy the player's PlayerData out of the entity store, turn
// its pending bits or deltas into messages, clear them in the copy and write the copy back, so an
// event is shown once. Vibration is split into a gate with one running task per trigger and a
// coroutine that walks the steps.
constexpr float FirstQualityCheckSeconds = 30.0f;  // after the HUD is created
constexpr float QualityCheckPeriod = 10.0f;
constexpr double MinTimeLeftForQuality = 20.0;  // seconds of match time
constexpr std::int32_t LowFps = 19;             // at or below, the quality drops a level

// Kinds the notification queue shows (the killstreak numbers; the series become 100 … 102).
constexpr std::int32_t DoubleKill = 100, TripleKill = 101, UltraKill = 102;

// Gives the last part of the localization key for a notice kind. The KillSeries number, 6, has no
// case because ShowKillStreaks replaces it with a series kind first; 102 and unlisted numbers end
// in UltraKill.
const char* ShownName(std::int32_t kind) {
  switch (kind) {
    case 0:
      return "Assist";
    case 1:
      return "FinishHim";
    case 2:
      return "Kill";
    case 3:
      return "ClearKill";
    case 4:
      return "Liquidation";
    case 5:
      return "Headshot";
    case 7:
      return "Revenge";
    case 8:
      return "Rescue";
    case DoubleKill:
      return "DoubleKill";
    case TripleKill:
      return "TripleKill";
    default:
      return "UltraKill";
  }
}

}  // namespace

// Lowers the quality by at most one level per call. The stopwatch holds the time of the next check
// and moves only when the game loop runs with enough match time left; until then a due check stays
// due and is tried again on the next call.
void Hud::ControlRenderQuality() {
  (void)FirstQualityCheckSeconds;
  Common::Engine::GameSettings* settings = Settings();
  if (settings == nullptr || settings->RQManualChanged.Get()) return;
  const float now = static_cast<float>(Platform::Clock::Default().RealtimeSinceStartup());
  if (_stopwatchControllQuality > now) return;
  const auto game = BattleUI::Context().LocalGame();
  if (game.State() != Battle::GameModes::GameMode::EState::GameLoop) return;
  if (game.MatchTimeLeft().TotalSeconds() < MinTimeLeftForQuality) return;
  // Moves before the frame rate is looked at, so a good frame rate uses up the check as well.
  // Counting from the old due time keeps the rhythm: a check due at 30 that runs at 30.4 puts the
  // next one at 40. Run at 300, the 40 would lie behind, and the next check becomes 310.
  _stopwatchControllQuality += QualityCheckPeriod;
  // A stopwatch far behind (the app slept) would drop a level on each of several frames: resync it.
  if (_stopwatchControllQuality < now) _stopwatchControllQuality = now + QualityCheckPeriod;
  const FPSDisplay* fps = _fpsDisplay.Get();
  if (fps == nullptr || fps->FPS() > LowFps) return;
  // Only Medium … Ultra step down: Custom − 1 would be a raise and Lobby − 1 names nothing.
  const auto current = static_cast<std::int32_t>(settings->RenderQuality.Get());
  if (current < static_cast<std::int32_t>(ERenderQuality::Medium) ||
      current > static_cast<std::int32_t>(ERenderQuality::Ultra))
    return;
  // Neighbouring levels differ by one: High becomes Medium and Medium becomes Low. Low lies below
  // the range tested above, so the descent ends there.
  const auto lower = static_cast<ERenderQuality>(current - 1);
  Lumora::Utils::Logger::Debug::Log(
      Lumora::Utils::Logger::Modules::Battle,
      Lumora::StringFormat("[Hud] - ControlRenderQuality: About to change Render quality to: {0}",
                           static_cast<std::int32_t>(lower)));
  settings->RenderQuality.Set(lower);
}

// Queues one text for each set streak bit, in rising order of the streak numbers, so a headshot
// (5) comes before a series (6) reached by the same kill.
void Hud::ShowKillStreaks() {
  const Platform::Entity player = PlayerEntity();
  Platform::EntityManager* store = Store();
  if (player.IsNull() || store == nullptr || !store->HasComponent<Battle::PlayerData>(player)) return;
  // A local copy: clearing its bits changes nothing in the store until SetComponentData at the
  // end.
  Battle::PlayerData data = store->GetComponentData<Battle::PlayerData>(player);
  // Refreshed before the bits are tested, so the field follows the player's record on calls
  // without a streak too.
  _lastDamageScore = data.GetLastDamageScore();
  IBattleUIContext& context = BattleUI::Context();
  const GDI::GDInfo* info = context.Info();
  const GDI::BattleInfo* points = info != nullptr ? info->BattleInfo() : nullptr;
  for (int k = 0; k <= static_cast<int>(EKillStreak::Rescue); ++k) {
    const auto streak = static_cast<EKillStreak>(k);
    if (!data.HasKillStreak(streak)) continue;
    std::int32_t shown = k;
    if (streak == EKillStreak::KillSeries)
      shown = data.CurrentKillSeries() == 2 ? DoubleKill
                                            : (data.CurrentKillSeries() == 3 ? TripleKill : UltraKill);
    // Stays 0 without battle info; the notice is still queued and then reads +0.
    std::uint32_t score = 0;
    if (points != nullptr) {
      // Assist to Liquidation add the score of the last damage to their own points, while
      // Headshot, Revenge and Rescue are flat. A series multiplies by its length: 3 kills at 10
      // points give 30.
      switch (streak) {
        case EKillStreak::Assist:
          score = points->Assist + _lastDamageScore;
          break;
        case EKillStreak::FinishHim:
          score = points->Finish + _lastDamageScore;
          break;
        case EKillStreak::Kill:
          score = points->Kill + _lastDamageScore;
          break;
        case EKillStreak::ClearKill:
          score = points->ClearKill + _lastDamageScore;
          break;
        case EKillStreak::Liquidation:
          score = points->Liquidation + _lastDamageScore;
          break;
        case EKillStreak::Headshot:
          score = points->Headshot;
          break;
        case EKillStreak::KillSeries:
          score = std::uint32_t{data.CurrentKillSeries()} * points->KillSeries;
          break;
        case EKillStreak::Revenge:
          score = points->Revange;
          break;
        case EKillStreak::Rescue:
          score = points->Rescue;
          break;
      }
    }
    std::string message =
        context.Localize(Lumora::StringFormat("PlayerUI/Hud/Killstreaks/{0}", ShownName(shown)));
    Lumora::StringFormatTo(message, " +{0} ", score);
    message += context.Localize("PlayerUI/Hud/Killstreaks/Points");
    if (IHudNotificationQueue* queue = QueueOf(_killStreaksNotify)) queue->AddInQ(shown, message);
  }
  // Runs whether or not a queue took the texts, so without a queue the bits are dropped instead of
  // piling up.
  data.ClearKillStreaks();
  store->SetComponentData(player, data);
}

// Reports contract counters that have moved. The player's counter arrays have no contract ids:
// slot n belongs to the n-th active contract of the pack, so the order of the pack's items decides
// which counter is read.
void Hud::ShowContractProgress() {
  const Platform::Entity player = PlayerEntity();
  Platform::EntityManager* store = Store();
  if (player.IsNull() || store == nullptr || !store->HasComponent<Battle::PlayerData>(player)) return;
  IBattleUIContext& context = BattleUI::Context();
  Profile::Store::PlayerProfile* profile = context.ProfileCache();
  const GDI::GDInfo* info = context.Info();
  const GDI::Quests::QuestsInfo* quests = info != nullptr ? info->Quests() : nullptr;
  if (profile == nullptr || quests == nullptr) return;
  // No match data, or a group outside the quests store: nothing to show, the deltas wait.
  const GDI::Matches::MatchInfo* match = nullptr;
  try {
    match = &context.LocalGame().Settings().Match();
  } catch (const std::exception&) {
    return;
  }
  const Profile::Store::QuestsStore::ContractsPackData* pack = nullptr;
  try {
    pack = &profile->QuestsMut().Pack(GDI::MapsGdInfoSection::GetGroup(match->MapId()));
  } catch (const std::exception&) {
    return;
  }
  Battle::PlayerData data = store->GetComponentData<Battle::PlayerData>(player);
  bool consumed = false;
  int i = 0;
  for (const auto& contract : pack->Items) {
    if (!contract.IsActive()) continue;
    // Active contracts beyond the number of slots have no counter; stopping here keeps the index
    // inside the arrays.
    if (i >= Battle::PlayerData::ConditionsCount) break;
    // Must advance before the delta is tested, or a contract without news would shift the slots of
    // those behind it. With A inactive and B and C active, B reads slot 0 and C slot 1.
    const int index = i++;
    if (data.ConditionsCountersDelta[index] == 0) continue;
    // The delta serves just as a sign of change; the text is built from the full counter. It is
    // used up here even if no contract below has anything to show.
    data.ConditionsCountersDelta[index] = 0;
    consumed = true;
    const GDI::Quests::EBattleCondition condition = contract.Condition();
    // One changed slot can give several texts: the contracts that share the condition and are not
    // on cooldown are reported, each with its own stored counter and goal. With 7 stored, 2 in the
    // slot and a goal of 10, the text ends in 9/10.
    for (const auto& other : pack->Items) {
      if (other.IsOnCooldown() || other.Condition() != condition) continue;
      const GDI::Quests::QuestsInfo::QuestCondition goal = quests->GetCondition(other.Uid());
      if (goal.Uid == 0) continue;  // a condition the design data lacks shows nothing
      const std::uint32_t v =
          std::uint32_t{other.GetCounterByCondition(condition)} + data.ConditionsCounters[index];
      const std::uint32_t n = goal.CompleteCount;
      // Past the goal nothing is shown, so the completed line appears just when the sum meets the
      // goal: of 10, 10 shows it and 11 is silent.
      if (v > n) continue;
      std::string message =
          Lumora::StringFormat("{0}: {1}/{2}", context.Localize(goal.LocalizationKey()), v, n);
      if (v == n) message.append("\n").append(context.Localize("Common/ContractViewModel/Completed"));
      if (IHudNotificationQueue* queue = QueueOf(_contractsNotify)) queue->AddInQ(0, message);
    }
  }
  if (consumed) store->SetComponentData(player, data);
}

// Starts a trigger's pattern unless that trigger's last one is still running. The slots are
// separate, so a Hit pattern can run beside a Shoot pattern but not beside another Hit.
void Hud::StartVibration(Vibration trigger) {
  Common::Engine::GameSettings* settings = Settings();
  if (settings == nullptr || !settings->DeviceVibration.Get()) return;
  Platform::Task<void>& running = _vibrations[static_cast<int>(trigger)];
  if (running.IsValid() && !running.IsCompleted()) return;
  const GDI::GDInfo* info = BattleUI::Context().Info();
  const GDI::DeviceVibrationSettings* patterns = info != nullptr ? info->DeviceVibrationSettings() : nullptr;
  if (patterns == nullptr) return;
  const auto& pattern = trigger == Vibration::Shoot ? patterns->ShootVibratePattern
                        : trigger == Vibration::Hit ? patterns->HitVibratePattern
                                                    : patterns->LowHpVibratePattern;
  // running refers to the trigger's slot in _vibrations, so this assignment is what the overlap
  // test of the next call sees.
  running = PlayDeviceVibration(pattern);
}

Platform::Task<void> Hud::PlayDeviceVibration(const std::vector<GDI::DeviceVibrationData>& pattern) {
  if (_features == nullptr || !_features->Match_Vibration) co_return;
  const std::vector<GDI::DeviceVibrationData> steps = pattern;  // the design data may be replaced meanwhile
  const Platform::CancellationToken token = _cancel.Token();
  try {
    for (const GDI::DeviceVibrationData& step : steps) {
      int minimum = 0;
      switch (step.Type) {
        // None gives no pulse but still waits its TimeMsec, which makes it a pause between pulses.
        case GDI::DeviceVibrationType::None:
          break;
        case GDI::DeviceVibrationType::Week50:
          Platform::Haptics::Pop();
          // The shortest wait before the next step: Week50 with a time of 10 waits 50 ms, with 80
          // it waits 80.
          minimum = 50;
          break;
        case GDI::DeviceVibrationType::Mid100:
          Platform::Haptics::Peek();
          minimum = 100;
          break;
        case GDI::DeviceVibrationType::Strong400:
          Platform::Haptics::Vibrate();
          minimum = 400;
          break;
        default:
          // Continues the for loop, so a step of an unknown type is skipped together with its
          // wait.
          continue;
      }
      // Mid100 with a time of -5 takes the largest of 0, -5 and 100 and waits 100 ms; None with -5
      // gives 0 and goes straight on.
      const int ms = std::max({0, step.TimeMsec, minimum});  // a negative time waits nothing
      if (ms == 0) continue;
      // The divisor is a double on purpose of the result: as integers, 50 / 1000 would be 0 and
      // the wait would vanish.
      Platform::Task<void> wait = Platform::Delay(ms / 1000.0, Platform::EDelayType::GameTime, token);
      co_await wait;
    }
  } catch (const Platform::OperationCanceledException&) {
    // the HUD went away: the pattern ends quietly
  } catch (...) {
    // Other failures end in the log and do not leave the task as an exception.
    Lumora::Utils::Logger::Debug::LogException(std::current_exception());
  }
}

}  // namespace Korvane::View::UI
