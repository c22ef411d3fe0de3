// Scenario of auto fire in an offline battle over the loopbacks: the shipped controller template's
// inactive AutoFire object switched on and the pawn turned towards a bot. The client sends fire requests,
// the host's pawn shoots and hits a bot, and the client shows the shots: flash and sound on the pawn's
// weapon, a camera kick, tracers and hit marks. A bot killed there drops its weapon and is removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "battle/host/bot_match_support_test.h"
#include "battle/host/game_world.h"
#include "battle/world/battle_api.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "platform/animator.h"
#include "platform/component_collision.h"
#include "platform/object_search.h"
#include "platform/rigidbody.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/auto_fire.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/particle_effect.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/weapons/shoot_mark.h"
#include "view/battle/world/assets.h"
#include "view/battle/world/offline_battle_test_support_test.h"

namespace Korvane::View {
namespace {

using Battle::EntitiesWorld;
using Battle::Api::NetInputData;
using Battle::Entities::MobData;
using Battle::Entities::PlayerId;
using Entities::MobView;

// The client's battle API, recording each input on its way to the real one.
class RecordingBattleApi final : public Battle::Api::IBattleApi {
 public:
  explicit RecordingBattleApi(Battle::Api::IBattleApi& real) : _real(real) {}
  void StartPlay(std::uint64_t uid, std::uint32_t matchSession, bool testPlayer) override {
    _real.StartPlay(uid, matchSession, testPlayer);
  }
  void RequestBattleExit(PlayerId mob) override { _real.RequestBattleExit(mob); }
  void SendInput(const NetInputData& input) override {
    inputs.push_back(input);
    _real.SendInput(input);
  }
  void ForceRespawn(PlayerId id) override { _real.ForceRespawn(id); }
  void ReadyRespawn(PlayerId id) override { _real.ReadyRespawn(id); }
  void BuyMedKit(PlayerId id) override { _real.BuyMedKit(id); }
  void BuyAmmo(PlayerId id) override { _real.BuyAmmo(id); }
  void ResultsReceived() override { _real.ResultsReceived(); }
  void RunCheat(PlayerId id, std::optional<std::string_view> name, std::int32_t a, std::int32_t b) override {
    _real.RunCheat(id, name, a, b);
  }

  std::vector<NetInputData> inputs;

 private:
  Battle::Api::IBattleApi& _real;
};

class AutoFireScenarioTest : public Testing::OfflineBattleTest {
 protected:
  void TearDown() override {
    if (_realApi != nullptr) Battle::GameWorld::SetBattleApi(_realApi);
    OfflineBattleTest::TearDown();
  }
  RecordingBattleApi& RecordInputs() {
    _realApi = Battle::GameWorld::BattleApi();
    _recorder.emplace(*_realApi);
    Battle::GameWorld::SetBattleApi(&*_recorder);
    return *_recorder;
  }
  static std::uint16_t HostSession() {
    for (const auto& [entity, session] : EntitiesWorld::EnumerateSessions(false))
      if (session.IsHost) return session.SessionId();
    return 0;
  }
  static Battle::PlayerData HostPlayer(std::uint16_t session, std::uint64_t uid) {
    for (const Platform::Entity e : EntitiesWorld::EnumeratePlayers(session)) {
      Battle::PlayerData data;
      if (EntitiesWorld::TryGetPlayerData(e, data, session) && data.Uid == uid) return data;
    }
    return {};
  }
  // Turns the client pawn's body towards the mob (the pitch is auto fire's).
  static void TurnTowards(Spectator::PlayerController& controller, const MobData& pawn,
                          const MobData& target) {
    const glm::vec3 d = target.Position - pawn.Position;
    if (std::fabs(d.x) + std::fabs(d.z) < 1e-3f) return;
    controller.SetLook(glm::vec3(0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f));
  }

  // Bots move from cover to cover: the pawn turns to each in turn, a second apiece.
  static void TurnToABot(Spectator::PlayerController& controller, int frame) {
    Platform::EntityManager& client = *EntitiesWorld::GetEntityManager(0);
    const Platform::Entity pawn = controller.Pawn();
    std::vector<Platform::Entity> bots;
    for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0))
      if (mob != pawn && client.HasComponent<MobData>(mob)) bots.push_back(mob);
    if (pawn.IsNull() || !client.HasComponent<MobData>(pawn) || bots.empty()) return;
    const Platform::Entity bot = bots[static_cast<std::size_t>(frame / 15) % bots.size()];
    TurnTowards(controller, client.GetComponentData<MobData>(pawn), client.GetComponentData<MobData>(bot));
  }
  // The shipped controller's auto fire, switched on.
  // The skeleton's bodies of a character view (those its colliders link to the view).
  static std::vector<Platform::Rigidbody*> SkeletonBodies(const MobView& shown) {
    std::vector<Platform::Rigidbody*> bodies;
    for (Platform::Rigidbody* body : shown.gameObject()->GetComponentsInChildren<Platform::Rigidbody>(true))
      if (body->gameObject()->GetComponent<Entities::MobViewLink>() != nullptr) bodies.push_back(body);
    return bodies;
  }
  static Spectator::AutoFire* SwitchOnAutoFire(Spectator::PlayerController& controller) {
    const auto found = controller.gameObject()->GetComponentsInChildren<Spectator::AutoFire>(true);
    if (found.empty()) return nullptr;
    found.front()->gameObject()->SetActive(true);
    return found.front();
  }

  Battle::Api::IBattleApi* _realApi = nullptr;
  std::optional<RecordingBattleApi> _recorder;
};

TEST_F(AutoFireScenarioTest, ABotInTheLineOfFireIsShotByTheLocalPlayerAndTheShotsShowOnTheClient) {
  GameWorldView* view = ReadyBattle();
  ASSERT_NE(view, nullptr) << Journal();
  Spectator::PlayerController* controller = view->MainPlayerController();
  ASSERT_NE(controller, nullptr);
  const auto found = controller->gameObject()->GetComponentsInChildren<Spectator::AutoFire>(true);
  ASSERT_EQ(found.size(), 1u) << "the controller template carries auto fire";
  Spectator::AutoFire* autoFire = found.front();
  EXPECT_FALSE(autoFire->gameObject()->activeSelf()) << "nothing switches it on by itself";
  EXPECT_EQ(autoFire->_playerController.Get(), controller) << "it fires for its own controller";

  const std::uint16_t host = HostSession();
  ASSERT_NE(host, 0);
  const PlayerId seat = Battle::Testing::SeatOf(host, 1001);
  ASSERT_FALSE(seat.IsNull());
  const std::uint16_t shotsBefore = HostPlayer(host, 1001).TotalShoots;
  RecordingBattleApi& api = RecordInputs();
  int kicks = 0;
  controller->Shooted.Subscribe([&] { ++kicks; });
  bool recoiled = false;
  int marksSeen = 0;
  std::vector<Shooting::ShootMark*> marks;
  autoFire->gameObject()->SetActive(true);

  Platform::EntityManager& server = *EntitiesWorld::GetEntityManager(host);
  bool botHit = false;
  int flashes = 0, shotSounds = 0;
  // What the client showed so far; the pawn's shown view changes when it respawns.
  const auto sample = [&] {
    if (const auto* camera = controller->GetCameraController())
      recoiled |= std::fabs(camera->RecoilRotation().w) < 1.0f - 1e-6f;
    Platform::FindObjectsOfType(Platform::SceneManager::Main(), marks);
    marksSeen = std::max(marksSeen, static_cast<int>(marks.size()));
    const MobView* shown = MobView::FindMobView(controller->Pawn(), MobView::ESearchType::Enabled);
    const Entities::ShootEntityView* weapon = shown != nullptr ? shown->ItemView() : nullptr;
    if (weapon == nullptr) return;
    if (const auto* flash = weapon->_muzzleFlashGfx.Get()) flashes = std::max(flashes, flash->PlayCount());
    if (const auto* source = weapon->_shootSfxSource.Get())
      shotSounds = std::max(shotSounds, source->OneShotCount());
  };
  for (int frame = 0; frame < 15 * 90 && !botHit; ++frame) {
    TurnToABot(*controller, frame);
    Frame();
    sample();
    for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(host)) {
      const auto* data = server.GetComponentPtr<MobData>(mob);
      botHit |= data != nullptr && data->Id() != seat && data->LastHitterRoomId == seat;
    }
  }
  // The client's bullets land a few frames after the host's hit (bounded).
  for (int frame = 0; frame < 15 * 3 && botHit && marksSeen == 0; ++frame) {
    Frame();
    sample();
  }
  ASSERT_TRUE(botHit) << "no bot was hit by the local player\n" << Journal();

  int fired = 0;
  for (const NetInputData& input : api.inputs) {
    if (!input.UseState()) continue;
    ++fired;
    EXPECT_TRUE(std::isfinite(input.FireDirection.x) && std::isfinite(input.FireDirection.y) &&
                std::isfinite(input.FireDirection.z));
    EXPECT_GT(glm::length(input.FireDirection), 0.5f) << "a fire request carries its direction";
  }
  EXPECT_GT(fired, 0) << "the client sent fire requests";
  EXPECT_GT(HostPlayer(host, 1001).TotalShoots, shotsBefore) << "the host's pawn shot";

  // The client's side of the shots: on the weapon in the pawn's shown view, the camera and the assets.
  EXPECT_GT(flashes, 0) << "muzzle flash";
  EXPECT_GT(shotSounds, 0) << "shot sound";
  EXPECT_GT(kicks, 0) << "the controller heard its pawn's shots";
  EXPECT_TRUE(recoiled) << "the camera kicked";
  ASSERT_NE(Assets::Current(), nullptr);
  EXPECT_GT(Assets::Current()->RegisteredViewCount(), 0u) << "tracers were drawn from the weapon's template";
  EXPECT_GT(marksSeen, 0) << "bullets marked what they hit";
}

// A bot killed in the battle (by the local player's auto fire or by another bot) goes limp, drops its
// weapon, and its view is gone 10 s after its death, the weapon with it.
TEST_F(AutoFireScenarioTest, AKilledBotGoesLimpDropsItsWeaponAndItsViewIsGoneTenSecondsLater) {
  GameWorldView* view = ReadyBattle();
  ASSERT_NE(view, nullptr) << Journal();
  Spectator::PlayerController* controller = view->MainPlayerController();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(SwitchOnAutoFire(*controller), nullptr);
  // The pawn's own views (new ones after each respawn) are no bot's.
  std::vector<const MobView*> pawnViews;
  const auto dyingBot = [&]() -> MobView* {
    for (MobView* shown : MobView::AllMobViews())
      if (shown->IsDying() && shown->Variant() == Entities::ViewVariant::Default &&
          std::find(pawnViews.begin(), pawnViews.end(), shown) == pawnViews.end())
        return shown;
    return nullptr;
  };
  // Alive, the skeleton follows the animation and its colliders take part in no query.
  for (const MobView* shown : MobView::AllMobViews()) {
    if (shown->Variant() != Entities::ViewVariant::Default) continue;
    const auto bodies = SkeletonBodies(*shown);
    EXPECT_EQ(bodies.size(), 3u) << "pelvis, chest and head";
    for (const Platform::Rigidbody* body : bodies) {
      EXPECT_TRUE(body->isKinematic) << body->gameObject()->name;
      const auto* collider = body->gameObject()->GetComponent<Platform::Collider>();
      ASSERT_NE(collider, nullptr) << body->gameObject()->name;
      EXPECT_FALSE(collider->enabled) << body->gameObject()->name;
    }
  }
  MobView* dying = nullptr;
  for (int frame = 0; frame < 15 * 120 && dying == nullptr; ++frame) {
    if (const MobView* own = MobView::FindMobView(controller->Pawn(), Entities::ViewVariant::Default))
      if (std::find(pawnViews.begin(), pawnViews.end(), own) == pawnViews.end()) pawnViews.push_back(own);
    TurnToABot(*controller, frame);
    Frame();
    dying = dyingBot();
  }
  ASSERT_NE(dying, nullptr) << "no bot died in two minutes\n" << Journal();
  Platform::ObjectRef<MobView> body = dying;
  Platform::ObjectRef<Platform::GameObject> weapon =
      dying->HeldWeaponView() != nullptr ? dying->HeldWeaponView()->gameObject() : nullptr;
  ASSERT_TRUE(weapon.IsAlive()) << "it held its weapon as it fell";
  // The death reached its animator; until the ragdoll takes over, the skeleton waits for a level contact.
  Platform::Animator* animator = dying->Animator();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->GetInteger(Platform::AnimatorRecord::StringToHash("MoveState")), 15);
  EXPECT_EQ(animator->GetInteger(Platform::AnimatorRecord::StringToHash("TorsoState")), 0);
  EXPECT_FALSE(animator
                   ->CallsOf(Platform::AnimatorRecord::StringToHash("DeathDirection"),
                             Platform::AnimatorCallKind::Bool)
                   .empty());
  const std::vector<Platform::Rigidbody*> bodies = SkeletonBodies(*dying);
  ASSERT_EQ(bodies.size(), 3u);
  if (animator->enabled()) {
    for (const Platform::Rigidbody* body : bodies) {
      EXPECT_TRUE(body->isKinematic) << body->gameObject()->name;
      const auto* collider = body->gameObject()->GetComponent<Platform::Collider>();
      EXPECT_TRUE(collider->enabled && collider->isTrigger) << body->gameObject()->name;
    }
  }

  // The weapon leaves the hand once the body goes limp (at most the fall-back wait, 1.2 s).
  for (int frame = 0; frame < 15 * 2; ++frame) Frame();
  ASSERT_TRUE(body.IsAlive());
  EXPECT_EQ(body.Get()->HeldWeaponView(), nullptr);
  // Limp: the animation stops and every body of the skeleton falls as a solid.
  EXPECT_FALSE(animator->enabled());
  for (const Platform::Rigidbody* limb :
       body.Get()->gameObject()->GetComponentsInChildren<Platform::Rigidbody>(true)) {
    EXPECT_FALSE(limb->isKinematic) << limb->gameObject()->name;
    const auto* collider = limb->gameObject()->GetComponent<Platform::Collider>();
    ASSERT_NE(collider, nullptr) << limb->gameObject()->name;
    EXPECT_TRUE(collider->enabled && !collider->isTrigger) << limb->gameObject()->name;
  }
  ASSERT_TRUE(weapon.IsAlive());
  EXPECT_EQ(weapon.Get()->transform().parent(), nullptr) << "dropped into the scene";

  for (int frame = 0; frame < 15 * 9; ++frame) Frame();  // 11 s after the death
  EXPECT_FALSE(body.IsAlive()) << "the body is removed";
  for (int frame = 0; frame < 15 * 3; ++frame) Frame();  // 10 s after the drop
  EXPECT_FALSE(weapon.IsAlive()) << "and the dropped weapon";
}

}  // namespace
}  // namespace Korvane::View
