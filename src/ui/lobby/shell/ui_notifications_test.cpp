// Tests of the "new" badges: the sets' merge of fresh and seen states with their exact stored text, stored
// values read back (by value for the battle-variant key, wrong shapes dropped), the weapon, contract and
// loot-box rules on the shipped design data, the manager's routing, and the binder on the shipped lobby
// (Watched after a second on screen on the manual clock, CallBack, a source key that changes).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/preferences.h"
#include "platform/ui_widgets.h"
#include "profile/store/profile_common.h"
#include "testing/alloc_counter.h"
#include "ui/lobby/shell/lobby_scene_test_support_test.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/ui_notification_manager.h"
#include "ui/lobby/shell/ui_notifications.h"

namespace Korvane::Testing {
namespace {

using namespace View::UI;  // NOLINT: the classes under test
using GDI::EntityType;
using Status = UINotificationStatus;
using Words = NotificationKeyWords;

// An entity-type set whose collection the test writes; history on or off.
class ScriptedSet final : public EntityTypeNotification {
 public:
  // One state the next collection will emit. Rows that share a Key end up in one entry, in the
  // order of the rows.
  struct Fresh {
    std::uint16_t Key;
    std::int32_t StateId;
    std::string_view Word;
    Status State;
  };
  // Replaced as a whole by Collect. An empty list stands for a collection that finds nothing.
  std::vector<Fresh> Next;
  // Returned by SaveNotificationByStateId, so a test can switch one set between keeping old states
  // and dropping them.
  bool History = true;

  std::string PreferenceKey() const override { return "Scripted_"; }
  bool SaveNotificationByStateId() const override { return History; }
  // Find comes before Add because Add does not look for duplicates itself. Two rows for 4354
  // therefore give one entry with two states. The entry is looked up again for each row, since Add
  // can grow the vector and move the entries found earlier.
  void CollectNotificationsLogic(const NotificationSources&, Map& out) override {
    for (const Fresh& f : Next) {
      Entry* entry = out.Find(EntityType(f.Key));
      if (entry == nullptr) entry = &out.Add(EntityType(f.Key));
      entry->States.emplace_back(f.StateId, f.Word, f.State);
    }
  }
  // Runs the real merge and save on scripted rows. The sources stay null, which is fine here
  // because the scripted logic ignores them.
  void Collect(std::vector<Fresh> next) {
    Next = std::move(next);
    CollectNotifications({});
  }
  // Reads the preference itself and not the set's memory, so the tests check what was really
  // written.
  static std::string Stored() { return Platform::Preferences::GetString("Scripted_"); }
};

class BadgeSetsTest : public LobbyShellTest {
 protected:
  // Borrowed pointers to the fixture's profile and the loaded design data, built anew for each
  // call.
  NotificationSources Sources() const { return {profile.get(), Common::Engine::Game::Info()}; }
};

// Walks one weapon key through new, seen, a new state id and back again. The state id decides
// whether a seen mark applies: the same id and key word stay seen, another id starts as new.
TEST_F(BadgeSetsTest, ASeenBadgeStaysSeenForItsStateIdAndComesBackForANewOne) {
  ScriptedSet set;
  set.Collect({{4354, 1, Words::Unlock, Status::None}, {4354, 1, Words::CanBuy, Status::New}});
  EXPECT_EQ(
      ScriptedSet::Stored(),
      R"({"4354":[{"StateId":1,"Status":0,"KeyWord":"Unlock"},{"StateId":1,"Status":1,"KeyWord":"CanBuy"}]})");
  // Only CanBuy counts. The Unlock state is stored as well, but with status None.
  EXPECT_EQ(set.GetCountNewNotifications(), 1);

  // Turns the CanBuy state of id 1 from New (1) to Outdated (2). The later steps depend on this
  // mark.
  set.MarkAsOutdatedNotification(EntityType(4354), Words::CanBuy);
  EXPECT_FALSE(set.IsHaveNewNotificationByKey(EntityType(4354), Words::CanBuy));
  // The same situation again: still seen.
  set.Collect({{4354, 1, Words::Unlock, Status::None}, {4354, 1, Words::CanBuy, Status::New}});
  // The collection says New again, but the state matches the kept one by key word and id 1, so the
  // kept Outdated wins.
  EXPECT_FALSE(set.IsHaveNewNotificationByKey(EntityType(4354), Words::CanBuy));
  // The body level rose: new again, and the old state id stays stored as seen.
  set.Collect({{4354, 2, Words::Unlock, Status::None}, {4354, 2, Words::CanBuy, Status::New}});
  // Id 2 matches nothing kept, so the fresh New stands.
  EXPECT_TRUE(set.IsHaveNewNotificationByKey(EntityType(4354), Words::CanBuy));
  // The states just collected come first and the carried ones follow. The id 1 pair keeps its
  // statuses, 0 and 2, which is what lets the mark be found again later.
  EXPECT_EQ(
      ScriptedSet::Stored(),
      R"({"4354":[{"StateId":2,"Status":0,"KeyWord":"Unlock"},{"StateId":2,"Status":1,"KeyWord":"CanBuy"},)"
      R"({"StateId":1,"Status":0,"KeyWord":"Unlock"},{"StateId":1,"Status":2,"KeyWord":"CanBuy"}]})");
  // Back to the first level: its seen mark is still there. A key the collection dropped is carried
  // forward with New turned to None.
  set.Collect({{4354, 1, Words::CanBuy, Status::New}, {4355, 0, Words::Unlock, Status::New}});
  // Id 1 is fresh again and meets its carried Outdated state, although id 2 was shown in between.
  EXPECT_FALSE(set.IsHaveNewNotificationByKey(EntityType(4354), Words::CanBuy));
  // Nothing is collected now, so both keys live on as history only. The New of 4355 has to become
  // None, or the count would show a badge for a situation that is gone.
  set.Collect({});
  EXPECT_EQ(set.GetCountNewNotifications(), 0) << "history never keeps a New state";
  ASSERT_NE(set.Notifications().Find(EntityType(4355)), nullptr);

  // A fresh set reads the stored form back once.
  ScriptedSet again;
  // No explicit Load is needed: the first collection of a set reads the preference before it
  // merges. Without that, the New here would show as unseen.
  again.Collect({{4354, 1, Words::CanBuy, Status::New}});
  EXPECT_FALSE(again.IsHaveNewNotificationByKey(EntityType(4354), Words::CanBuy));
}

// With history off, the latest collection decides which keys and states exist, while a seen mark
// still passes to a state that is produced again.
TEST_F(BadgeSetsTest, SetsWithoutHistoryDropWhatTheLatestCollectionDidNotProduce) {
  ScriptedSet set;
  set.History = false;
  set.Collect({{1, 5, Words::Finish, Status::New}, {2, 5, Words::Finish, Status::New}});
  set.MarkAsOutdatedNotification(EntityType(1), Words::Finish);
  // Key 2 is missing from this collection and disappears, also from the stored text. Key 1 is
  // produced again with id 5, so its status stays 2.
  set.Collect({{1, 5, Words::Finish, Status::New}});
  EXPECT_EQ(ScriptedSet::Stored(), R"({"1":[{"StateId":5,"Status":2,"KeyWord":"Finish"}]})");
  // A mark of a key the set does not hold saves nothing.
  Platform::Preferences::SetString("Scripted_", "marker");
  // The marker planted in the preference makes a write visible: a save at this point would replace
  // it with JSON.
  set.MarkAsOutdatedNotification(EntityType(9), Words::Finish);
  EXPECT_EQ(ScriptedSet::Stored(), "marker");
}

// Checks two limits on a set with history: how many states one key may keep, and that saving is
// skipped when the text has not changed.
TEST_F(BadgeSetsTest, HistoryPerKeyIsCappedAndAnUnchangedCollectionWritesNothing) {
  ScriptedSet set;
  // Each level is a new state id, so without a cap the key would hold 40 states. The cap leaves
  // 16, and level 39, collected last, stands in front.
  for (std::int32_t level = 0; level < 40; ++level) set.Collect({{7, level, Words::Unlock, Status::New}});
  const auto* entry = set.Notifications().Find(EntityType(7));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->States.size(), ScriptedSet::MaxStatesPerKey);
  EXPECT_EQ(entry->States.front().StateId, 39) << "the newest state first, the oldest dropped";
  // Changes the preference behind the set's back. The set compares the new text with the one it
  // remembers saving, not with the preference, so collecting level 39 again leaves this value in
  // place.
  Platform::Preferences::SetString("Scripted_", "untouched");
  set.Collect({{7, 39, Words::Unlock, Status::New}});
  EXPECT_EQ(ScriptedSet::Stored(), "untouched") << "the same text is not written again";
}

TEST_F(BadgeSetsTest, StoredValuesOfTheWrongShapeAreDroppedAndLoggedOnce) {
  // The keys field is the number of keys left after loading, and logged tells whether a load
  // message is expected.
  struct Case {
    const char* name;
    std::string stored;
    std::size_t keys;
    bool logged;
  };
  // The first group refuses the whole value: 300 * 1024 is 307200 bytes, above the limit of
  // 262144. In the others only the bad part goes. Key 70000 does not fit 16 bits but its neighbour
  // 5 stays, even with an empty list, and a bad state leaves its key 5 behind, hence one key in
  // each. An empty value is the normal first run and logs nothing.
  const std::vector<Case> cases = {
      {"empty", "", 0, false},
      {"not JSON", "{\"1\":[", 0, true},
      {"not an object", "[1,2]", 0, true},
      {"too long", std::string(300 * 1024, ' '), 0, true},
      {"key past 16 bits", R"({"70000":[{"StateId":1,"Status":1,"KeyWord":"Unlock"}],"5":[]})", 1, true},
      {"status outside 0..2", R"({"5":[{"StateId":1,"Status":3,"KeyWord":"Unlock"}]})", 1, true},
      {"unknown key word", R"({"5":[{"StateId":1,"Status":2,"KeyWord":"Bogus"}]})", 1, true},
      {"state id past 32 bits", R"({"5":[{"StateId":4294967296,"Status":2,"KeyWord":"Unlock"}]})", 1, true},
      {"well formed", R"({"5":[{"StateId":-3,"Status":2,"KeyWord":"Unlock"}]})", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a message from an earlier row would satisfy the check of a later one.
    _log.Clear();
    Platform::Preferences::SetString("Scripted_", c.stored);
    // A new set for each row, so nothing loaded from the row before is left in it.
    ScriptedSet set;
    // Calls Load directly and not through a collection, so the key count shows the parsing alone,
    // before any merge.
    set.Load();
    EXPECT_EQ(set.Notifications().Size(), c.keys);
    EXPECT_EQ(_log.Contains("[UINotification] - Load Scripted_"), c.logged);
  }
}

// The key of this set is itself JSON inside a JSON member name, so its quotes are escaped in the
// stored text. Reading must compare the parsed values, because the same variant can be spelled
// with its members in another order.
TEST_F(BadgeSetsTest, TheBattleVariantKeyIsStoredEscapedAndReadBackByValue) {
  MatchSettingNotificationKey key;
  // 32769 lies above the signed 16-bit range, so a map id written as signed would come out
  // negative.
  key.MapId = 0x8001;
  key.GameMode = GDI::EGameMode::TeamDeathMatch;
  key.ShootingLine1 = static_cast<GDI::EShootingLine>(3);
  key.ShootingLine2 = static_cast<GDI::EShootingLine>(4);
  key.Players = static_cast<GDI::EPlayerCount>(8);
  key.WithWind = true;
  // 300.5 is exact in binary, so it is written and read back without rounding.
  key.Duration = 300.5f;
  EXPECT_EQ(
      key.ToJson(),
      R"({"MapId":32769,"GameMode":11,"ShootingLine1":3,"ShootingLine2":4,"Players":8,"WithWind":true,"Duration":300.5})");
  // Written in another member order, twice: the later one wins.
  Platform::Preferences::SetString(
      "NewBattleVariantNotifies_",
      R"({"{\"Duration\":300.5,\"WithWind\":true,\"Players\":8,\"ShootingLine2\":4,\"ShootingLine1\":3,\"GameMode\":11,\"MapId\":32769}":)"
      R"([{"StateId":1,"Status":1,"KeyWord":"Unlock"}],)"
      R"("{\"MapId\":32769,\"GameMode\":11,\"ShootingLine1\":3,\"ShootingLine2\":4,\"Players\":8,\"WithWind\":true,\"Duration\":300.5}":)"
      R"([{"StateId":2,"Status":2,"KeyWord":"Unlock"}]})");
  NewBattleVariantNotification set;
  // This set's own collection produces nothing. The call loads the stored keys, carries them
  // forward as history and saves them in the standard member order.
  set.CollectNotifications({});
  const auto* entry = set.Notifications().Find(key);
  ASSERT_NE(entry, nullptr);
  // Both spellings were read as one key, and the list of the later one replaced the earlier
  // instead of being added to it.
  ASSERT_EQ(entry->States.size(), 1u);
  EXPECT_EQ(entry->States[0].StateId, 2);
  // One key is left, rewritten in the order of ToJson, with the seen status 2 unchanged.
  EXPECT_EQ(Platform::Preferences::GetString("NewBattleVariantNotifies_"),
            R"({"{\"MapId\":32769,\"GameMode\":11,\"ShootingLine1\":3,\"ShootingLine2\":4,\"Players\":8,)"
            R"(\"WithWind\":true,\"Duration\":300.5}":[{"StateId":2,"Status":2,"KeyWord":"Unlock"}]})");
  // NaN finds itself; the hash is the unsigned product's bits.
  MatchSettingNotificationKey nan = key;
  // A plain float comparison would say that NaN differs from itself, and a key holding it could
  // never be found again.
  nan.Duration = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(nan == nan);
  MatchSettingNotificationKey big;
  // Large values force the overflow: 65535 * 397 is 26017395, xor 255 gives 26017420, and the next
  // product, 10328915740, no longer fits 32 bits. The remaining fields are zero, so each adds only
  // a factor of 397 to the expected value.
  big.MapId = 0xFFFF;
  big.GameMode = static_cast<GDI::EGameMode>(255);
  EXPECT_EQ(static_cast<std::uint32_t>(big.GetHashCode()),
            ((((((0xFFFFu * 397u) ^ 255u) * 397u) * 397u) * 397u) * 397u) * 397u);
}

// Runs the weapon rule on the shipped design data with level and money exactly at the limits of
// the next body row.
TEST_F(BadgeSetsTest, AWeaponWhoseModulesReachTheBodyLimitShowsCanBuyForItsNextLevel) {
  // 4354: body rows lock at levels 0, 3, 5, 7 and cost 0, 1000, 2000, 3000 soft; module row n needs body n.
  auto& arsenal = profile->ArsenalMut();
  // Body and all five modules are at level 1, so the modules have reached what this body allows
  // and the next step is body row 2, which needs player level 5 and 2000 soft.
  GDI::WeaponData data;
  data.SetBodyLevel(1);
  // The module setters share one signature, so a list of member pointers sets them all to the same
  // level.
  for (auto set :
       {&GDI::WeaponData::SetScopeLevel, &GDI::WeaponData::SetTriggerLevel, &GDI::WeaponData::SetBarrelLevel,
        &GDI::WeaponData::SetMagazineLevel, &GDI::WeaponData::SetStockLevel})
    (data.*set)(1);
  // Slot 2 of the arsenal is the weapon the set reports under key 4354.
  arsenal.Weapon(2) = data;
  profile->StatsMut()._level = 5;
  profile->ResourcesMut().SetSoftMoneyMut(2000);
  NewOrUpgradeWeaponNotifications set;
  set.CollectNotifications(Sources());
  const auto* entry = set.Notifications().Find(EntityType(4354));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->States.size(), 2u);
  EXPECT_EQ(entry->States[0].KeyWord, Words::Unlock);
  // The weapon is already owned, so Unlock is present but not new.
  EXPECT_EQ(entry->States[0].Status, Status::None);
  EXPECT_EQ(entry->States[1].KeyWord, Words::CanBuy);
  EXPECT_EQ(entry->States[1].Status, Status::New);
  // The state id is the current body level, so buying the next level gives a new id and the badge
  // can come back.
  EXPECT_EQ(entry->States[1].StateId, 1);
  // Short of money: no badge. Not bought and reachable: "Unlock".
  profile->ResourcesMut().SetSoftMoneyMut(1999);
  // One soft short of the 2000 the next row costs, so the CanBuy state is no longer New.
  set.CollectNotifications(Sources());
  EXPECT_FALSE(set.IsHaveNewNotificationByKey(EntityType(4354), Words::CanBuy));
  // Default data stands for a weapon that is not bought. The 1999 soft left from the step before
  // still covers the 1000 of its first row, so both key words are new.
  arsenal.Weapon(2) = GDI::WeaponData{};
  set.CollectNotifications(Sources());
  EXPECT_TRUE(set.IsHaveNewNotificationByKey(EntityType(4354), Words::Unlock));
  EXPECT_TRUE(set.IsHaveNewNotificationByKey(EntityType(4354), Words::CanBuy))
      << "1000 soft for the first row";
}

// The state id has to come from the contract's guid. An id tied to the clock would change between
// collections and bring seen badges back.
TEST_F(BadgeSetsTest, ContractBadgesFollowTheContractNotTheClock) {
  ContractNotifications hotel(GDI::Quests::EQuestGroup::Hotel);
  hotel.CollectNotifications(Sources());
  // One entry for each contract slot, 0 to 5.
  ASSERT_EQ(hotel.Notifications().Size(), 6u);
  const std::string stored = Platform::Preferences::GetString("HotelContractNotifies_");
  // Hotel is group 1, so its keys are stored as 1 * 16 + slot, from 16 for slot 0 to 21 for slot
  // 5.
  EXPECT_EQ(stored.substr(0, 6), R"({"16":)");
  EXPECT_NE(stored.find(R"("21":)"), std::string::npos);
  for (const auto& entry : hotel.Notifications()) EXPECT_EQ(entry.States[0].Status, Status::None);
  const std::int32_t before = hotel.Notifications().begin()->States[0].StateId;
  // Time passing changes nothing; a new contract in the slot does.
  Frame(10.0);
  hotel.CollectNotifications(Sources());
  EXPECT_EQ(hotel.Notifications().begin()->States[0].StateId, before);
  // Flipping a single bit of the guid is enough to stand for another contract in slot 0.
  profile->QuestsMut().ContractsHotel.Items[0]._guid.Bytes[0] ^= 1;
  hotel.CollectNotifications(Sources());
  EXPECT_NE(hotel.Notifications().begin()->States[0].StateId, before);
}

// Covers a box past its time, one still counting and one in a slot the player does not have.
TEST_F(BadgeSetsTest, ATimerBoxWhoseTimeRanOutIsReadyToOpen) {
  auto& loot = profile->LootMut();
  const std::int64_t now = Profile::Store::ProfileTime::SecondsFromRef(Profile::Store::ProfileTime::UtcNow());
  Profile::Store::LootStore::BoxStore ready;
  ready.Type = EntityType(45315);
  // The target lies a minute in the past, so the box is ready whatever the exact second of the
  // run.
  ready.SetTargetTimeDelta(static_cast<std::uint32_t>(now - 60));
  // Copies the type from the ready box, so the two differ only in their target time.
  Profile::Store::LootStore::BoxStore counting = ready;
  counting.SetTargetTimeDelta(static_cast<std::uint32_t>(now + 3600));
  loot.SetTimerBox(0, ready);
  loot.SetTimerBox(1, counting);
  loot.SetTimerBox(4, ready);  // past the available slots
  LootboxReadyNotification set;
  set.CollectNotifications(Sources());
  // Each available slot gets an entry whether or not its box is ready. Slot 4 lies outside them
  // and gets none.
  EXPECT_EQ(set.Notifications().Size(), loot.AvailableTimerSlots());
  EXPECT_TRUE(set.IsHaveNewNotificationByKey(0, Words::ReadyOpen));
  EXPECT_FALSE(set.IsHaveNewNotificationByKey(1, Words::ReadyOpen));
  // The state id is the target time halved, so it stays the same for one box and changes with the
  // next timer. With integer division a target of 941 gives 470.
  EXPECT_EQ(set.Notifications().Find(0)->States[0].StateId, static_cast<std::int32_t>(now - 60) / 2);
  EXPECT_EQ(set.Notifications().Find(4), nullptr);
}

// The sets may allocate while their buffers grow, but collecting the same data again must reuse
// that storage.
TEST_F(BadgeSetsTest, AnUnchangedCollectionOfEverySetAllocatesNothingAfterWarmUp) {
  // Level and money are high enough for the weapon rule to produce badges.
  profile->StatsMut()._level = 20;
  profile->ResourcesMut().SetSoftMoneyMut(15000);
  NewOrUpgradeWeaponNotifications weapons;
  NewOrUpgradeEquipmentNotifications equipment;
  ContractNotifications cuba(GDI::Quests::EQuestGroup::Cuba);
  NewBattleVariantNotification variants;
  LootboxReadyNotification loot;
  const auto all = [&] {
    weapons.CollectNotifications(Sources());
    equipment.CollectNotifications(Sources());
    cuba.CollectNotifications(Sources());
    variants.CollectNotifications(Sources());
    loot.CollectNotifications(Sources());
  };
  // One round is not enough, because the sets keep two maps, the current and the fresh one, and
  // both must have grown their lists before counting starts.
  for (int i = 0; i < 3; ++i) all();
  // Guards against an empty result: with no badges the loop below would allocate nothing and prove
  // little.
  ASSERT_GT(weapons.GetCountNewNotifications(), 0);
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 100; ++i) all();
  EXPECT_EQ(counter.Stop(), 0u);
}

// [SECTION] Manager and binder on the shipped lobby

class BadgeLobbyTest : public LobbyShellTest {
 protected:
  // The profile is filled before the scene is loaded because the manager collects when it starts.
  // A box added later would be missing from its first counts.
  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    UseShippedAssets();
    profile->InfoMut().Name = "Named";
    // One loot box ready in slot 0: a Loot badge with a key to mark.
    const std::int64_t now =
        Profile::Store::ProfileTime::SecondsFromRef(Profile::Store::ProfileTime::UtcNow());
    Profile::Store::LootStore::BoxStore ready;
    ready.Type = EntityType(45315);
    ready.SetTargetTimeDelta(static_cast<std::uint32_t>(now - 60));
    profile->LootMut().SetTimerBox(0, ready);
    scene = &_scenes->LoadSceneFromJson("1.MainMenu", LobbySceneText(), Platform::LoadSceneMode::Additive);
    // The manager wakes with the scene, so it is looked up only after a frame has run.
    Frame();
    manager = UINotificationManager::Current();
  }
  void TearDown() override {
    // The scene is null when SetUp stopped early. It is unloaded before the base fixture, which
    // owns _scenes, is torn down.
    if (scene != nullptr) _scenes->UnloadScene(*scene);
    LobbyShellTest::TearDown();
  }
  static std::string LobbySceneText() { return ShippedLobbySceneWithoutHudWindows(); }
  // A badge widget: the binder and a label showing its count, made inactive and set up before it wakes.
  UINotificationBinder* Badge(UINotificationType type, MarkAsOutdatedType mark, glm::vec3 position) {
    Platform::GameObject* object = Make("Badge", nullptr, false);
    object->transform().SetPosition(position);
    auto* binder = object->AddComponent<UINotificationBinder>();
    binder->_notificationType = type;
    binder->_markAsOutdatedType = mark;
    binder->_keyWord = std::string(Words::ReadyOpen);
    // Activation comes last, since the binder must find its type, mark mode and key word already
    // set when it wakes.
    object->SetActive(true);
    return binder;
  }

  Platform::Scene* scene = nullptr;
  // Borrowed from the loaded scene. The tests assert that it is not null before they use it.
  UINotificationManager* manager = nullptr;
};

TEST_F(BadgeLobbyTest, TheManagerRoutesByTypeLogsWrongKeysAndAlwaysAnnouncesAMark) {
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetCountNewByType(UINotificationType::Loot), 1) << "collected at start";
  int updates = 0;
  manager->OnUpdateNotifications().Subscribe([&] { ++updates; });
  struct Case {
    UINotificationType type;
    NotificationKey key;
    const char* logged;  // empty: no message
  };
  // The first three rows pass a key of the wrong kind for their type. A monostate prints as
  // nothing, which explains the two spaces in its message. 0x35 splits into group 3 and slot 5.
  const std::vector<Case> cases = {
      {UINotificationType::HotelQuests, EntityType(1),
       "MarkAsOutdatedNotificationByKey: Wrong SpecialQuests key 1 expect ContractNotificationKey"},
      {UINotificationType::AirportQuests, std::monostate{},
       "MarkAsOutdatedNotificationByKey: Wrong SpecialQuests key  expect ContractNotificationKey"},
      {UINotificationType::Loot, EntityType(2),
       "MarkAsOutdatedNotificationByKey: Wrong Loot key 2 expect Byte"},
      {UINotificationType::Quests, ContractNotificationKey(static_cast<std::uint16_t>(0x35)), ""},
      {UINotificationType::Weapons, EntityType(0x1FFF), ""},
      {UINotificationType::Arsenal, std::monostate{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NotificationKeyText(c.key));
    _log.Clear();
    const int before = updates;
    manager->MarkAsOutdatedNotificationByKey(c.type, c.key, Words::Unlock);
    // Exactly one announcement for each call, also when the key was wrong and nothing could be
    // marked.
    EXPECT_EQ(updates, before + 1);
    // For rows with an empty text only the announcement is checked, not that the log stayed
    // silent.
    if (*c.logged != '\0') {
      EXPECT_TRUE(_log.Contains(c.logged));
    }
  }
  // Slot 0 does hold a new badge, but the kind of the key decides, not its number: an EntityType
  // of 0 is not taken as byte 0.
  EXPECT_FALSE(
      manager->IsHaveNewNotificationByKey(UINotificationType::Loot, EntityType(0), Words::ReadyOpen));
  EXPECT_TRUE(_log.Contains("[UINotificationManager] - IsHaveNotification: Wrong key 0 expect Byte"));
  // A Quests key of group 1 reaches the Hotel set.
  ContractNotificationKey hotel(GDI::Quests::EQuestGroup::Hotel, 2);
  EXPECT_FALSE(manager->IsHaveNewNotificationByKey(UINotificationType::Quests, hotel, Words::Activate));
  // The key is found in the Hotel set, so the false above means that its badge is not new and not
  // that the slot is unknown.
  EXPECT_NE(manager->Contracts(GDI::Quests::EQuestGroup::Hotel).Notifications().Find(hotel), nullptr);
}

TEST_F(BadgeLobbyTest, AWatchedBadgeIsSeenAfterASecondOnScreenContinuously) {
  ASSERT_NE(manager, nullptr);
  // The lobby camera looks down +z from (0, 1.6, -4).
  UINotificationBinder* badge = Badge(UINotificationType::Loot, MarkAsOutdatedType::Watched, {0, 1.6f, 0});
  Frame(0.2);  // past the 0.1 s delayed rebind
  ASSERT_TRUE(badge->IsNotificationTarget());
  EXPECT_EQ(badge->CountNewNotifications(), 1);
  // About 0.8 seconds on screen in total, still short of the second a watched badge needs.
  Frame(0.6);
  EXPECT_TRUE(
      manager->IsHaveNewNotificationByKey(UINotificationType::Loot, std::uint8_t{0}, Words::ReadyOpen));
  // Off screen before the second is up: the count starts again.
  badge->gameObject()->transform().SetPosition({500, 1.6f, 0});
  // At x = 500 the badge is far outside the camera's view, and a short frame there is enough to
  // reset its time.
  Frame(0.1);
  EXPECT_EQ(badge->TimeVisible(), 0.0f);
  badge->gameObject()->transform().SetPosition({0, 1.6f, 0});
  // Had the earlier 0.8 seconds been kept, these 0.6 would pass the limit and mark the badge. It
  // is still new, so the count did restart.
  Frame(0.6);
  EXPECT_TRUE(
      manager->IsHaveNewNotificationByKey(UINotificationType::Loot, std::uint8_t{0}, Words::ReadyOpen));
  // Now 0.6 + 0.5 seconds without a break, past the limit.
  Frame(0.5);
  EXPECT_FALSE(
      manager->IsHaveNewNotificationByKey(UINotificationType::Loot, std::uint8_t{0}, Words::ReadyOpen));
  EXPECT_EQ(manager->GetCountNewByType(UINotificationType::Loot), 0);
  // No New state is left in the stored text either, so the mark was saved and not only held in
  // memory.
  EXPECT_EQ(Platform::Preferences::GetString("LootboxReadyNotifies_").find("\"Status\":1"),
            std::string::npos);
}

TEST_F(BadgeLobbyTest, ACallBackBadgeMarksOnlyWhenCalledAndACounterNever) {
  ASSERT_NE(manager, nullptr);
  UINotificationBinder* counter =
      Badge(UINotificationType::Loot, MarkAsOutdatedType::JustCounter, {0, 1.6f, 0});
  UINotificationBinder* callback =
      Badge(UINotificationType::Loot, MarkAsOutdatedType::CallBack, {0, 1.6f, 0});
  // Three seconds on screen would be enough for a watched badge, so this shows that neither of
  // these two modes marks by being seen.
  Frame(3.0);
  counter->MarkAsOutdatedAction();
  EXPECT_EQ(manager->GetCountNewByType(UINotificationType::Loot), 1)
      << "on screen and called, a counter marks nothing";
  // The same call that did nothing on the counter marks the badge here.
  callback->MarkAsOutdatedAction();
  EXPECT_EQ(manager->GetCountNewByType(UINotificationType::Loot), 0);
  // The binder follows the manager's announcement at once, with no frame in between.
  EXPECT_FALSE(callback->IsNotificationTarget());
}

}  // namespace
}  // namespace Korvane::Testing
