// Systems of the client battle world that turn the simulation's spawn, death and per-frame state into
// character views: views are made when a pawn's spawn event is raised, told of deaths, and driven once per
// frame. The client battle world view hears of spawns and deaths through the hook it installs. Main
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "battle/modes/modes_support.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "core/lumora_component_system.h"
#include "platform/ecs_command_buffer.h"
#include "platform/task.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::ECS {
class LumoraSystemRegistry;
}

namespace Korvane::View::Entities {
class ItemViews;
class MobView;
}  // namespace Korvane::View::Entities

namespace Korvane::View {

// What the presentation systems tell the client battle world view (installed by it while it lives).
class IGameWorldViewEvents {
 public:
  virtual ~IGameWorldViewEvents() = default;
  virtual void OnMobSpawn(Platform::Entity player, Platform::Entity mob,
                          const Battle::GameModes::MobSpawnEvent& spawn) = 0;
  virtual void OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon,
                        glm::vec3 hitPoint, const Battle::Entities::MobDeathEvent& death) = 0;

  static IGameWorldViewEvents* Current() { return _current; }
  static void SetCurrent(IGameWorldViewEvents* events) { _current = events; }

 private:
  static inline IGameWorldViewEvents* _current = nullptr;
};

// The catalog the spawns make views from: one installed here (a battle scene without a game view), else
// the game view's item views (the client root's); null without either.
struct BattleViewCatalog {
  static inline Entities::ItemViews* Current = nullptr;
  static Entities::ItemViews* Get();
};

}  // namespace Korvane::View

namespace Korvane::View::UI::GameModeViews {

class GMView_SpawnMobView final : public ECS::LumoraComponentSystem {
 public:
  // Starts the views of one spawn (not awaited by the frame; failures are logged).
  Platform::Task<void> SpawnMobViewAsync(Battle::GameModes::MobSpawnEvent spawn);
  // The board of a shooting target of the client's copy of the session; a host copy makes none.
  Platform::Task<void> SpawnTargetViewAsync(Battle::GameModes::TargetSpawnEvent spawn);

 protected:
  void OnUpdateProfiled() override;

 private:
  Platform::Task<void> SpawnView(Platform::Entity mob, Entities::ViewVariant variant,
                                 GDI::Entities::MobViewSkinData skin, bool local);
  // Binds a finished view; a view whose mob is gone or that a newer request superseded is disposed.
  void SpawnViewInit(Platform::Entity mob, Entities::ViewVariant variant, bool local, Entities::MobView* view,
                     std::uint32_t request);

  Battle::GameModes::Support::EntityList _events;
  Battle::GameModes::Support::EntityList _targetEvents;
  // Spawn requests per (mob entity, variant): the newest one wins when several are in flight.
  std::map<std::pair<std::uint64_t, std::int32_t>, std::uint32_t> _requests;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);  // continuations after the system died do nothing
};

}  // namespace Korvane::View::UI::GameModeViews

namespace Korvane::View::GameModeView {

// Walks the alive character views once per frame, also when no entity matches.
class BaseMobViewSystem : public ECS::LumoraComponentSystem {
 protected:
  virtual void OnExecute(Platform::Entity mob, Battle::Entities::MobData& data, Entities::MobView& view) = 0;
  void OnUpdateProfiled() override;

 private:
  float _lastErrorLog = -1.0f;  // one failing view logs at most once a second
};

class GMView_UpdateMobViews final : public BaseMobViewSystem {
 protected:
  void OnExecute(Platform::Entity mob, Battle::Entities::MobData& data, Entities::MobView& view) override;
};

// A pawn that selected a backpack slot gets the new item's view in its hand; the request component is
// removed once seen. Declared without features, so no battle world makes it unless a world asks.
class Un_UpdateItemInHandView final : public BaseMobViewSystem {
 protected:
  void OnUpdateProfiled() override;
  void OnExecute(Platform::Entity mob, Battle::Entities::MobData& data, Entities::MobView& view) override;

 private:
  Platform::EntityCommandBuffer _commands;
};

class GMView_DieMob final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;

 private:
  Battle::GameModes::Support::EntityList _events;
  Battle::GameModes::Support::EntityList _targetDeaths;
};

class GMView_MobDeathHandler final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;

 private:
  Battle::GameModes::Support::EntityList _events;
};

}  // namespace Korvane::View::GameModeView

namespace Korvane::View {

// Installs the classes of the presentation systems into their declared rows.
void RegisterBattleViewSystems(ECS::LumoraSystemRegistry& registry);

}  // namespace Korvane::View
