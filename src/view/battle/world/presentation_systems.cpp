/*
 * Starts asynchronous view loads for spawn events, binds the finished views to their mobs, walks
 * the bound views once per update and passes deaths on to views, target boards and the installed
 * world hook. A spawn is copied into a detached coroutine that loads through the catalog, so it
 * can finish frames later, when the system, the mob or the request itself may be out of date. Weak
 * tokens and request counters catch those cases before a view is bound. The walk writes mob data
 * back after each view and disposes views whose mob vanished. Registration has to come before a
 * world looks these systems up.
 */
#include "view/battle/world/presentation_systems.h"

#include <exception>
#include <string>

#include "battle/world/buff_records.h"
#include "core/entity_extensions.h"
#include "core/lumora_system_registry.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "platform/renderer.h"
#include "platform/ui_widgets.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/hit_presentation.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/weapons/target_view.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View {

using Battle::EntitiesWorld;
using Battle::PlayerData;
using Battle::Entities::MobData;
using Battle::Entities::MobDeathEvent;
using Battle::GameModes::MobSpawnEvent;
using Entities::MobView;
using Entities::ViewVariant;
using Lumora::StringFormat;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::LogType;
using Lumora::Utils::Logger::Modules;

namespace {

// These names go into log lines, and the tests count lines by them, so changing one also changes
// what the tests match. Any value without its own case reads "_Count".
const char* VariantName(ViewVariant variant) {
  switch (variant) {
    case ViewVariant::Default:
      return "Default";
    case ViewVariant::View1:
      return "View1";
    case ViewVariant::View3:
      return "View3";
    case ViewVariant::Icon:
      return "Icon";
    default:
      return "_Count";
  }
}

// The key of a mob's spawn requests of one variant.
std::pair<std::uint64_t, std::int32_t> RequestKey(Platform::Entity mob, ViewVariant variant) {
  // The index fills the upper 32 bits and the version the lower 32, so index 5, version 3 gives 5
  // * 2^32 + 3 = 21474836483. Going through uint32 first stops a negative version from
  // sign-extending over the index half. Two mobs that share an index but not a version count their
  // requests apart.
  return {static_cast<std::uint64_t>(static_cast<std::uint32_t>(mob.Index)) << 32 |
              static_cast<std::uint32_t>(mob.Version),
          static_cast<std::int32_t>(variant)};
}

std::string EntityText(Platform::Entity e) {
  return "Entity(" + std::to_string(e.Index) + ":" + std::to_string(e.Version) + ")";
}

// A task nobody awaits: its failure is logged with the owner's name instead of being lost.
Platform::Task<void> Detached(Platform::Task<void> work, const char* owner) {
  // The task is a by-value parameter, so this coroutine's frame owns the work until it ends. The
  // owner is kept as a bare pointer, which suits the string literals passed here; a temporary
  // string's buffer would be gone by the time an error is logged.
  try {
    co_await work;
  } catch (const std::exception& error) {
    Debug::LogError(Modules::Battle, std::string("[") + owner + "] - " + error.what());
  }
}

// Every death of the frame whose victim is a client id, as a copy.
template <class F>
void ForEachClientDeath(Platform::EntityManager& manager, Battle::GameModes::Support::EntityList& events,
                        Platform::EntityQuery& query, F&& handle) {
  events.Take(query);
  for (const Platform::Entity e : events) {
    const auto* death = manager.GetComponentPtr<MobDeathEvent>(e);
    // The handler gets a copy because it may start coroutines or call out to code that changes the
    // entities, after which the component pointer could be stale.
    if (death != nullptr && death->Victim.IsClientId()) handle(MobDeathEvent(*death));
  }
}

// The hand's new item view; nothing when the view went meanwhile.
Platform::Task<void> SwitchItemInHand(Entities::ItemViews& catalog, Platform::ObjectRef<MobView> view,
                                      GDI::WeaponItem item) {
  // The reference is resolved when the switch begins, so a view destroyed before that ends the
  // task quietly instead of being used.
  MobView* live = view.Get();
  if (live == nullptr) co_return;
  Platform::Task<MobView*> switched = catalog.SwitchWeapon(live, item);
  co_await switched;
}

bool MobExists(Platform::Entity mob) {
  Platform::EntityManager* manager = ECS::EntityExtensions::EntityManager();
  // The order matters: the manager may be absent, and the component is asked for after the entity
  // is known to exist. An entity that lives on without MobData counts as gone.
  return manager != nullptr && manager->Exists(mob) && manager->HasComponent<MobData>(mob);
}

}  // namespace

}  // namespace Korvane::View

namespace Korvane::View::UI::GameModeViews {

void GMView_SpawnMobView::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  _events.Take(GetEntityQuery<MobSpawnEvent>());
  for (const Platform::Entity e : _events) {
    // The coroutine takes the event by value, since loading can outlast the event entity. The
    // pointer is fetched anew for each entity, as starting a spawn runs other code in between.
    if (const auto* spawn = manager.GetComponentPtr<MobSpawnEvent>(e)) {
      (void)Detached(SpawnMobViewAsync(*spawn), "GMView_SpawnMobView");
    }
  }
  _targetEvents.Take(GetEntityQuery<Battle::GameModes::TargetSpawnEvent>());
  for (const Platform::Entity e : _targetEvents) {
    if (const auto* spawn = manager.GetComponentPtr<Battle::GameModes::TargetSpawnEvent>(e)) {
      (void)Detached(SpawnTargetViewAsync(*spawn), "GMView_SpawnMobView");
    }
  }
}

Platform::Task<void> GMView_SpawnMobView::SpawnTargetViewAsync(Battle::GameModes::TargetSpawnEvent spawn) {
  Platform::EntityManager& manager = GetEntityManager();
  const auto* session = manager.GetComponentPtr<Battle::GameModes::GameModeData>(spawn.Session);
  // This test comes before the catalog is needed, so a host copy of the session never reaches the
  // throw below.
  if (session == nullptr || session->IsHost) co_return;
  Entities::ItemViews* catalog = BattleViewCatalog::Get();
  if (catalog == nullptr) throw Lumora::InvalidOperationException("no view catalog is loaded");
  // Taken before the await: afterwards `this` and the manager reference may be used only while the
  // token has not expired.
  std::weak_ptr<int> alive = _alive;
  Platform::Task<Entities::TargetView*> made =
      catalog->GetEntityViewOf<Entities::TargetView>(spawn.Type, nullptr, false, ViewVariant::Default);
  Entities::TargetView* view = co_await made;
  if (view == nullptr) co_return;
  // The world went, or the target died while its board loaded: no board for it.
  const auto* range =
      alive.expired()
          ? nullptr
          : manager.GetComponentPtr<Battle::GameModes::PveShootTargetsGameModeData>(spawn.Session);
  // The target is looked up by id after the load, so one that died in the meantime yields a null
  // entity. An expired token leaves the range null without touching the manager, and both cases
  // end in the same clean-up of the loaded board.
  const Platform::Entity target = range != nullptr ? range->FindTarget(spawn.Id) : Platform::Entity::Null();
  if (target.IsNull()) {
    Platform::Destroy(view->gameObject());
    co_return;
  }
  view->gameObject()->SetActive(true);
  view->Init(target);
  Debug::Log(Modules::Battle,
             StringFormat("{0} - {1}: created board {2} for target {3}", "GMView_SpawnMobView",
                          "SpawnTargetView", spawn.Type.ToString(), static_cast<int>(view->Target().Id)));
}

Platform::Task<void> GMView_SpawnMobView::SpawnMobViewAsync(MobSpawnEvent spawn) {
  if (!spawn.PlayerId.IsClientId()) co_return;
  const Platform::Entity mob = EntitiesWorld::GetMobFromId(spawn.PlayerId);
  const Platform::Entity player = EntitiesWorld::GetPlayerFromId(spawn.PlayerId);
  PlayerData data;
  // Whether the pawn is local is settled once, before loading, and then holds for both variants. A
  // player without PlayerData counts as remote.
  const bool local = ECS::EntityExtensions::TryGetComponent(player, data) && data.IsLocal();
  std::weak_ptr<int> alive = _alive;
  // The body is awaited to its end before the hands are started, so the two loads of one spawn run
  // one after the other and the hook below hears of the spawn after both.
  Platform::Task<void> body = SpawnView(mob, ViewVariant::Default, spawn.Skin, local);
  co_await body;
  if (alive.expired()) co_return;
  if (spawn.IsSpawn1stPersonView) {
    Platform::Task<void> hands = SpawnView(mob, ViewVariant::View1, spawn.Skin, local);
    co_await hands;
    if (alive.expired()) co_return;
  }
  // The hook is read after the loads, so whoever is installed at that moment is told. It is also
  // told when a view was superseded or its mob vanished, because SpawnView returns normally then;
  // an exception skips the call and ends in the log of Detached.
  if (IGameWorldViewEvents* world = IGameWorldViewEvents::Current()) world->OnMobSpawn(player, mob, spawn);
}

Platform::Task<void> GMView_SpawnMobView::SpawnView(Platform::Entity mob, ViewVariant variant,
                                                    GDI::Entities::MobViewSkinData skin, bool local) {
  MobData data;
  // The result is not tested: without MobData the default item is used, and SpawnViewInit later
  // rejects a mob that has no such component.
  ECS::EntityExtensions::TryGetComponent(mob, data);
  // The mob's entity type is the one hero type every character is shown with.
  Debug::Log(Modules::Battle,
             StringFormat("[GMView_SpawnMobView] - SpawnView: {0} | {1} | {2}", EntityText(mob),
                          Entities::ItemViews::HeroMobViewId.ToString(), data.ItemInHand._type.ToString()));
  Entities::ItemViews* catalog = BattleViewCatalog::Get();
  if (catalog == nullptr) throw Lumora::InvalidOperationException("no view catalog is loaded");
  const auto key = RequestKey(mob, variant);
  // The number is drawn before the load is awaited. A new key starts at 0, so two spawns of one
  // mob in a frame get 1 and 2; when load 1 finishes, the counter reads 2 and its view is dropped,
  // whichever load ends first.
  const std::uint32_t request = ++_requests[key];
  std::weak_ptr<int> alive = _alive;
  Platform::Task<MobView*> made = catalog->GetMobView(Entities::ItemViews::HeroMobViewId,
                                                      GDI::WeaponItem(data.ItemInHand), variant, skin);
  MobView* view = co_await made;
  // With the system gone its request map is gone too, so SpawnViewInit cannot be called, and the
  // view that just arrived has to be disposed here.
  if (alive.expired()) {
    if (view != nullptr) view->Dispose();
    co_return;
  }
  SpawnViewInit(mob, variant, local, view, request);
}

// Runs without a suspension point from the checks to the binding, so what it has tested about the
// request and the mob is not overtaken by another load in between.
void GMView_SpawnMobView::SpawnViewInit(Platform::Entity mob, ViewVariant variant, bool local, MobView* view,
                                        std::uint32_t request) {
  if (view == nullptr || mob.IsNull()) return;
  const auto key = RequestKey(mob, variant);
  if (_requests[key] != request) {
    // An older request that finished last would show the old look.
    Debug::Log(Modules::Battle,
               StringFormat("[GMView_SpawnMobView] - SpawnViewInit: {0} view of {1} superseded",
                            VariantName(variant), EntityText(mob)));
    view->Dispose();
    return;
  }
  if (!MobExists(mob)) {
    // The mob went while its view was loading: bound, it would stay visible for good.
    Debug::Log(Modules::Battle,
               StringFormat("[GMView_SpawnMobView] - SpawnViewInit: {0} is gone, {1} view disposed",
                            EntityText(mob), VariantName(variant)));
    view->Dispose();
    return;
  }
  // A respawn replaces the view bound earlier. Disposing it before the new one is bound keeps a
  // single view per mob and variant, which the lookups by variant rely on.
  if (MobView* previous = MobView::FindMobView(mob, variant)) previous->Dispose();
  view->gameObject()->SetActive(true);
  view->SetEntity(mob);
  view->InitItemInHand();
  Debug::Log(Modules::Battle, StringFormat("{0} - {1}: created view {2} for {3}", "GMView_SpawnMobView",
                                           "SpawnView", VariantName(variant), EntityText(mob)));
  // What follows concerns the local pawn alone. A remote view stays active and keeps its
  // animator's update mode, in or out of cover.
  if (!local) return;
  // On unscaled time the local pawn's animation keeps its pace when the game's time scale changes.
  if (auto* animator = view->gameObject()->GetComponent<Platform::AnimatorRecord>())
    animator->updateMode = Platform::AnimatorUpdateMode::UnscaledTime;
  // The argument true takes in renderers on inactive children too. The centre of the bounds is
  // kept and the other part becomes 1 on each axis.
  for (auto* renderer : view->gameObject()->GetComponentsInChildren<Platform::SkinnedMeshRenderer>(true)) {
    renderer->localBounds = {renderer->localBounds.center, glm::vec3(1.0f)};
  }
  // Cover is read now and not at the start of the load, as the pawn may have moved meanwhile. In
  // cover the body (Default) stays visible and View1 is hidden; out of cover it is the other way
  // round. Both were activated above, so hiding one half is enough.
  MobData data;
  ECS::EntityExtensions::TryGetComponent(mob, data);
  const bool inCover = data.States.IsInCover();
  if (variant == ViewVariant::View1 && inCover) view->gameObject()->SetActive(false);
  if (variant == ViewVariant::Default && !inCover) view->gameObject()->SetActive(false);
}

}  // namespace Korvane::View::UI::GameModeViews

namespace Korvane::View::GameModeView {

void BaseMobViewSystem::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  // By index, reading the length each step: views may leave the list during the walk.
  for (std::size_t i = 0; i < MobView::AllMobViews().size(); ++i) {
    MobView* view = MobView::AllMobViews()[i];
    const Platform::Entity mob = view->Entity();
    if (mob.IsNull()) continue;  // dying: its death sequence runs on
    if (!manager.Exists(mob) || !manager.HasComponent<MobData>(mob)) {
      // Removed without a death event, or the half of a pair that was not told of the death.
      Debug::Log(Modules::Battle,
                 StringFormat("[{0}] - OnUpdate: {1} is gone, {2} view disposed", "GMView_UpdateMobViews",
                              EntityText(mob), VariantName(view->Variant())));
      view->Dispose();
      // Dispose has to take the view out of the list at once, and the step back cancels the loop's
      // increment. With A, B, C and B gone at index 1, i goes to 0 and back to 1, where C now
      // stands. At index 0 the unsigned value wraps and the increment brings it back to 0.
      --i;
      continue;
    }
    try {
      // OnExecute works on a copy that is then written back whole, so anything it writes straight
      // to the component is overwritten. If it throws, the write is skipped and partial changes
      // are dropped. With two views of one mob, the second reads what the first wrote.
      MobData data = manager.GetComponentData<MobData>(mob);
      OnExecute(mob, data, *view);
      manager.SetComponentData(mob, data);
    } catch (const std::exception& error) {
      // One bad view must not stop the others every frame; rate-limited.
      const float now = UnscaledTime();
      // A negative value means nothing has been logged yet. Errors at 10.0, 10.5 and 11.0 seconds
      // give lines for the first and the last. All views of this system share the one timer.
      if (_lastErrorLog < 0.0f || now - _lastErrorLog >= 1.0f) {
        _lastErrorLog = now;
        Debug::LogException(Modules::Battle, error);
      }
    }
  }
}

// The data is passed on by reference, so what the view changes in it reaches the component through
// the base walk's write-back.
void GMView_UpdateMobViews::OnExecute(Platform::Entity mob, MobData& data, MobView& view) {
  view.PresentationUpdate(mob, data);
}

void Un_UpdateItemInHandView::OnUpdateProfiled() {
  BaseMobViewSystem::OnUpdateProfiled();
  // Removals are recorded during the walk and applied after it. Removed at once, the request would
  // be hidden from the mob's second view, whose hand would keep the old item.
  _commands.Playback(GetEntityManager());
}

void Un_UpdateItemInHandView::OnExecute(Platform::Entity mob, MobData& data, MobView& view) {
  if (!GetEntityManager().HasComponent<Battle::Backpack::SelectBackpackSlot>(mob)) return;
  if (Entities::ItemViews* catalog = BattleViewCatalog::Get()) {
    (void)Detached(SwitchItemInHand(*catalog, &view, GDI::WeaponItem(data.ItemInHand)),
                   "Un_UpdateItemInHandView");
  }
  // The request is dropped even when there is no catalog to serve it. A mob with two views records
  // the removal twice in one walk.
  ECS::EntityCommandBufferExtensions::RemoveComponentSafe<Battle::Backpack::SelectBackpackSlot>(_commands,
                                                                                                mob);
}

void GMView_DieMob::OnUpdateProfiled() {
  ForEachClientDeath(
      GetEntityManager(), _events, GetEntityQuery<MobDeathEvent>(), [](const MobDeathEvent& copy) {
        // The search takes an enabled view, so of a local pawn's two halves the visible one plays
        // the death. The hidden half is left to the walk in BaseMobViewSystem, which disposes it
        // once the mob is gone.
        if (MobView* victim = MobView::FindMobView(EntitiesWorld::GetMobFromId(copy.Victim),
                                                   MobView::ESearchType::Enabled)) {
          (void)Detached(victim->OnDeath(copy), "GMView_DieMob");
        } else {
          Debug::LogError(Modules::Battle,
                          StringFormat("[{0}] - {1}: There is no mob view for victim: {2}", "GMView_DieMob",
                                       "ProcessMobDeath", copy.Victim.ToString()));
        }
        if (MobView* killer = MobView::FindMobView(EntitiesWorld::GetMobFromId(copy.Killer),
                                                   MobView::ESearchType::Enabled)) {
          // The killer's view is told within this call, while the victim's death runs on as a
          // detached task. A death without a killer, such as a null id, takes the error branch
          // below.
          killer->OnKill(copy);
        } else {
          Debug::LogError(Modules::Battle,
                          StringFormat("[{0}] - {1}: There is no mob view for killer: {2}", "GMView_DieMob",
                                       "ProcessMobDeath", copy.Killer.ToString()));
        }
      });
  Platform::EntityManager& manager = GetEntityManager();
  _targetDeaths.Take(GetEntityQuery<Battle::Entities::TargetDeathEvent>());
  for (const Platform::Entity e : _targetDeaths) {
    const auto* death = manager.GetComponentPtr<Battle::Entities::TargetDeathEvent>(e);
    if (death == nullptr) continue;
    // The death names the target entity itself, and the session is reached through its TargetData.
    // The target therefore has to exist still when its death is handled; a missing link skips the
    // event.
    const auto* target = manager.GetComponentPtr<Battle::Entities::TargetData>(death->Victim);
    const auto* session = target != nullptr
                              ? manager.GetComponentPtr<Battle::GameModes::GameModeData>(target->Session)
                              : nullptr;
    if (session == nullptr || session->IsHost) continue;
    // No board is found when the target died during its load; SpawnTargetViewAsync then discards
    // the board on arrival.
    if (Entities::TargetView* board = Entities::TargetView::FindView(death->Victim)) board->Death();
  }
}

void GMView_MobDeathHandler::OnUpdateProfiled() {
  ForEachClientDeath(
      GetEntityManager(), _events, GetEntityQuery<MobDeathEvent>(), [](const MobDeathEvent& copy) {
        // The hook is read anew for each death, because a handler may uninstall it while the
        // frame's deaths are being passed on.
        IGameWorldViewEvents* world = IGameWorldViewEvents::Current();
        if (world == nullptr) return;
        try {
          world->OnMobDie(EntitiesWorld::GetPlayerFromId(copy.Victim),
                          EntitiesWorld::GetPlayerFromId(copy.Killer), copy.Weapon, copy.HitPoint, copy);
        } catch (const std::exception& error) {
          // The other deaths of the frame still reach the view.
          Debug::LogException(Modules::Battle, error);
        }
      });
}

}  // namespace Korvane::View::GameModeView

namespace Korvane::View {

Entities::ItemViews* BattleViewCatalog::Get() {
  if (Current != nullptr) return Current;
  // The cast gives null for a missing catalog as well as for one of another type. The spawn
  // coroutines turn that into an exception, while the item switch leaves the hand as it is.
  return dynamic_cast<Entities::ItemViews*>(Korvane::GameView::ItemViews());
}

// The strings are the names by which the registry finds the declared rows, so they must match
// those exactly.
void RegisterBattleViewSystems(ECS::LumoraSystemRegistry& registry) {
  registry.RegisterClass<UI::GameModeViews::GMView_SpawnMobView>("GMView_SpawnMobView");
  registry.RegisterClass<GameModeView::GMView_UpdateMobViews>("GMView_UpdateMobViews");
  registry.RegisterClass<GameModeView::GMView_DieMob>("GMView_DieMob");
  registry.RegisterClass<GameModeView::GMView_MobDeathHandler>("GMView_MobDeathHandler");
  registry.RegisterClass<GameModeView::Un_UpdateItemInHandView>("Un_UpdateItemInHandView");
  Shooting::RegisterWeaponViewSystems(registry);
  Spectator::RegisterPlayerControlSystems(registry);  // the controllers' input, send and presentation steps
}

}  // namespace Korvane::View
