// The trigger catalogue: combinators, window and button triggers on the game root's profile, arsenal
// triggers, and the battle triggers on a client session beside an in-process host session.
#include "tools/onboarding/trigger_catalogue.h"

#include <climits>

#include "battle/world/buff_records.h"
#include "battle/world/move_data.h"
#include "platform/preferences.h"
#include "testing/alloc_counter.h"
#include "tools/onboarding/onboarding_battle.h"
#include "tools/onboarding/onboarding_battle_fixture_test.h"
#include "tools/onboarding/onboarding_classes.h"
#include "tools/onboarding/onboarding_test_fixture_test.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Triggers {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Battle::Entities::PlayerId;
using Platform::Entity;

// Adding to a twelve-digit number keeps the last group at twelve digits: 1 gives 100000000001. The
// literal does not fit a 32-bit int, so the sum is done in 64 bits.
std::string Id(int n) {
  return "5b1d3f7a-2c4e-4a6b-8d0f-" + std::to_string(100000000000 + n);
}

// Replaces the question whether a window is open by a comparison with _open, so a test opens a
// window by assigning one pointer and at most one window is open at a time.
class LobbyTriggerTest : public Testing::OnboardingTest {
 protected:
  void SetUp() override {
    OnboardingTest::SetUp();
    // Openings are counted only for a profile with a name, so the tests start with one.
    Profile->InfoMut().Name = "Ann";
    OnboardingWindows::Internal::IsOpened = [this](const Lumora::UI::UIWindow* w) {
      // The null test matters: with no window open _open is null too, and a null window would
      // otherwise read as open.
      return w != nullptr && w == _open;
    };
  }
  void TearDown() override {
    // The hook holds this fixture's address, so it is cleared before the fixture is torn down.
    OnboardingWindows::Internal::IsOpened = nullptr;
    OnboardingTest::TearDown();
  }
  template <class T, class Configure>
  T* MakeTrigger(const std::string& name, Configure&& configure, Platform::GameObject* parent = nullptr) {
    return MakeComponent<T>(
        name,
        [&](T& t) {
          // Without a delay a granted request fires inside the call, so the tests can read
          // FireCount right after it.
          t.Delay = 0.0f;
          t._triggerId = Id(++_ids);
          // Runs after the defaults, so a test can replace the delay or the id.
          configure(t);
        },
        parent);
  }
  Lumora::UI::UIWindow* MakeWindow(const std::string& name) {
    return MakeComponent<Lumora::UI::UIWindow>(name, [](Lumora::UI::UIWindow&) {});
  }

  const Lumora::UI::UIWindow* _open = nullptr;
  int _ids = 0;
};

TEST_F(LobbyTriggerTest, CombinatorsFollowTheirListAndALoopThroughThemEnds) {
  auto* a = MakeTrigger<TriggerBase>("A", [](TriggerBase&) {});
  auto* b = MakeTrigger<TriggerBase>("B", [](TriggerBase&) {});
  auto* all = MakeTrigger<AllTrigger>("All", [&](AllTrigger& t) { t.Triggers = {a, b}; });
  // The once rule has to go, or the second request of the same firing would be refused and the
  // double entry would not show.
  auto* any = MakeTrigger<AnyTrigger>("Any", [&](AnyTrigger& t) {
    t.IsOneTimeOnScene = false;
    t.Triggers = {a, a};
  });
  auto* none = MakeTrigger<AllTrigger>("None", [](AllTrigger&) {});
  a->Fire();
  EXPECT_EQ(all->FireCount(), 0);
  EXPECT_EQ(any->FireCount(), 2) << "listed twice: two requests per firing";
  // With a already fired, b completes the list of "All"; "None" has nothing to complete and stays
  // at 0.
  b->Fire();
  EXPECT_EQ(all->FireCount(), 1);
  EXPECT_EQ(none->FireCount(), 0);

  // Two combinators listing each other with no delay and no once rule: each firing is refused while
  // its trigger is still firing, so the chain ends.
  auto* ping = MakeTrigger<AnyTrigger>("Ping", [](AnyTrigger& t) { t.IsOneTimeOnScene = false; });
  auto* pong = MakeTrigger<AnyTrigger>("Pong", [&](AnyTrigger& t) {
    t.IsOneTimeOnScene = false;
    t.Triggers = {ping};
  });
  auto* relay = MakeTrigger<AnyTrigger>("Relay", [&](AnyTrigger& t) {
    t.IsOneTimeOnScene = false;
    t.Triggers = {pong};
  });
  // Closes the loop by hand: ping was made before pong and could not list it.
  pong->Fired.Add(ping, [ping] { ping->Fire(); });
  // Ping fires and makes pong fire; pong in turn makes relay fire and runs the added handler,
  // which asks ping again. Ping is still firing, so that request is dropped with one log line and
  // all three counts end at 1.
  ping->Fire();
  EXPECT_EQ(ping->FireCount(), 1);
  EXPECT_EQ(pong->FireCount(), 1);
  EXPECT_EQ(relay->FireCount(), 1);
  EXPECT_EQ(LogCount("requested again while firing; dropped"), 1u);

  // A combinator that goes takes its subscriptions with it.
  const std::size_t before = a->Fired.GetInvocationList().size();
  Platform::Destroy(any->gameObject());
  Frame();
  // "Any" listed the trigger twice, so two entries go; the one belonging to "All" stays.
  EXPECT_EQ(a->Fired.GetInvocationList().size(), before - 2);
}

TEST_F(LobbyTriggerTest, OpenWindowCountsOpeningsWithANameAndFiresOnTheNextFrame) {
  struct Case {
    std::uint32_t every;
    bool onceOnScene;
    std::int32_t stored;  // the counter key before, -1: absent
    bool fires;
  };
  // The opening's number is the stored one plus 1, with an absent key read as 0. Every 3 with 2 or
  // 5 stored gives openings 3 and 6, which fire; 4 gives the fifth, which does not. The once rule
  // refuses the second opening although every is 1. An every of 0 must not fire or be divided by.
  // INT_MAX leaves no room for a further opening, while INT_MAX - 1 still counts up to INT_MAX and
  // fires.
  const Case cases[] = {{1, true, -1, true},        {1, true, 1, false},          {3, true, 2, true},
                        {3, false, 5, true},        {3, false, 4, false},         {0, false, -1, false},
                        {3, false, INT_MAX, false}, {1, false, INT_MAX - 1, true}};
  for (const Case& c : cases) {
    Lumora::UI::UIWindow* window = MakeWindow("Shop");
    // Window is left unset: as a child of the window's object the trigger finds it through its
    // parent.
    auto* trigger = MakeTrigger<OpenWindowTrigger>(
        "Open",
        [&](OpenWindowTrigger& t) {
          t.IsOneTimeOnScene = c.onceOnScene;
          t.FireOnOpenCount = c.every;
        },
        window->gameObject());
    // Needs the trigger first, since the key comes from it, and must come before the window opens;
    // -1 leaves the key absent.
    if (c.stored >= 0) Platform::Preferences::SetInt(trigger->TriggerCounterKey(), c.stored);
    _open = window;
    Frame();
    EXPECT_EQ(trigger->FireCount(), 0) << "the request waits for the next frame";
    Frame();
    EXPECT_EQ(trigger->FireCount(), c.fires ? 1 : 0) << c.every << " " << c.stored;
    _open = nullptr;
    Frame();
  }

  // No name yet: the opening is counted on the first frame that has one.
  Profile->InfoMut().Name = "";
  Lumora::UI::UIWindow* window = MakeWindow("Lobby");
  auto* first = MakeTrigger<OpenWindowTrigger>(
      "Open", [](OpenWindowTrigger&) {}, window->gameObject());
  _open = window;
  Frame();
  Frame();
  // Two frames with the window open have written nothing: the opening is neither counted nor used
  // up, so it can still count once a name is there.
  EXPECT_FALSE(Platform::Preferences::HasKey(first->TriggerCounterKey()));
  Profile->InfoMut().Name = "Ann";
  Frame();
  Frame();
  // The first frame with the name counts the opening, the second fires it, though the window had
  // been open all along.
  EXPECT_EQ(first->FireCount(), 1);
  EXPECT_EQ(Platform::Preferences::GetInt(first->TriggerCounterKey()), 1);

  // Neither a Window nor a parent to find one in: the trigger reports it and disables itself while
  // it is being set up.
  auto* lost = MakeTrigger<OpenWindowTrigger>("Orphan", [](OpenWindowTrigger&) {});
  EXPECT_FALSE(lost->enabled());
  EXPECT_EQ(LogCount("There is no window to trigger!"), 1u);
}

TEST_F(LobbyTriggerTest, ChangeWindowNeedsTheFirstWindowOpenBeforeTheSecond) {
  Lumora::UI::UIWindow* a = MakeWindow("A");
  Lumora::UI::UIWindow* b = MakeWindow("B");
  auto* change = MakeTrigger<ChangeWindowTrigger>("Change", [&](ChangeWindowTrigger& t) {
    t.IsOneTimeOnScene = false;
    t.From = a;
    t.To = b;
  });
  // B alone does nothing, since A has not been seen open yet.
  _open = b;
  Frame();
  EXPECT_EQ(change->FireCount(), 0);
  // One frame with A open is enough to arm the trigger, and it stays armed while B is open.
  _open = a;
  Frame();
  _open = b;
  Frame();
  Frame();
  EXPECT_EQ(change->FireCount(), 2) << "requested on every frame while B stays open";
}

TEST_F(LobbyTriggerTest, DoNotOpenWindowCountsPlayedSecondsAcrossRunsAndTreatsAnotherPlayersTimeAsAReset) {
  Lumora::UI::UIWindow* window = MakeWindow("Arsenal");
  // Set before the trigger is made, because enabling it starts the watch at the profile's time,
  // here 1000.
  Profile->StatsMut().TimeInGame = 1000;
  auto* watch =
      MakeTrigger<DoNotOpenWindowTrigger>("Watch", [&](DoNotOpenWindowTrigger& t) { t.Window = window; });
  // MakeTrigger leaves the once rule alone, so this reads what the constructor of the base set.
  EXPECT_FALSE(watch->IsOneTimeOnScene);
  // Frames of a whole second, since the watch spaces its checks by the game clock and a change of
  // the played time is not noticed between them.
  Frame(1.0);
  Profile->StatsMut().TimeInGame = 1300;
  Frame(1.0);
  EXPECT_EQ(watch->FireCount(), 0) << "300 s is not more than 300 s";
  Profile->StatsMut().TimeInGame = 1301;
  Frame(1.0);
  EXPECT_EQ(watch->FireCount(), 1);

  // Disabled: the watch's start lies under the time key and survives a restart.
  watch->SetEnabled(false);
  const std::string key = watch->Key("_time_in_game");
  // The start of the watch is stored, not the time elapsed. It is 1301 and no longer 1000, because
  // the firing began a new watch.
  EXPECT_EQ(Platform::Preferences::GetInt(key), 1301);

  // A new player on the same device: the stored time lies ahead of the profile's.
  Profile->StatsMut().TimeInGame = 20;
  // The stored 1301 lies ahead of 20, so the watch begins anew at 20; at 30 just 10 s have passed
  // and nothing fires.
  watch->SetEnabled(true);
  Frame(1.0);
  Profile->StatsMut().TimeInGame = 30;
  Frame(1.0);
  EXPECT_EQ(watch->FireCount(), 1);

  // The window seen open resets the watch.
  _open = window;
  // By time alone this would fire, as 500 - 20 is 480. The open window is looked at first and
  // moves the start to 500, so 700 later gives 200 and the count stays at 1.
  Profile->StatsMut().TimeInGame = 500;
  Frame(1.0);
  _open = nullptr;
  Profile->StatsMut().TimeInGame = 700;
  Frame(1.0);
  EXPECT_EQ(watch->FireCount(), 1);
}

TEST_F(LobbyTriggerTest, ButtonTriggersFollowClicksAndReportAMissingButton) {
  // Made inactive, so the button is in place and the fields are set before the trigger wakes.
  Platform::GameObject* holder = Make("Play", nullptr, false);
  auto* button = holder->AddComponent<Platform::Button>();
  // Its Button is left unset; the trigger takes the one on its own object.
  auto* press = holder->AddComponent<PressButtonTrigger>();
  press->Delay = 0.0f;
  press->IsOneTimeOnScene = false;
  holder->SetActive(true);
  button->Press();
  button->Press();
  // No frame is run: a click reaches the trigger through its listener, within Press itself.
  EXPECT_EQ(press->FireCount(), 2);
  press->SetEnabled(false);
  button->Press();
  EXPECT_EQ(press->FireCount(), 2);

  // The watch of the next trigger starts from this 0.
  Profile->StatsMut().TimeInGame = 0;
  auto* idle = MakeTrigger<DoNotPressButtonTrigger>("Idle", [&](DoNotPressButtonTrigger& t) {
    t.Button = button;
    t.Time = 10;
  });
  Profile->StatsMut().TimeInGame = 8;
  Frame(1.0);
  button->Press();  // resets the watch
  // The click moved the start to 8, so this is 7 s of 10; counted from 0 the 15 s would have
  // fired. At 19 it is 11 s.
  Profile->StatsMut().TimeInGame = 15;
  Frame(1.0);
  EXPECT_EQ(idle->FireCount(), 0);
  Profile->StatsMut().TimeInGame = 19;
  Frame(1.0);
  EXPECT_EQ(idle->FireCount(), 1);

  // An object without a button: the trigger logs its own name and disables itself.
  auto* lone = MakeTrigger<PressButtonTrigger>("Lone", [](PressButtonTrigger&) {});
  EXPECT_FALSE(lone->enabled());
  EXPECT_EQ(LogCount("There is no button for trigger Lone"), 1u);
}

TEST_F(LobbyTriggerTest, ArsenalTriggersReadOwnedAndUpgradedWeaponsAndNeverReadOutsideTheArsenal) {
  // With CheckWeaponPresent left false this one waits for the absence of a weapon, so an untouched
  // arsenal makes it fire.
  auto* missing = MakeTrigger<GetWeaponTrigger>("Missing", [](GetWeaponTrigger& t) {
    t.IsOneTimeOnScene = false;
    t.Weapon = GDI::EntityType(0x1103);
  });
  auto* outside = MakeTrigger<GetWeaponTrigger>("Outside", [](GetWeaponTrigger& t) {
    t.IsOneTimeOnScene = false;
    t.Weapon = GDI::EntityType(0x11C8);  // element 200: no arsenal slot
    t.CheckWeaponPresent = true;
  });
  auto* upgraded = MakeTrigger<GetWeaponUpgradeTrigger>("Upgraded", [](GetWeaponUpgradeTrigger& t) {
    t.IsOneTimeOnScene = false;
    t.Weapon = GDI::EntityType(0x1103);
    t.CheckUpgradePresent = true;
  });
  Frame();
  Frame();
  EXPECT_EQ(missing->FireCount(), 2) << "every frame while not owned";
  EXPECT_EQ(outside->FireCount(), 0);
  EXPECT_EQ(upgraded->FireCount(), 0);

  // The low byte of 0x1103 is the slot, 3. A body level of 1 makes that weapon owned, which
  // silences "Missing", but does not upgrade it.
  Profile->ArsenalMut().Weapon(3).SetBodyLevel(1);
  Frame();
  EXPECT_EQ(missing->FireCount(), 2);
  EXPECT_EQ(upgraded->FireCount(), 0) << "the body level is no upgrade";
  Profile->ArsenalMut().Weapon(3).SetStockLevel(1);
  Frame();
  EXPECT_EQ(upgraded->FireCount(), 1);

  View::UI::LobbyRoot::Internal::Cache = nullptr;  // no profile: no request, no crash
  Frame();
  EXPECT_EQ(missing->FireCount(), 2);
}

// Stand-ins of the HUD, its scope, the aim helper and a pawn view's shot notice.
class TestHud : public Platform::MonoBehaviour, public IOnboardingHud, public IOnboardingScope {
 public:
  Lumora::Event<Entity, Entity> Spawned;
  Entity Mine;
  float ViewportSize = 0.0f;
  bool InScope = false;
  Lumora::Event<Entity, Entity>& MyMobSpawned() override { return Spawned; }
  Entity MyMob() const override { return Mine; }
  // Gives the same size for every mob; the tests set the number and need no camera.
  float GetMobViewportSize(Entity) const override { return ViewportSize; }
  // The interface wants a mutable scope from a const method, and the HUD is its own scope. The
  // cast is legal because the object itself is not const.
  IOnboardingScope* Scope() const override { return const_cast<TestHud*>(this); }
  // Ignores the distance it is given, so the scope test is a plain switch, independent of
  // ScopeCenterDistance.
  bool IsMobInScope(Entity, float) const override { return InScope; }
};
class TestAimHelper : public Platform::MonoBehaviour, public IOnboardingAimHelper {
 public:
  Lumora::Event<> Highlight;
  Lumora::Event<>& Show() override { return Highlight; }
};
// Mob is what the shot lookup compares, Shooted the event it hands out; a test raises that event
// to let the mob shoot.
class TestPawnView : public Platform::MonoBehaviour {
 public:
  Entity Mob;
  Lumora::Event<> Shooted;
};

// Host session 1 and the client's session 0; the local player in slot 0 with its client pawn.
class BattleTriggerTest : public Testing::OnboardingBattleTest {
 protected:
  void SetUp() override {
    OnboardingBattleTest::SetUp();
    pawn = Pawn({.session = 0});
    // Taken from the pawn's own data, so the tests can find the player entity that belongs to it.
    localId = Mob(pawn, 0).Id();
    Platform::GameObject* holder = Platform::GameObject::Create("WorldView", &scenes.ActiveScene());
    holder->SetActive(false);  // its events only: the view's own start-up never runs
    view = holder->AddComponent<GameWorldView>();
    OnboardingBattle::Internal::WorldView = [this] { return view; };
  }
  template <class T, class Configure>
  T* MakeTrigger(Configure&& configure, Platform::GameObject* parent = nullptr) {
    Platform::GameObject* object = Platform::GameObject::Create("Trigger", &scenes.ActiveScene());
    // The parent is set while the trigger is still to come, since the HUD triggers look for their
    // HUD above them when they start.
    if (parent != nullptr) object->transform().SetParent(&parent->transform());
    // Kept inactive until configured: the trigger wakes at SetActive(true), with all its fields
    // set.
    object->SetActive(false);
    T* trigger = object->AddComponent<T>();
    trigger->Delay = 0.0f;
    trigger->IsOneTimeOnScene = false;
    trigger->_triggerId = Id(++ids);
    configure(*trigger);
    object->SetActive(true);
    return trigger;
  }
  template <class Change>
  void Edit(Change&& change) {
    // Works on a copy: a change becomes visible to the triggers through SetComponentData, not
    // before.
    MobData data = Mob(pawn, 0);
    change(data);
    Client().SetComponentData(pawn, data);
  }

  Entity pawn;
  GameWorldView* view = nullptr;
  int ids = 0;
};

TEST_F(BattleTriggerTest, StateTriggersFireOnTheirEdgesAndABadStateStopsWithOneLine) {
  auto* aim = MakeTrigger<BattleStateTrigger>([](BattleStateTrigger&) {});
  auto* bad = MakeTrigger<BattleStateTrigger>(
      [](BattleStateTrigger& t) { t.State = static_cast<BattleStateTrigger::BattleStates>(7); });
  // Gives the triggers a first reading without aim, so that the next change is an edge.
  Step();
  Edit([](MobData& m) { m.States.SetIsAim(true); });
  Step();
  // A second frame with the aim held, which must add nothing to the count.
  Step();
  EXPECT_EQ(aim->FireCount(), 1);
  Edit([](MobData& m) { m.States.SetIsAim(false); });
  Step();
  Edit([](MobData& m) { m.States.SetIsAim(true); });
  Step();
  EXPECT_EQ(aim->FireCount(), 2);
  EXPECT_FALSE(bad->enabled());
  // Five frames have run and there is one line: the bad trigger disabled itself on its first
  // check.
  EXPECT_EQ(CountLog("is neither Aim nor Cover"), 1u);

  auto* move = MakeTrigger<MoveTrigger>([](MoveTrigger&) {});
  Battle::Movement::MoveData moving;
  moving._flags = 0x02;
  Client().SetComponentData(pawn, moving);
  Step();
  EXPECT_EQ(move->FireCount(), 0);
  // Default data end the move. The trigger fires here and not while the pawn moves.
  Client().SetComponentData(pawn, Battle::Movement::MoveData());
  Step();
  EXPECT_EQ(move->FireCount(), 1) << "a move has ended";
}

TEST_F(BattleTriggerTest, ZoomAndHealthTriggersWatchTheirFractions) {
  struct ZoomCase {
    float from, to;
    bool fires;
  };
  // Fractions of the maximum zoom against a level of 0.5: upwards across it fires, starting on it
  // does not, and neither does coming down.
  const ZoomCase zooms[] = {{0.3f, 0.7f, true}, {0.5f, 0.7f, false}, {0.7f, 0.3f, false}};
  for (const ZoomCase& z : zooms) {
    auto* zoom = MakeTrigger<ZoomLevelTrigger>([](ZoomLevelTrigger&) {});
    Edit([&](MobData& m) {
      m.Stats._stats.MaxZoom = 4.0f;
      // The trigger divides by the maximum, so the fraction is scaled by 4: 0.3 becomes 1.2 and
      // 0.7 becomes 2.8, with the level at 2.
      m.Zoom = z.from * 4.0f;
    });
    Step();
    const std::int32_t before = zoom->FireCount();  // the first reading crosses up from 0
    Edit([&](MobData& m) { m.Zoom = z.to * 4.0f; });
    Step();
    EXPECT_EQ(zoom->FireCount() - before, z.fires ? 1 : 0) << z.from << " to " << z.to;
    Platform::Destroy(zoom->gameObject());
  }
  auto* noMax = MakeTrigger<ZoomLevelTrigger>([](ZoomLevelTrigger&) {});
  // The zoom itself is still 1.2 from the last case. Divided by 0 that would be infinite and above
  // every level, so a pawn without a maximum must be passed over.
  Edit([](MobData& m) { m.Stats._stats.MaxZoom = 0.0f; });
  Step();
  EXPECT_EQ(noMax->FireCount(), 0);

  auto* lost = MakeTrigger<HealthLostTrigger>([](HealthLostTrigger&) {});
  auto* armor = MakeTrigger<HealthRestoreTrigger>(
      [](HealthRestoreTrigger& t) { t.Type = HealthRestoreTrigger::RestoreTypes::Armor; });
  // The first reading of health and armour, from which the later drops and rises are measured.
  Step();
  // A drop that stays above the level does not count; 40 and then 30 lie below it and count one
  // each.
  Edit([](MobData& m) { m.SetHealth(60); });
  Step();
  EXPECT_EQ(lost->FireCount(), 0);
  Edit([](MobData& m) { m.SetHealth(40); });
  Step();
  Edit([](MobData& m) { m.SetHealth(30); });
  Step();
  EXPECT_EQ(lost->FireCount(), 2) << "each further drop below the level";
  // Each rise counts by itself, from the first reading to 10 and from 10 to 20; there is no level
  // for a restore.
  Edit([](MobData& m) { m.SetArmor(10); });
  Step();
  Edit([](MobData& m) { m.SetArmor(20); });
  Step();
  EXPECT_EQ(armor->FireCount(), 2);

  auto* zeroMax = MakeTrigger<HealthLostTrigger>([](HealthLostTrigger&) {});
  // A maximum of 0 gives no fraction to compare, so the trigger stays quiet although health is
  // left at 30.
  Edit([](MobData& m) { m.Stats._stats.Health = 0; });
  Step();
  EXPECT_EQ(zeroMax->FireCount(), 0);
}

TEST_F(BattleTriggerTest, KillAndStartMatchFollowTheWorldViewsEvents) {
  auto* kills = MakeTrigger<KillTrigger>([](KillTrigger& t) { t.Count = 2; });
  auto* start = MakeTrigger<StartMatchTrigger>([](StartMatchTrigger&) {});
  // Runs Start, where the triggers subscribe to the world view; events raised earlier would be
  // lost on them.
  Step();
  const Entity local = EntitiesWorld::GetPlayerFromId(localId);
  const Entity other = MakePlayer(0, 77);
  // The first entity is the one that died, the second the killer. Swapped, the local player's own
  // death would count as a kill.
  view->MobDied.Raise(local, other, {});  // the local player died: no kill
  view->MobDied.Raise(other, local, {});
  EXPECT_EQ(kills->FireCount(), 0);
  view->MobDied.Raise(other, local, {});
  EXPECT_EQ(kills->FireCount(), 1);
  view->MobDied.Raise(other, local, {});
  EXPECT_EQ(kills->FireCount(), 1) << "only the Count-th kill";

  Step();  // one frame after start: not ready yet, so it waits for the event
  EXPECT_EQ(start->FireCount(), 0);
  // The event fires the trigger at once, without another frame.
  view->ReadyForPlay.Raise(local);
  EXPECT_EQ(start->FireCount(), 1);
}

TEST_F(BattleTriggerTest, HudAimHelperAndPawnViewTriggersAndTheirSubscriptionsGoWithThem) {
  Platform::GameObject* hudObject = Platform::GameObject::Create("Hud", &scenes.ActiveScene());
  auto* hud = hudObject->AddComponent<TestHud>();
  // Placed under the HUD's object, where the trigger finds the HUD's interface.
  auto* perk = MakeTrigger<UsePerkTrigger>(
      [](UsePerkTrigger& t) { t.Type = GDI::Perks::BuffKind::Active_HoldBreath; }, hudObject);
  auto* scope = MakeTrigger<TargetInScopeTrigger>([](TargetInScopeTrigger&) {}, hudObject);
  // Exists before the shoot trigger does, so it stands for the mobs found at the start; the late
  // one below stands for those that arrive through the event.
  const Entity enemy = Pawn({.session = 0, .position = {0, 0, 10}, .team = 1});
  // The perk trigger learns its pawn from this event, so it has to come before the perk is
  // switched on.
  hud->Spawned.Raise(EntitiesWorld::GetPlayerFromId(localId), pawn);
  Edit([](MobData& m) { m.Stats.SetActivePerk(GDI::Perks::BuffKind::Active_HoldBreath); });
  Step();
  Step();
  EXPECT_EQ(perk->FireCount(), 1) << "once per pawn life";
  // Larger than the required 0.6 but still outside the scope, so the size alone must not fire.
  hud->ViewportSize = 0.7f;
  Step();
  EXPECT_EQ(scope->FireCount(), 0);
  hud->InScope = true;
  Step();
  EXPECT_EQ(scope->FireCount(), 1);

  // The plain trigger merely provides an object in the scene to carry the aim helper.
  auto* helper = MakeTrigger<TriggerBase>([](TriggerBase&) {})->gameObject()->AddComponent<TestAimHelper>();
  auto* flare = MakeTrigger<FlareTrigger>([](FlareTrigger&) {});
  Step();
  helper->Highlight.Raise();
  EXPECT_EQ(flare->FireCount(), 1);
  Platform::Destroy(flare->gameObject());
  Step();
  EXPECT_TRUE(helper->Highlight.Empty()) << "the flare trigger leaves the aim helper it kept";

  std::vector<TestPawnView*> views;
  // Captures the list by reference, so views added later are found too. A mob without a view gets
  // an empty source.
  OnboardingViews::Internal::ShotSource = [&](Entity mob) {
    for (TestPawnView* v : views)
      if (v->Mob == mob) return PawnShotSource{v, &v->Shooted};
    return PawnShotSource{};
  };
  auto makeView = [&](Entity mob) {
    auto* v = Platform::GameObject::Create("View", &scenes.ActiveScene())->AddComponent<TestPawnView>();
    v->Mob = mob;
    views.push_back(v);
    return v;
  };
  TestPawnView* enemyView = makeView(enemy);
  TestPawnView* ownView = makeView(pawn);
  // Made after both views, so that its start finds them through the lookup.
  auto* shots = MakeTrigger<ShootTrigger>([](ShootTrigger&) {});
  Step();
  // One and not two: the local pawn's view is on the trigger's own side and is left out, which is
  // why its shot below does not count.
  EXPECT_EQ(shots->SubscribedViews(), 1u);
  ownView->Shooted.Raise();
  enemyView->Shooted.Raise();
  EXPECT_EQ(shots->FireCount(), 1);
  const Entity late = Pawn({.session = 0, .position = {5, 0, 10}, .team = 1});
  // Has to be in the list before the spawn event, because the trigger asks for the mob's view
  // while handling it.
  TestPawnView* lateView = makeView(late);
  Battle::GameModes::MobSpawnEvent spawn;
  // The side is judged by the team in the event; 1 is the enemy's.
  spawn.TeamId = 1;
  view->MobSpawned.Raise(Entity(), late, spawn);
  lateView->Shooted.Raise();
  EXPECT_EQ(shots->FireCount(), 2);
  Platform::Destroy(enemyView->gameObject());  // a view that goes first is never touched again
  // Takes the destroyed view out of the lookup, which would otherwise read Mob from a dead object.
  views.erase(views.begin());
  Step();
  Platform::Destroy(shots->gameObject());
  Step();
  // Both kinds of subscription must be gone: the one at the late view and the one for spawns at
  // the world view.
  EXPECT_TRUE(lateView->Shooted.Empty());
  EXPECT_TRUE(view->MobSpawned.Empty());
}

TEST_F(BattleTriggerTest, MedkitAdviceNeedsLowHealthAndAMedkitAndKeepsItsTimeout) {
  auto* advice = MakeTrigger<AdviceUseMedkitTrigger>([](AdviceUseMedkitTrigger&) {});
  Battle::Buffs::ConsumablesData consumables;
  // A medkit has to be in stock and its state Ready; the health is the condition still open, so
  // the first frame gives no advice.
  consumables.MedikitCount = 1;
  consumables.MedikitState.State = Battle::Buffs::BuffState::Ready;
  const Entity player = EntitiesWorld::GetPlayerFromId(localId);
  Client().SetComponentData(player, consumables);
  Step();
  EXPECT_EQ(advice->FireCount(), 0);
  Edit([](MobData& m) { m.SetHealth(40); });
  Step();
  EXPECT_EQ(advice->FireCount(), 1);
  // Health is still low, but 5 s are less than the timeout of 10. The next step makes 10.1 s and
  // the advice comes again.
  Step(5.0);
  EXPECT_EQ(advice->FireCount(), 1);
  Step(5.1);
  EXPECT_EQ(advice->FireCount(), 2);
}

TEST_F(BattleTriggerTest, MoveAdviceAfterTwoHitsAtOnePointOrALongIdleTime) {
  auto* advice = MakeTrigger<AdviceMoveTrigger>([](AdviceMoveTrigger& t) { t.TimeWithoutAction = 30.0f; });
  // The default data stay unchanged, so both hits are taken at the same point.
  Client().SetComponentData(pawn, Battle::Movement::MoveData());
  Step();
  const Entity local = EntitiesWorld::GetPlayerFromId(localId);
  // The first entity is the one that was hit; the attacker is left empty, as the advice does not
  // depend on it.
  view->MobHit.Raise(local, Entity(), {});
  Step();
  EXPECT_EQ(advice->FireCount(), 0);
  view->MobHit.Raise(local, Entity(), {});
  Step();
  EXPECT_EQ(advice->FireCount(), 1) << "pinned down at one point without a medkit";

  // A separate trigger has its own timeout, so the advice just given does not hold this one back.
  auto* idle = MakeTrigger<AdviceMoveTrigger>([](AdviceMoveTrigger& t) { t.TimeWithoutAction = 2.0f; });
  // Running counts as action and sets the idle time back before the measurement starts.
  Edit([](MobData& m) { m.States.SetMobState(Battle::Entities::Mob::EState::Run); });
  Step();
  Edit([](MobData& m) { m.States.SetMobState(Battle::Entities::Mob::EState::Idle); });
  Step(1.0);
  EXPECT_EQ(idle->FireCount(), 0);
  // 1.0 and 1.5 make 2.5 s of idling, past the 2 s set above; after the first second it was still
  // too early.
  Step(1.5);
  EXPECT_EQ(idle->FireCount(), 1);
}

TEST_F(BattleTriggerTest, SteadyFramesOfThePollingTriggersAllocateNothing) {
  MakeTrigger<BattleStateTrigger>([](BattleStateTrigger&) {});
  MakeTrigger<MoveTrigger>([](MoveTrigger&) {});
  MakeTrigger<ZoomLevelTrigger>([](ZoomLevelTrigger&) {});
  MakeTrigger<HealthLostTrigger>([](HealthLostTrigger&) {});
  MakeTrigger<HealthRestoreTrigger>([](HealthRestoreTrigger&) {});
  MakeTrigger<AdviceUseMedkitTrigger>([](AdviceUseMedkitTrigger&) {});
  MakeTrigger<AdviceMoveTrigger>([](AdviceMoveTrigger&) {});
  // Without move data the move triggers would have nothing to read, and the frames would measure
  // less than they should.
  Client().SetComponentData(pawn, Battle::Movement::MoveData());
  for (int i = 0; i < 3; ++i) Step();  // warm-up: starts, first reads
  ::Testing::AllocationCounter counter;
  // The pawn's data are not changed during these frames, so what is counted is the polling itself
  // and not the answer to a change.
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(counter.Stop(), 0u);
}

}  // namespace
}  // namespace Korvane::View::Triggers
