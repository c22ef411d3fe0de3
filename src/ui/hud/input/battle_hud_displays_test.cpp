// The displays of the shipped battle HUD over an offline battle with the player settings of the game root:
// the match clock and score panel of the running mode, the minimap strip filled from the scene map, the
// compass tracking the session's players, the radar, the scope overlay while aiming, mob indicator panels,
// damage numbers on a hit by the local player, the blood overlay when the pawn loses health, the
// concentration effect of the second perk, and the latency value and texts (never keys) in each language.
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/player_data.h"
#include "core/common_game.h"
#include "core/game_settings.h"
#include "gamedata/localization.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device_info.h"
#include "platform/gradient.h"
#include "platform/renderer.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud/concentration_effect.h"
#include "ui/hud/hud/game_mode_views.h"
#include "ui/hud/hud/hit_effects.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/mob_indicators.h"
#include "ui/hud/hud/notification_queue.h"
#include "ui/hud/hud/scope_ui.h"
#include "ui/hud/map/battle_map_view.h"
#include "ui/hud/map/compass.h"
#include "ui/hud/offline_hud_test_support_test.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

// Last: its namespace hides Korvane::Battle from Korvane::View::UI.
#include "ui/hud/map/radar.h"

namespace Korvane::View::UI {
namespace {

using Korvane::Battle::EntitiesWorld;
using Korvane::Battle::Entities::MobData;

class BattleHudDisplays : public Testing::OfflineHudTest {
 protected:
  void Start(const Korvane::Battle::Testing::BotMatchPlan& plan = {.durationSeconds = 120}) {
    view = ReadyBattle(plan);
    ASSERT_NE(view, nullptr) << Journal();
    controller = view->MainPlayerController();
    ASSERT_NE(controller, nullptr);
    playerUI = dynamic_cast<PlayerUI*>(view->MainPlayerUI());
    ASSERT_NE(playerUI, nullptr) << Journal();
    hud = playerUI->GetHud();
    ASSERT_NE(hud, nullptr);
  }
  // The first object of that name under the HUD, inactive ones too.
  Platform::GameObject* Find(const std::string& name, Platform::GameObject* under = nullptr) const {
    Platform::GameObject* root = under != nullptr ? under : hud->gameObject();
    for (Platform::Transform* t : root->GetComponentsInChildren<Platform::Transform>(true))
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  }
  template <class T>
  T* Component(const std::string& name) const {
    Platform::GameObject* o = Find(name);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }
  std::string TextOf(Platform::GameObject* o) const {
    const auto* label = o != nullptr ? o->GetComponent<Platform::TextLabel>() : nullptr;
    return label != nullptr ? label->text() : std::string("<no label>");
  }
  Platform::EntityManager* Manager() const { return EntitiesWorld::GetEntityManager(0); }
  bool PawnAlive() const {
    const Platform::Entity pawn = controller->Pawn();
    return !pawn.IsNull() && Manager()->HasComponent<MobData>(pawn) &&
           !Manager()->GetComponentData<MobData>(pawn).IsDead();
  }
  void WaitForLivingPawn() {
    for (int i = 0; i < 1500 && !PawnAlive(); ++i) Frame();
    ASSERT_TRUE(PawnAlive()) << Journal();
  }
  // A living pawn with the HUD shown: after a death the HUD comes back once the death window's play
  // button is answered.
  void WaitForPlayingHud() {
    for (int i = 0; i < 1500; ++i) {
      if (PawnAlive() && hud->gameObject()->activeInHierarchy()) return;
      Platform::GameObject* play = Find("PlayButton", playerUI->gameObject());
      if (play != nullptr && play->activeInHierarchy() &&
          play->GetComponent<Platform::Button>()->interactable())
        Platform::EventSystem::Tap(*play);
      Frame();
    }
    auto* death = playerUI->DeathWindow();
    FAIL() << "the HUD never came back: pawn alive " << PawnAlive() << ", pawn view "
           << (controller->PawnView() != nullptr) << ", HUD shown " << hud->gameObject()->activeSelf()
           << ", death window open " << (death != nullptr && death->IsOpened()) << ", current window "
           << (playerUI->CurrentWindow() ? playerUI->CurrentWindow()->gameObject()->name
                                         : std::string("none"))
           << ", shown window "
           << (playerUI->CurrentViewWindow() ? playerUI->CurrentViewWindow()->gameObject()->name
                                             : std::string("none"))
           << "\n"
           << Journal();
  }
  void Quit() {
    view->HardQuit();
    Frame();
  }

  GameWorldView* view = nullptr;
  Spectator::PlayerController* controller = nullptr;
  PlayerUI* playerUI = nullptr;
  Hud* hud = nullptr;
};

TEST_F(BattleHudDisplays, TheMatchClockCountsDownAndTheModesPanelShowsTheScore) {
  Start();
  if (HasFatalFailure()) return;
  // A death match on Cuba: only the death match panel shows, and it found its window manager.
  auto* deathMatch = Component<DeathMatchView>("DeathMatchPanel");
  ASSERT_NE(deathMatch, nullptr);
  EXPECT_TRUE(deathMatch->gameObject()->activeInHierarchy());
  EXPECT_EQ(deathMatch->GetPlayerUI(), playerUI);
  EXPECT_FALSE(Find("TeamDeathMatchPanel")->activeSelf());
  EXPECT_FALSE(Find("LastStandPanel")->activeSelf());
  EXPECT_FALSE(Find("ScoreBar", deathMatch->gameObject())->activeSelf()) << "not a scored death match";

  // Every mode's panel carries its own clock, read from its own view.
  for (const char* panel : {"DeathMatchPanel", "TeamDeathMatchPanel", "LastStandPanel"}) {
    Platform::GameObject* p = Find(panel);
    ASSERT_NE(p, nullptr) << panel;
    auto* modeView = p->GetComponent<GameModeView>();
    ASSERT_NE(modeView, nullptr) << panel;
    Platform::GameObject* text = Find("MatchTimeText", p);
    ASSERT_NE(text, nullptr) << panel;
    const auto* binder = text->GetComponent<MatchTimeTextBinder>();
    ASSERT_NE(binder, nullptr) << panel;
    EXPECT_EQ(binder->SourceComponent(), modeView) << panel;
  }
  Platform::GameObject* clock = Find("MatchTimeText", deathMatch->gameObject());
  ASSERT_NE(clock, nullptr);
  // "mm:ss" in seconds; -1 for any other text.
  const auto shownSeconds = [&] {
    const std::string t = TextOf(clock);
    int m = 0, sec = 0;
    return t.size() == 5 && std::sscanf(t.c_str(), "%2d:%2d", &m, &sec) == 2 ? m * 60 + sec : -1;
  };
  for (int i = 0; i < 30; ++i) Frame();
  WaitForPlayingHud();  // the panels live in the HUD, which a death hides
  if (HasFatalFailure()) return;
  Frame();
  const int before = shownSeconds();
  const auto left = view->LocalGame().MatchTimeLeft();
  const int leftSeconds = left.Minutes() * 60 + left.Seconds();
  // The label shows the frame's value before the battle frame advanced the synced time.
  EXPECT_TRUE(before == leftSeconds || before == leftSeconds + 1) << TextOf(clock) << " for " << leftSeconds;
  for (int i = 0; i < 15 * 3; ++i) Frame();  // three seconds
  WaitForPlayingHud();
  if (HasFatalFailure()) return;
  Frame();
  EXPECT_LT(shownSeconds(), before) << "the clock counts down: " << TextOf(clock);
  // Score and place as the game's table has them while the bots score (the own place moves as they do).
  const std::int32_t firstRank = deathMatch->MyRank();
  for (int second = 0; second < 20; ++second) {
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_EQ(TextOf(Find("MyScoreText", deathMatch->gameObject())), std::to_string(deathMatch->MyScore()));
    EXPECT_EQ(TextOf(Find("MyRankText", deathMatch->gameObject())), std::to_string(deathMatch->MyRank()));
    if (deathMatch->MyRank() != firstRank) break;
  }
  EXPECT_GE(deathMatch->MyRank(), 1) << "a place in the table";
  Quit();
}

TEST_F(BattleHudDisplays, MinimapCompassRadarAndIndicatorsFollowTheSession) {
  Start();
  if (HasFatalFailure()) return;
  for (int i = 0; i < 20; ++i) Frame();
  WaitForPlayingHud();
  if (HasFatalFailure()) return;

  // The battle map opens the drawn map of the scene and the day.
  auto* map = Component<BattleMapView>("BattleMap");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->MapPanels().size(), 8u);
  Platform::LogCapture capture;
  hud->OpenMap();
  EXPECT_TRUE(map->IsShow()) << Journal();
  EXPECT_TRUE(Find("Map_Cuba_Day")->activeSelf());
  EXPECT_TRUE(Find("Blackout", map->gameObject())->activeSelf());
  for (const auto& m : capture.Messages()) EXPECT_EQ(m.find("[MapButton] - Awake"), std::string::npos) << m;
  map->Hide();
  EXPECT_FALSE(map->IsShow());
  for (const auto& m : log.Messages())
    EXPECT_EQ(m.find("[ABinder] - Init Fail"), std::string::npos)
        << "every display's binder finds its member: " << m;

  // The minimap strip: a widget per own-side group of the scene map, one state per point.
  auto* minimap = Component<Minimap::MinimapPanel>("Minimap");
  ASSERT_NE(minimap, nullptr);
  ASSERT_FALSE(minimap->_groups.empty()) << "filled from the map";
  bool pawnShown = false;
  for (const auto& [id, state] : minimap->_groups) {
    ASSERT_NE(state.Group, nullptr);
    EXPECT_EQ(state.PointStates.size(), static_cast<std::size_t>(state.Group->PositionsCount()));
    ASSERT_NE(state.Widget, nullptr);
    EXPECT_TRUE(state.Widget->gameObject()->activeInHierarchy());
    for (std::int32_t s : state.PointStates) pawnShown = pawnShown || s == 2 || s == 3;
  }
  const auto move = Manager()->GetComponentData<Korvane::Battle::Movement::MoveData>(controller->Pawn());
  if (minimap->_groups.contains(move.ShootPointId.Group().RawData())) {
    EXPECT_TRUE(pawnShown) << "the pawn stands on one of the strip's points";
  }
  EXPECT_EQ(Find("Content", minimap->gameObject())->transform().Children().size(), minimap->_groups.size());

  // The compass tracks every other player of the session with a shown marker.
  auto* compass = Component<Compass::CompassPanel>("Compass");
  ASSERT_NE(compass, nullptr);
  EXPECT_TRUE(compass->gameObject()->activeInHierarchy());
  std::size_t others = 0;
  for (const Platform::Entity p : EntitiesWorld::EnumeratePlayers(0)) others += p != view->LocalPlayer();
  ASSERT_GT(others, 0u) << "bots play the match";
  EXPECT_EQ(compass->_onlinePlayers.size(), others);
  ASSERT_EQ(compass->PlayerViewers().size(), others);
  Frame();
  EXPECT_GE(compass->NickShown(), 0) << "the nearest tracked player is known";
  for (std::size_t i = 0; i < others; ++i) {
    Korvane::Battle::PlayerData data;
    ASSERT_TRUE(EntitiesWorld::TryGetPlayerData(compass->_onlinePlayers[i], data, 0));
    const auto* rect = compass->PlayerViewers()[i]->gameObject()->GetComponent<Platform::RectTransform>();
    EXPECT_EQ(rect->transform()->localScale.x, 1.0f) << "shown";
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, compass->CalculateMarkerPosition(data.Position));
  }

  // The radar runs with its tier's settings and its gauge follows the value; the authored gradient
  // colours it clear while no enemy is ahead and red when the pawn faces one.
  auto* radar = Component<UI::Battle::Radar>("Radar");
  ASSERT_NE(radar, nullptr);
  const Platform::Gradient& gradient = radar->GradientColor;
  ASSERT_FALSE(gradient.colorKeys().empty()) << "the HUD's copy keeps the authored gradient";
  ASSERT_FALSE(gradient.alphaKeys().empty());
  EXPECT_FLOAT_EQ(gradient.Evaluate(0.0f).a, 0.0f);
  const Platform::Color facing = gradient.Evaluate(1.0f);
  EXPECT_FLOAT_EQ(facing.a, 1.0f);
  EXPECT_GT(facing.r, 0.9f);
  EXPECT_LT(facing.g, 0.2f);
  if (radar->gameObject()->activeSelf()) {
    ASSERT_NE(radar->Settings(), nullptr);
    for (int i = 0; i < 15 * 5; ++i) Frame();
    EXPECT_FLOAT_EQ(Component<Platform::Image>("Gauge")->fillAmount(), radar->RadarFillAmount());
  }

  // Indicator panels: one per other mob of the session, the own mob none.
  auto* indicators = Component<MobsIndicatorManager>("MobIndicators");
  ASSERT_NE(indicators, nullptr);
  // A mob spawned after this frame's placement gets its panel on the next frame.
  const auto otherMobs = [&] {
    std::size_t n = 0;
    for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) n += mob != controller->Pawn();
    return n;
  };
  // The manager places panels only while the HUD shows.
  for (int i = 0;
       i < 30 && (indicators->IndicatorCount() != otherMobs() || !hud->gameObject()->activeInHierarchy());
       ++i) {
    if (!hud->gameObject()->activeInHierarchy()) WaitForPlayingHud();
    if (HasFatalFailure()) return;
    Frame();
  }
  EXPECT_EQ(indicators->IndicatorCount(), otherMobs()) << "a panel per other mob, none for the own";

  Quit();
}

TEST_F(BattleHudDisplays, HitsShowDamageNumbersBloodAndTheScopeOverlayWhileAiming) {
  Start();
  if (HasFatalFailure()) return;
  WaitForLivingPawn();
  if (HasFatalFailure()) return;
  Frame();

  // A hit by the local player, as the battle view hands it over, flies a damage number.
  auto* floating = Component<FloatingDamage>("FloatingDamage");
  ASSERT_NE(floating, nullptr);
  Platform::Entity victim{};
  for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0))
    if (mob != controller->Pawn()) victim = mob;
  ASSERT_FALSE(victim.IsNull());
  Korvane::Battle::Entities::HitComponent hit;
  hit.Damage = 37;
  hit.BodyParts = Korvane::Battle::Shooting::BodyParts::Chest;
  hit.TargetEntity = victim;
  hit.Point = Manager()->GetComponentData<MobData>(victim).Position;
  hud->OnMobHit(EntitiesWorld::GetPlayerFromMob(victim), view->LocalPlayer(), hit);
  ASSERT_EQ(floating->Hits().size(), 1u);
  EXPECT_EQ(floating->Hits().front().Float.Get()->text(), "37");
  const Platform::ObjectRef<Platform::TextLabel> label = floating->Hits().front().Float;
  for (int i = 0; i < 15 * 3; ++i) Frame();
  if (hud->gameObject()->activeInHierarchy()) {  // a death meanwhile hides the HUD and freezes its labels
    EXPECT_FALSE(label.IsAlive()) << "gone after its lifetime";
  }

  // Aiming through the shipped zoom slider (the default zoom control) shows the scope overlay with the
  // pawn's magazine and zoom.
  Platform::GameObject* overlay = Find("ScopeOverlay");
  ASSERT_NE(overlay, nullptr);
  auto* slider = Component<Platform::Slider>("ZoomSlider");
  ASSERT_NE(slider, nullptr);
  auto* scope = overlay->GetComponent<Entities::ScopeUI>();
  ASSERT_NE(scope, nullptr);
  bool aimed = false;
  for (int attempt = 0; attempt < 10 && !aimed; ++attempt) {
    WaitForPlayingHud();
    if (HasFatalFailure()) return;
    const Platform::Rect r = slider->gameObject()->GetComponent<Platform::RectTransform>()->WorldRect();
    Platform::PointerInput finger(Platform::SceneManager::Main());
    finger.pointerId = 0;
    finger.Tap(r.min + r.size / 2.0f);
    for (int i = 0; i < 30 && !aimed && PawnAlive(); ++i) {
      Frame();
      // Bots may kill the aiming pawn: a frame counts only with the pawn alive and the HUD shown.
      aimed = hud->InAimState() && hud->gameObject()->activeInHierarchy() && PawnAlive();
    }
  }
  ASSERT_TRUE(aimed) << "the pawn never aimed\n" << Journal();
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_TRUE(scope->HasPawn());
  EXPECT_EQ(TextOf(Find("ScopeAmmo")), std::to_string(scope->Ammo()));
  EXPECT_EQ(TextOf(Find("ScopeZoomText")), scope->OpticalZoomText());
  // The distance is traced again on each read, and what the crosshair points at moves between frames.
  const std::string distance = TextOf(Find("ScopeTargetDistance"));
  EXPECT_TRUE(distance == "<size=300%>∞" || distance.ends_with(" m")) << distance;

  WaitForPlayingHud();
  if (HasFatalFailure()) return;
  // A drop of the pawn's health in its synced record (as the host's sync writes it when a bot hits the
  // pawn) starts the blood overlay on the next frame; a bot's own hit may kill at once and hide the HUD.
  auto* blood = Component<BloodSplatters>("BloodSplatters");
  ASSERT_NE(blood, nullptr);
  ASSERT_TRUE(PawnAlive());
  MobData mob = Manager()->GetComponentData<MobData>(controller->Pawn());
  ASSERT_GT(mob.Health(), 10);
  mob.SetHealth(static_cast<std::uint16_t>(mob.Health() - 10));
  Manager()->SetComponentData(controller->Pawn(), mob);
  Frame();
  std::size_t shownPieces = 0;
  for (const auto& piece : blood->Pieces()) shownPieces += piece.Get() != nullptr && piece.Get()->IsActive();
  // Pieces are pooled: earlier hits' pieces are reused once they faded.
  EXPECT_GE(shownPieces, std::size_t{blood->SplattersCountPerHit} + blood->StaticsCountPerHit) << Journal();
  Frame();
  if (blood->gameObject()->activeInHierarchy()) {  // a bot's kill in this frame hides the HUD
    EXPECT_GT(blood->gameObject()->GetComponent<Platform::CanvasGroup>()->alpha, 0.0f);
  }
  Quit();
}

// The test match's players carry no concentration perk, so the perk's states are written into the local
// player's synced record as the host's sync would: the effect follows them within a frame.
TEST_F(BattleHudDisplays, TheSecondPerksStatesRunTheConcentrationEffect) {
  Start();
  if (HasFatalFailure()) return;
  WaitForLivingPawn();
  if (HasFatalFailure()) return;
  auto* fx = Component<UIFX>("ConcentrationFX");
  ASSERT_NE(fx, nullptr);
  Platform::Renderer* plane = fx->FXPlane.Get();
  ASSERT_NE(plane, nullptr);
  ASSERT_NE(fx->Concentration, nullptr);
  ASSERT_NE(fx->ConcentrationRollback, nullptr);
  ASSERT_NE(fx->ConcentrationSFX, nullptr) << "the clip of the audio bundle";
  EXPECT_EQ(fx->ConcentrationSFX->name, "ConcentrationSfx");
  auto* source = fx->gameObject()->GetComponent<Platform::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_NE(source->OutputAudioMixerGroup(), nullptr) << "follows the effects volume";
  const int shots = source->OneShotCount();
  const int stops = source->StopCount();
  EXPECT_FALSE(plane->enabled());
  const Platform::Entity me = view->LocalPlayer();
  using Korvane::Battle::Buffs::ActivePerksData;
  using Korvane::Battle::Buffs::BuffState;
  const auto perkState = [&](BuffState state) {
    ActivePerksData perks = Manager()->GetComponentData<ActivePerksData>(me);
    perks.Perk2.Params = 20;  // slows time by half
    perks.Perk2.Buff.RollbackTime = 2.0f;
    perks.Perk2.Buff.State = state;
    Manager()->SetComponentData(me, perks);
    Frame();  // the HUD's update reads it before the next sync
  };
  perkState(BuffState::Active);
  EXPECT_TRUE(plane->enabled());
  EXPECT_EQ(plane->sharedMaterial, fx->Concentration);
  EXPECT_FLOAT_EQ(Platform::Clock::Default().TimeScale(), 0.5f) << "the game slows down";
  EXPECT_EQ(source->OneShotCount(), shots + 1);
  EXPECT_EQ(source->LastOneShotClip(), fx->ConcentrationSFX.get());
  perkState(BuffState::Active);
  EXPECT_EQ(source->OneShotCount(), shots + 1) << "played once on entering the state";
  perkState(BuffState::RollBack);
  EXPECT_TRUE(plane->enabled());
  EXPECT_EQ(plane->sharedMaterial, fx->ConcentrationRollback);
  EXPECT_EQ(source->StopCount(), stops + 1) << "the sound ends with the roll-back";
  perkState(BuffState::Cooldown);
  EXPECT_FALSE(plane->enabled());
  EXPECT_FLOAT_EQ(Platform::Clock::Default().TimeScale(), 1.0f);
  Quit();
}

// The HUD as a player sees it in each shipped language: the latency value shows the input round trip of
// the in-process loopback in milliseconds, every kill-streak toast reads as text, and no shown label
// carries a table key or an unfilled template.
TEST_F(BattleHudDisplays, TheLatencyShowsTheRoundTripAndNoToastOrLabelShowsAKey) {
  // The shipped tables, looked up as the game view's start installs its localizers.
  const std::unique_ptr<GDI::LocalizationInfo> tables = GDI::LocalizationInfo::CreateBuiltIn();
  Platform::SystemLanguage language = Platform::SystemLanguage::English;
  tables->LanguageSource = [&language] { return language; };
  GDI::LocalizationInfo* shipped = tables.get();
  Lumora::Binding::ABinder::LocalizerFunc = [shipped](const std::string& key) {
    return shipped->GetString(key);
  };
  Common::Engine::Game::LocalizerFunc = Lumora::Binding::ABinder::LocalizerFunc;
  struct Uninstall {
    ~Uninstall() {
      Lumora::Binding::ABinder::LocalizerFunc = nullptr;
      Common::Engine::Game::LocalizerFunc = nullptr;
    }
  } uninstall;
  Common::Engine::Game::Settings()->ShowLatency.Set(true);
  // On the target range no one shoots the pawn, so no death cuts the toast series short.
  Start({.match = GDI::EntityType(0xC102), .durationSeconds = 240});
  if (HasFatalFailure()) return;
  WaitForPlayingHud();
  if (HasFatalFailure()) return;

  // A loopback hands a message on a frame after its send, each way: one to four frames of 1/15 s.
  for (int i = 0; i < 30; ++i) Frame();
  Platform::GameObject* latency = Find("LatencyDisplay");
  ASSERT_NE(latency, nullptr);
  EXPECT_TRUE(latency->activeInHierarchy()) << "shown with the setting on";
  const std::string shown = TextOf(Find("Value", latency));
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.find_first_not_of("0123456789"), std::string::npos) << shown;
  EXPECT_GE(std::stoi(shown), 1000 / 15 - 1) << shown;
  EXPECT_LE(std::stoi(shown), 4000 / 15 + 1) << shown;

  std::set<std::string> keys;  // every key of the three tables
  for (GDI::LocalizationAsset* table : tables->EnumerateLocalizations())
    for (const auto& pair : table->_strings) keys.insert(pair.Key);
  const auto keyIn = [&keys](const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find_first_of(" \n", at);
      const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (word.find('/') != std::string::npos && keys.contains(word)) return word;
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return std::string();
  };
  auto* streaks = dynamic_cast<UINotificationQueue*>(hud->_killStreaksNotify.Get());
  ASSERT_NE(streaks, nullptr);
  for (const Platform::SystemLanguage each :
       {Platform::SystemLanguage::English, Platform::SystemLanguage::Russian,
        Platform::SystemLanguage::Turkish}) {
    language = each;
    SCOPED_TRACE(Platform::ToString(each));
    WaitForPlayingHud();
    if (HasFatalFailure()) return;
    // Every kill-streak kind at once, the series as a triple kill: the toasts come one after another.
    const Platform::Entity self = controller->PlayerEntity();
    Korvane::Battle::PlayerData data = Manager()->GetComponentData<Korvane::Battle::PlayerData>(self);
    data.SetKillStreaks(0x1FFu);
    data.SetCurrentKillSeries(3);
    Manager()->SetComponentData(self, data);
    std::set<std::string> toasts;
    for (int i = 0; i < 15 * 40 && (toasts.size() < 9 || streaks->IsShowing()); ++i) {
      Frame();
      if (streaks->IsShowing() && !streaks->Message().empty()) toasts.insert(streaks->Message());
    }
    EXPECT_EQ(toasts.size(), 9u) << "one toast per kind";
    for (const std::string& toast : toasts) {
      EXPECT_EQ(keyIn(toast), "") << toast;
      EXPECT_EQ(toast.find("Killstreaks"), std::string::npos) << toast;
    }
    // The labels shown now, over the HUD and its windows.
    for (const Platform::TextLabel* label :
         playerUI->gameObject()->GetComponentsInChildren<Platform::TextLabel>()) {
      if (!label->gameObject()->activeInHierarchy()) continue;
      EXPECT_EQ(keyIn(label->text()), "") << label->gameObject()->name << ": " << label->text();
      EXPECT_EQ(label->text().find("{0"), std::string::npos)
          << label->gameObject()->name << ": " << label->text();
    }
  }
  Quit();
}

}  // namespace
}  // namespace Korvane::View::UI
