// The player's own profile screens: the profile window with its tabs, icon picker and rename, the older
// statistics window with the public id, the ranks window, and the easter-eggs and medals windows (laid
// out in the scene only). The battle statistics are read the same way on the first three. Windows of the
// lobby window manager; main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/task.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class Sprite;
}

namespace Korvane::View::UI {

class Lobby;
class PlayerIconViewModel;

// The statistics members of the profile, ranks and statistics windows; each reads a fresh copy of the
// stats from the profile cache.
class ProfileStatsWindow : public Lumora::UI::UIWindow {
 public:
  Lobby* LobbyManager();

  float KillPerDie() const;
  std::int32_t BestWinSerie() const;
  std::string WinPercent() const;
  std::string HeadshotPercentPerBattle() const;
  std::int32_t KillsPerBattle() const;
  std::int32_t BestKillSerie() const;
  std::string AverageAccuracy() const;
  std::int32_t MaxScorePerBattle() const;
  std::string RankName() const;
  bool HaveRank() const;
  Platform::Sprite* RankIcon() const;

  // "{0:00}%" of part / whole × 100 in single precision; 0 when whole is 0.
  static std::string Percent(std::uint64_t part, std::uint64_t whole);

  static void Describe(Platform::ClassBuilder<ProfileStatsWindow>& c);
};

class ProfileWindow_v2 final : public ProfileStatsWindow {
 public:
  std::int32_t Tab() const { return _tab; }
  Platform::Sprite* PlayerIcon() const;
  std::string PlayerName() const;
  Lumora::Binding::Collection PlayerIcons();
  std::int32_t RenameNicknamePrice() const;
  PlayerIconViewModel* SelectedPlayerIcon() const;

  void Open(std::uint8_t tab);
  void ActivateTab(std::int32_t tab);
  void ProfileIconClick(PlayerIconViewModel& icon);
  void EquipButtonClick();
  void RenameNicknameClick();
  void SetEnableCharacters(bool value);

  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;

  static void Describe(Platform::ClassBuilder<ProfileWindow_v2>& c);

 private:
  Platform::Task<void> EquipAsync(std::uint16_t iconIndex);
  void SetupPlayerIconsViewModel(Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item);

  std::int32_t _tab = 0;
  Platform::ObjectRef<PlayerIconViewModel> _selectedPlayerIcon;
};

class StatisticsWindow final : public ProfileStatsWindow {
 public:
  std::string UserPublicId() const;
  void PublicIdCopyToBuffer();
  void Open();
  static void Describe(Platform::ClassBuilder<StatisticsWindow>& c);
};

class RanksWindow final : public ProfileStatsWindow {
 public:
  void Open();
  static void Describe(Platform::ClassBuilder<RanksWindow>& c);
};

class EasterEggsWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  Lobby* LobbyManager();
  static void Describe(Platform::ClassBuilder<EasterEggsWindow>& c);
};

class MedalsWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  Lobby* LobbyManager();
  static void Describe(Platform::ClassBuilder<MedalsWindow>& c);
};

}  // namespace Korvane::View::UI
