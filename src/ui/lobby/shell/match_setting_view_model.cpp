// The match card; see match_setting_view_model.h.
#include "ui/lobby/shell/match_setting_view_model.h"

#include <cmath>
#include <exception>

#include "boot/gameroot/client_game.h"
#include "core/common_game.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/battle_info.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/small_settings.h"
#include "messaging/network/network_manager.h"
#include "platform/type_catalogue.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/window_header_view_model.h"

namespace Korvane::View::UI {

using Debug = Lumora::Utils::Logger::Debug;
using Condition = MatchSettingViewModel::EMatchCardCondition;

namespace {

std::string Localize(const std::string& key) {
  const auto& localize = Common::Engine::Game::LocalizerFunc;
  return localize ? localize(key) : key;
}

const GDI::FeatureTogglesGdInfoSection* Toggles() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr ? info->FeatureToggles() : nullptr;
}
bool CardConditionsOn() {
  const GDI::FeatureTogglesGdInfoSection* toggles = Toggles();
  return toggles != nullptr && toggles->Match_CardConditions;
}

const GDI::MapInfo* MapOf(GDI::EntityType mapId) {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr && info->Maps() != nullptr ? info->Maps()->Get<GDI::MapInfo>(mapId) : nullptr;
}

}  // namespace

void MatchSettingViewModel::Setup(GDI::EntityType matchId,
                                  const GameSpecific::GDI::Matches::BattleMatchSetting& setting,
                                  std::int64_t downloadSize, float onlineWeight) {
  _matchId = matchId;
  _matchSetting = setting;
  _downloadSize = downloadSize;
  _fakeOnlineWeight = onlineWeight;
  MakeBindReadyAndRebindAll();
}

const GDI::Matches::MatchInfo* MatchSettingViewModel::Match() const {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  if (info == nullptr || info->Matches() == nullptr) return nullptr;
  return info->Matches()->Get<GDI::Matches::MatchInfo>(_matchId);
}

std::int32_t MatchSettingViewModel::PlayerLevel() const {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Stats().Level() : 0;
}

MatchSettingNotificationKey MatchSettingViewModel::BattleVariantNotificationKey() const {
  try {
    return MatchSettingNotificationKey(_matchSetting);
  } catch (const std::exception&) {
    // A card not set up yet, or a variant the design data no longer has.
    MatchSettingNotificationKey key;
    key.MapId = _matchSetting.MapId().RawUid();
    key.GameMode = _matchSetting.Mode();
    return key;
  }
}

std::int32_t MatchSettingViewModel::LockedLevel() const {
  const GDI::Matches::MatchInfo* match = Match();
  return match != nullptr ? match->LevelLock() : 0;
}

bool MatchSettingViewModel::IsLock() const {
  return PlayerLevel() < LockedLevel();
}

MatchSettingViewModel::AvailableState MatchSettingViewModel::Available() const {
  if (_downloadSize < 0 || IsLock()) return AvailableState::Lock;
  return _downloadSize == 0 ? AvailableState::Available : AvailableState::NeedLoad;
}

bool MatchSettingViewModel::HaveLeaderbord() const {
  const GDI::Matches::MatchInfo* match = Match();
  return match != nullptr && match->HaveLeaderboard();
}

std::string MatchSettingViewModel::BattleComplexity() const {
  return Localize(GDI::EGameModeExtensions::GetNameLocalizationKey(_matchSetting.Mode()));
}

std::int32_t MatchSettingViewModel::DifficultyState() const {
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(_matchSetting.Mode()) - 10);
}

std::string MatchSettingViewModel::GameModeDescL10NKey() const {
  return GDI::EGameModeExtensions::GetDescriptionLocalizationKey(_matchSetting.Mode());
}

bool MatchSettingViewModel::IsShowOnlineCounter() const {
  const Network::NetworkManager* network = Korvane::Game::Network();
  return network != nullptr && network->IsOnline;
}

std::string MatchSettingViewModel::OnlineCount() const {
  const Network::NetworkManager* network = Korvane::Game::Network();
  if (network == nullptr || !network->IsOnline) return "-";
  const float share = std::nearbyint(_fakeOnlineWeight * static_cast<float>(network->OnlineCount));
  return WindowHeaderViewModel::FormatOnlineCount(std::isfinite(share) ? static_cast<std::int32_t>(share)
                                                                       : 0);
}

bool MatchSettingViewModel::ShowConditions() const {
  if (_downloadSize == 0) return true;
  if (PlayerLevel() < LockedLevel()) return true;
  return CardConditionsOn();
}

bool MatchSettingViewModel::ShowConditionRewards() const {
  return CardConditionsOn() || IsLock();
}

bool MatchSettingViewModel::ShowIntensity() const {
  const GDI::FeatureTogglesGdInfoSection* toggles = Toggles();
  return toggles != nullptr && toggles->Match_Intensities;
}

std::string MatchSettingViewModel::IntensityKey() const {
  using EIntensity = GDI::Matches::MatchInfo::EIntensity;
  const GDI::Matches::MatchInfo* match = Match();
  switch (match != nullptr ? match->Intencity() : EIntensity::Skirmish) {
    case EIntensity::SkilledSniper:
      return "SkilledSniper";
    case EIntensity::KillerShot:
      return "KillerShot";
    case EIntensity::Skirmish:
      break;
  }
  return "Skirmish";
}

std::string MatchSettingViewModel::ResetTimeText(Lumora::TimeSpan left, const std::string& daysWord) {
  if (left.Ticks <= 0) return "0 00:00:00";
  if (left.Ticks > Lumora::TimeSpan::TicksPerDay) return std::to_string(left.Days()) + " " + daysWord;
  return Lumora::StringFormat("{0:00}:{1:00}:{2:00}", left.Hours(), left.Minutes(), left.Seconds());
}

std::string MatchSettingViewModel::NextResetTime() const {
  const GDI::Matches::MatchInfo* match = Match();
  return ResetTimeText(match != nullptr ? match->RefreshTimeLeft() : Lumora::TimeSpan(0), Localize("Days"));
}

std::int32_t MatchSettingViewModel::RecommendedZoom() const {
  const GDI::Matches::MatchInfo* match = Match();
  return match != nullptr ? match->RecommendedZoomValue() : 0;
}

std::int32_t MatchSettingViewModel::RecommendedRange() const {
  const GDI::Matches::MatchInfo* match = Match();
  return match != nullptr ? match->RecommendedRangeValue() : 0;
}

std::int32_t MatchSettingViewModel::ColorState(float value, float recommended, std::int32_t yellowPercent,
                                               std::int32_t redPercent) {
  if (recommended == 0.0f || !std::isfinite(recommended) || !std::isfinite(value)) return 0;
  const float p = std::nearbyint((1.0f - value / recommended) * 100.0f);
  if (!std::isfinite(p)) return 0;
  if (p >= static_cast<float>(redPercent)) return 2;
  if (p >= static_cast<float>(yellowPercent)) return 1;
  return 0;
}

std::int32_t MatchSettingViewModel::MapIndex() const {
  return _matchSetting.MapId().Element() % 3;
}

std::vector<Condition> MatchSettingViewModel::Conditions() const {
  std::vector<Condition> conditions = {Condition::Mode};
  switch (static_cast<std::uint16_t>(_matchSetting.LinesTeamR())) {
    case 15:
    case 3840:
      conditions.push_back(Condition::NearShootLine);
      break;
    case 240:
    case 61440:
      conditions.push_back(Condition::FarShootLine);
      break;
    case 255:
    case 65280:
      conditions.push_back(Condition::TwoShootingLines);
      break;
    default:
      conditions.push_back(Condition::CustomShootLine);
      break;
  }
  conditions.push_back(Condition::Players);
  if (_matchSetting.Mode() == GDI::EGameMode::DeathMatchLastStand)
    conditions.push_back(Condition::LastStandLives);
  const GDI::Matches::MatchInfo* match = Match();
  if (match == nullptr) return conditions;
  try {
    if (_matchSetting.GetMatchSetting().Wind.Min() >= 1) conditions.push_back(Condition::Wind);
  } catch (const std::exception& error) {
    Debug::LogError(std::string("[MatchSettingViewModel] - no variant: ") + error.what());
  }
  if (CardConditionsOn()) {
    const GDI::MatchMutipliersInfo* multipliers =
        match->GetMultipliers(static_cast<std::uint8_t>(PlayerLevel()));
    if (multipliers != nullptr && multipliers->ScoreMultiplier > 0)
      conditions.push_back(Condition::ScoreMultiplier);
  }
  return conditions;
}

std::string MatchSettingViewModel::PlayerCountName(GDI::EPlayerCount players) {
  const auto value = static_cast<std::int32_t>(players);
  if (value == 0) return "2";
  if (value < 21) return std::to_string(value);
  // Two sides: 2x-numbers from 21, 1xN from 52, 2xN from 62 (by twos).
  if (value < 52) return std::to_string(value - 20) + "x" + std::to_string(value - 20);
  static constexpr int OneSided[] = {2, 3, 4, 5, 8, 10, 12, 15};
  if (value < 62) return value - 52 < 8 ? "1x" + std::to_string(OneSided[value - 52]) : std::to_string(value);
  return "2x" + std::to_string(value - 62 + 4);
}

std::string MatchSettingViewModel::ConditionDescription(Condition condition) const {
  const GDI::MapInfo* map = MapOf(_matchSetting.MapId());
  const Lumora::Utils::RangeInt nearLine =
      map == nullptr ? Lumora::Utils::RangeInt()
                     : static_cast<Lumora::Utils::RangeInt>(map->NearLine_MinMaxDistances);
  const Lumora::Utils::RangeInt farLine =
      map == nullptr ? Lumora::Utils::RangeInt()
                     : static_cast<Lumora::Utils::RangeInt>(map->FarLine_MinMaxDistances);
  const auto line = [](const std::string& key, std::int32_t min, std::int32_t max) {
    return Lumora::StringFormat("{0} {1}-{2}m", Localize(key), min, max);
  };
  switch (condition) {
    case Condition::Mode:
      return BattleComplexity();
    case Condition::Players:
      return PlayerCountName(_matchSetting.Players());
    case Condition::NearShootLine:
      return line(NearShootingLine, nearLine.Min(), nearLine.Max());
    case Condition::FarShootLine:
      return line(FarShootingLine, farLine.Min(), farLine.Max());
    case Condition::TwoShootingLines:
      return line(TwoShootingLine, nearLine.Min(), farLine.Max());
    case Condition::Wind:
      return Localize(Wind);
    case Condition::Duration: {
      const std::int32_t seconds = _matchSetting.Duration();
      return Lumora::StringFormat("{0:00}:{1:00} {2}", seconds / 60, seconds % 60, Localize(Duration));
    }
    case Condition::CustomShootLine:
      return Localize(CustomShootingLine);
    case Condition::ScoreMultiplier: {
      const GDI::Matches::MatchInfo* match = Match();
      const GDI::MatchMutipliersInfo* multipliers =
          match != nullptr ? match->GetMultipliers(static_cast<std::uint8_t>(PlayerLevel())) : nullptr;
      return Lumora::StringFormat("{0}: x{1:0.0}", Localize(ScoreMultiplier),
                                  multipliers != nullptr ? multipliers->ScoreMultiplier : 0.0f);
    }
    case Condition::LastStandLives: {
      const GDI::Matches::MatchInfo* match = Match();
      const auto* ext =
          match != nullptr ? dynamic_cast<const GDI::Matches::MatchInfoExtLastStand*>(match->Ext()) : nullptr;
      return std::to_string(ext != nullptr ? ext->LifesCount : 0);
    }
  }
  return {};
}

void MatchSettingViewModel::Update() {
  RebindProperty("ShowConditions");
}

void MatchSettingViewModel::Describe(Platform::ClassBuilder<MatchSettingViewModel>& c) {
  using V = MatchSettingViewModel;
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.MatchSettingViewModel")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("FarShootingLine", &V::FarShootingLine)
      .Field("NearShootingLine", &V::NearShootingLine)
      .Field("CustomShootingLine", &V::CustomShootingLine)
      .Field("TwoShootingLine", &V::TwoShootingLine)
      .Field("Wind", &V::Wind)
      .Field("Duration", &V::Duration)
      .Field("ScoreMultiplier", &V::ScoreMultiplier)
      .Property("BattleVariantNotificationKey", &V::BattleVariantNotificationKey, bindable)
      .Property("Available", &V::Available, bindable)
      .Property("LockedLevel", &V::LockedLevel, bindable)
      .Property("IsLock", &V::IsLock, bindable)
      .Property("HaveLeaderbord", &V::HaveLeaderbord, bindable)
      .Property("StarsCount", &V::StarsCount, bindable)
      .Property("BattleComplexity", &V::BattleComplexity, bindable)
      .Property("DifficultyState", &V::DifficultyState, bindable)
      .Property("GameModeDescL10NKey", &V::GameModeDescL10NKey, bindable)
      .Property("OnlineCount", &V::OnlineCount, bindable)
      .Property("IsShowOnlineCounter", &V::IsShowOnlineCounter, bindable)
      .Property("ShowConditions", &V::ShowConditions, bindable)
      .Property("ShowConditionRewards", &V::ShowConditionRewards, bindable)
      .Property("ShowIntensity", &V::ShowIntensity, bindable)
      .Property("IntensityKey", &V::IntensityKey, bindable)
      .Property("NextResetTime", &V::NextResetTime, bindable)
      .Property("ContentSize", &V::ContentSize, bindable)
      .Property("RecommendedZoom", &V::RecommendedZoom, bindable)
      .Property("RecommendedRange", &V::RecommendedRange, bindable);
}

}  // namespace Korvane::View::UI
