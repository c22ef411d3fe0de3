// The offline role started as a real process on a data folder that holds a saved profile of an older
// layout: one file per frozen layout, written by that layout's own store where the game of its time kept
// it (layouts 1 and 2 in the per-user file under Cache/, later ones in cache.cfg). The start converts it,
// says so in one line, plays on it (the lobby, since its player has played) and saves it in the current
// layout. A damaged old file is kept aside byte for byte with one line and a new player starts; an intact
// one whose conversion fails is left where it is for the next start; a file of an unknown version (a newer
// build's, or none) is read on.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/program_process_test.h"
#include "core/game_core.h"
#include "core/shipped_design_data_test.h"
#include "core/stored_data.h"
#include "messaging/config_serializer.h"
#include "profile/migrations/v1/profile_layout.h"
#include "profile/migrations/v2/profile_layout.h"
#include "profile/migrations/v20270/profile_layout.h"
#include "profile/migrations/v21110/profile_layout.h"
#include "profile/migrations/v3/profile_layout.h"
#include "profile/migrations/v4/profile_layout.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_storage_disk.h"

namespace {

using Korvane::App::Testing::LineTimeout;
using Korvane::App::Testing::ProgramProcess;
using Korvane::App::Testing::StartTimeout;
using Lumora::AsyncApi::ConfigSerializer;
namespace fs = std::filesystem;
namespace Update = Korvane::Lobby::Core::Profile::Update;
using CurrentStore = Korvane::Profile::Store::ProfileStorageDisk<ConfigSerializer>;

// A device profile id above the smallest one the program keeps: high word 1, low word 705,032,704.
constexpr std::uint64_t DeviceUid = 5'000'000'000ull;
constexpr std::uint32_t PlayedWins = 3;
constexpr const char* LobbyLine = "[GameLoader] - BootClient: Load Lobby";
constexpr const char* OnboardingLine = "[GameLoader] - BootClient: Load On-boarding";

struct LayoutFile {
  std::int32_t Layout;
  bool PerUserFile;                // layouts 1 and 2 kept one file per user under Cache/
  std::vector<std::uint8_t> Text;  // the layout's stored config text
};

template <class TProfile, class TStore>
std::vector<std::uint8_t> LayoutText(std::int32_t layout) {
  TProfile p = TProfile::CreateEmpty();
  p.InfoMut().Uid = DeviceUid;
  p.InfoMut().Name = "Layout" + std::to_string(layout);
  p.StatsMut().Wins = PlayedWins;
  return TStore::SaveToText(p);
}

std::vector<LayoutFile> EveryLayout() {
  return {
      {1, true, LayoutText<Update::V1::PlayerProfile, Update::V1::ProfileStorageDisk<ConfigSerializer>>(1)},
      {2, true, LayoutText<Update::V2::PlayerProfile, Update::V2::ProfileStorageDisk<ConfigSerializer>>(2)},
      {3, false, LayoutText<Update::V3::PlayerProfile, Update::V3::ProfileStorageDisk<ConfigSerializer>>(3)},
      {4, false, LayoutText<Update::V4::PlayerProfile, Update::V4::ProfileStorageDisk<ConfigSerializer>>(4)},
      {20270, false,
       LayoutText<Update::V20270::PlayerProfile, Update::V20270::ProfileStorageDisk<ConfigSerializer>>(
           20270)},
      {21110, false,
       LayoutText<Update::V21110::PlayerProfile, Update::V21110::ProfileStorageDisk<ConfigSerializer>>(
           21110)},
  };
}

class OldProfileStartTest : public ::testing::TestWithParam<std::int32_t> {
 protected:
  void SetUp() override {
    Korvane::Common::Core::Testing::UseShippedDesignData();  // the profile records read it as they load
    _data = fs::path(KORVANE_TEST_TMP) /
            ("old_profile_" + std::to_string(GetParam()) + "_" + std::to_string(::getpid()));
    fs::remove_all(_data);
    fs::create_directories(_data);
    // The device's profile id, as an earlier run stored it.
    nlohmann::json prefs = {
        {"DeviceProfileId_High", {{"t", "int"}, {"v", static_cast<std::int32_t>(DeviceUid >> 32)}}},
        {"DeviceProfileId_Low", {{"t", "int"}, {"v", static_cast<std::int32_t>(DeviceUid & 0xFFFFFFFFu)}}}};
    std::ofstream(_data / "preferences.json") << prefs.dump();
    Korvane::Common::Core::GameCore::SetSaveDir(_data.string());
  }
  void TearDown() override { fs::remove_all(_data); }

  std::vector<std::string> Args() const {
    return {"offline", "--data-dir", _data.string(), "--analytics-host", "https://127.0.0.1:9"};
  }
  fs::path Current() const { return _data / "cache.cfg"; }
  fs::path PerUser() const { return CurrentStore::GetUserFilePath(true, DeviceUid, {}); }
  static void WriteWrapped(const fs::path& path, const std::vector<std::uint8_t>& text) {
    fs::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = Korvane::Common::Core::Security::Secure(text);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The profile the folder's current file holds, read as the program reads it.
  Korvane::Profile::Store::PlayerProfile StoredCurrent() const {
    const std::vector<std::uint8_t> text = Korvane::Profile::Store::CacheFile::Unwrap(
        Korvane::Profile::Store::CacheFile::ReadFileBounded(Current()));
    ConfigSerializer serializer;
    Korvane::Profile::Store::PlayerProfile profile = Korvane::Profile::Store::PlayerProfile::CreateEmpty();
    CurrentStore::ReadCurrentLayout(serializer, text, profile);  // throws for an older layout
    return profile;
  }
  static int OutCount(const ProgramProcess& process, const std::string& text) {
    int n = 0;
    for (const auto& line : process.OutLines) n += line.find(text) != std::string::npos;
    return n;
  }
  static std::string Out(const ProgramProcess& process) {
    std::string all;
    for (const auto& line : process.OutLines) all += line + "\n";
    return all;
  }
  // Starts the role, waits for `firstScene`, then ends it with SIGTERM (exit 0).
  void RunTo(ProgramProcess& client, const char* firstScene) {
    ASSERT_TRUE(client.Start(Args(), {}));
    ASSERT_TRUE(client.WaitForLog(firstScene, StartTimeout)) << client.Log();
    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitForExit(LineTimeout), std::optional<int>(0)) << client.Log();
  }

  fs::path _data;
};

TEST_P(OldProfileStartTest, IsConvertedPlayedOnAndSavedInTheCurrentLayout) {
  const std::int32_t layout = GetParam();
  LayoutFile file;
  for (LayoutFile& f : EveryLayout())
    if (f.Layout == layout) file = std::move(f);
  ASSERT_EQ(file.Layout, layout);
  const fs::path stored = file.PerUserFile ? PerUser() : Current();
  WriteWrapped(stored, file.Text);
  const std::string oldBytes = Bytes(stored);

  ProgramProcess client;
  RunTo(client, LobbyLine);
  EXPECT_FALSE(client.LogContains(OnboardingLine)) << "the converted player has played: the lobby, not the "
                                                      "first battle";
  EXPECT_FALSE(client.LogContains("No profile updater is installed")) << client.Log();
  EXPECT_FALSE(client.LogContains("Save: refused")) << client.Log();
  EXPECT_EQ(
      OutCount(client, "is loaded, converted from layout " + std::to_string(layout) + " to layout 21120"), 1)
      << Out(client);
  EXPECT_EQ(OutCount(client, "saved profile"), 1) << "one line on the saved profile:\n" << Out(client);

  const Korvane::Profile::Store::PlayerProfile converted = StoredCurrent();
  EXPECT_EQ(converted.Uid(), DeviceUid);
  EXPECT_EQ(converted.Info().Name, "Layout" + std::to_string(layout));
  EXPECT_EQ(converted.Stats().Wins, PlayedWins);
  if (file.PerUserFile) {
    EXPECT_EQ(Bytes(stored), oldBytes) << "an older per-user file is left as it was";
  }

  // The next start reads the current file as it is.
  ProgramProcess again;
  RunTo(again, LobbyLine);
  EXPECT_EQ(OutCount(again, "the saved profile in '" + _data.string() + "' is loaded"), 1) << Out(again);
  EXPECT_EQ(OutCount(again, "converted"), 0) << Out(again);
  EXPECT_EQ(StoredCurrent().Info().Name, "Layout" + std::to_string(layout));
}

INSTANTIATE_TEST_SUITE_P(EveryFrozenLayout, OldProfileStartTest, ::testing::Values(1, 2, 3, 4, 20270, 21110),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           return "Layout" + std::to_string(info.param);
                         });

class DamagedOldProfileStartTest : public OldProfileStartTest {};

// A layout-20270 text cut off inside its sections: it decodes, but a block it opens is never closed.
TEST_P(DamagedOldProfileStartTest, IsKeptAsideWithOneLineAndANewPlayerStarts) {
  std::vector<std::uint8_t> text =
      LayoutText<Update::V20270::PlayerProfile, Update::V20270::ProfileStorageDisk<ConfigSerializer>>(20270);
  text.resize(text.size() / 2);
  WriteWrapped(Current(), text);
  const std::string damagedBytes = Bytes(Current());

  ProgramProcess client;
  RunTo(client, OnboardingLine);
  const fs::path aside = _data / "cache.cfg.damaged";
  ASSERT_TRUE(fs::exists(aside)) << client.Log();
  EXPECT_EQ(Bytes(aside), damagedBytes);
  EXPECT_EQ(OutCount(client, "is damaged; it is kept as '" + aside.string() + "' and a new player starts"), 1)
      << Out(client);
  EXPECT_EQ(OutCount(client, "saved profile"), 1) << Out(client);
  EXPECT_FALSE(client.LogContains("Save: refused")) << client.Log();
  const Korvane::Profile::Store::PlayerProfile fresh = StoredCurrent();
  EXPECT_EQ(fresh.Uid(), DeviceUid);
  EXPECT_GT(fresh.Arsenal().BoughtWeaponsCount(), 0) << "a set-up profile replaces it";
}

INSTANTIATE_TEST_SUITE_P(CutShort, DamagedOldProfileStartTest, ::testing::Values(20270),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           return "Layout" + std::to_string(info.param);
                         });

class FailedConversionStartTest : public OldProfileStartTest {};

// An intact layout-1 profile beside a match file cut short: the conversion fails, both files stay as they
// are (nothing is set aside as damaged), this session's new player is not saved, and the next start puts
// the file through the updater again.
TEST_P(FailedConversionStartTest, LeavesTheFileForTheNextStartAndSavesNothing) {
  WriteWrapped(PerUser(),
               LayoutText<Update::V1::PlayerProfile, Update::V1::ProfileStorageDisk<ConfigSerializer>>(1));
  const fs::path match = CurrentStore::GetUserFilePath(true, DeviceUid, "_m");
  std::vector<std::uint8_t> matchText = Update::V1::ProfileStorageDisk<ConfigSerializer>::SaveMatchDataToText(
      Update::V1::PlayerProfile::CreateEmpty());
  matchText.resize(matchText.size() / 2);
  WriteWrapped(match, matchText);
  const std::string profileBytes = Bytes(PerUser());
  const std::string matchBytes = Bytes(match);

  for (int start = 0; start < 2; ++start) {
    ProgramProcess client;
    RunTo(client, OnboardingLine);
    EXPECT_TRUE(client.LogContains("[ProfileStorageDisk] - Updating profile from version 1 to 21120"))
        << client.Log();
    EXPECT_TRUE(client.LogContains("[ProfileStorageDisk] - Updating profile failed: ")) << client.Log();
    EXPECT_EQ(OutCount(client,
                       "(layout 1) could not be converted; it is kept as it is and this session's "
                       "progress is not saved"),
              1)
        << Out(client);
    EXPECT_EQ(OutCount(client, "damaged"), 0) << Out(client);
    EXPECT_EQ(Bytes(PerUser()), profileBytes);
    EXPECT_EQ(Bytes(match), matchBytes);
    EXPECT_FALSE(fs::exists(Current())) << "nothing replaces the unconverted profile";
    for (const auto& entry : fs::recursive_directory_iterator(_data))
      EXPECT_EQ(entry.path().string().find(".damaged"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(CutShortMatchFile, FailedConversionStartTest, ::testing::Values(1),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           return "Layout" + std::to_string(info.param);
                         });

class UnknownVersionStartTest : public OldProfileStartTest {};

// A current-layout profile whose Info names a newer build's version (30000) or none (-1): read on as the
// player's profile (the lobby, since the player has played), never set aside, and saved in the current
// layout.
TEST_P(UnknownVersionStartTest, IsReadOnAndPlayed) {
  Korvane::Profile::Store::PlayerProfile p = Korvane::Profile::Store::PlayerProfile::CreateEmpty();
  p.InfoMut().Uid = DeviceUid;
  p.SetupFreshProfile();
  p.InfoMut().Name = "Newer";
  p.StatsMut().Wins = PlayedWins;
  ConfigSerializer writer;
  std::vector<std::uint8_t> buffer(Korvane::Profile::Store::CacheFile::BufferSize);
  buffer.resize(static_cast<std::size_t>(
      CurrentStore::WriteProfile(writer, p, buffer.data(), Korvane::Profile::Store::CacheFile::BufferSize)));
  std::string text(buffer.begin(), buffer.end());
  const std::string version =
      GetParam() < 0 ? std::string("Versio : 21120us") : "Version : " + std::to_string(GetParam()) + "us";
  text.replace(text.find("Version : 21120us"), 17, version);
  WriteWrapped(Current(), std::vector<std::uint8_t>(text.begin(), text.end()));

  ProgramProcess client;
  RunTo(client, LobbyLine);
  EXPECT_TRUE(
      client.LogContains("[ProfileStorageDisk] - Incorrect version readed " + std::to_string(GetParam())))
      << client.Log();
  EXPECT_EQ(OutCount(client, "the saved profile in '" + _data.string() + "' is loaded"), 1) << Out(client);
  EXPECT_FALSE(fs::exists(_data / "cache.cfg.damaged"));
  const Korvane::Profile::Store::PlayerProfile stored = StoredCurrent();
  EXPECT_EQ(stored.Info().Name, "Newer");
  EXPECT_EQ(stored.Stats().Wins, PlayedWins);
}

INSTANTIATE_TEST_SUITE_P(NewerOrNone, UnknownVersionStartTest, ::testing::Values(30000, -1),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           return info.param < 0 ? std::string("NoVersion")
                                                 : "Version" + std::to_string(info.param);
                         });

}  // namespace
