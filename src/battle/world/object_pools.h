// Pools of engine objects made by fabricators, the world root's registry of pools, and the scene
// component that switches groups of map objects with the player's scene-detail setting. Main thread (the
// pool lock guards only concurrent returns).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/quality_presets.h"
#include "framework/event.h"
#include "framework/pool_base.h"
#include "gamedata/entity_type.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/type_catalogue.h"

namespace Korvane::Common::Engine {
class GameSettings;
}

namespace Korvane::Battle::Pooling {

using Lumora::Utils::Pooling::IPoolable;

class FabricatorBase {
 public:
  virtual ~FabricatorBase() = default;
  virtual IPoolable* Creator() = 0;
  // The object must be an engine component (std::bad_cast otherwise); its game object is destroyed.
  virtual void Destroyer(IPoolable* object);
};

template <class T>
class GoFabricator : public FabricatorBase {
 public:
  explicit GoFabricator(std::function<T*()> makeNew) : _makeNew(std::move(makeNew)) {}
  IPoolable* Creator() override { return _makeNew(); }

 private:
  std::function<T*()> _makeNew;
};

template <class TArg, class T>
class GoFabricatorWithArg : public FabricatorBase {
 public:
  GoFabricatorWithArg(TArg arg, std::function<T*(const TArg&)> makeNew)
      : _makeNew(std::move(makeNew)), _arg(std::move(arg)) {}
  IPoolable* Creator() override { return _makeNew(_arg); }

 private:
  std::function<T*(const TArg&)> _makeNew;
  TArg _arg;
};

class ObjectPool : public Lumora::Utils::Pooling::PoolBase {
 public:
  // Creates startCapacity objects at once. Lumora::ArgumentException "Start capacity larger than maximum
  // capacity" when start > max without overflow.
  ObjectPool(std::int32_t startCapacity, std::int32_t maxCapacity, std::unique_ptr<FabricatorBase> fabricator,
             bool overflowAllowed);
  // None when the fabricator makes none.
  IPoolable* Get() override;
  void Destroy(IPoolable* object) override;

 private:
  std::unique_ptr<FabricatorBase> _fabricator;
};

// Pawn controller of a pooled brain (no operations of its own).
class IPawnController : public IPoolable {};

// Owned by the battle world root; nothing in the battle fills the tables yet, the root clears them.
class Pools {
 public:
  using BrainsFabricator = std::function<IPawnController*(void* world, GDI::EntityType type)>;

  explicit Pools(void* world);
  Pools(const Pools&) = delete;
  Pools& operator=(const Pools&) = delete;

  std::unordered_map<std::type_index, std::unique_ptr<ObjectPool>>& CommonPools() { return _commonPools; }
  std::unordered_map<std::uint16_t, std::unique_ptr<ObjectPool>>& EntitiesPools() { return _entitiesPools; }
  std::unordered_map<std::uint16_t, std::unique_ptr<ObjectPool>>& BrainsPools() { return _brainsPools; }
  std::unordered_map<std::uint16_t, std::unique_ptr<ObjectPool>>& BlockObjectPools() {
    return _blockObjectPools;
  }

  static inline BrainsFabricator _createBrainsFabricator;

  struct Internal {
    // Empties the common and brain pools (quit and restart).
    static void ClearPools(Pools& pools);
  };

 private:
  void* _gameWorld;
  std::unordered_map<std::type_index, std::unique_ptr<ObjectPool>> _commonPools;
  std::unordered_map<std::uint16_t, std::unique_ptr<ObjectPool>> _entitiesPools, _brainsPools,
      _blockObjectPools;
};

}  // namespace Korvane::Battle::Pooling

namespace Korvane::Battle {

// Shows each listed object only while every detail bit of its pair is set in the player's setting.
class SceneDetalizationManager : public Platform::MonoBehaviour {
 public:
  using ESceneDetails = Common::Engine::ESceneDetails;
  struct Pair {
    ESceneDetails Type{};
    Platform::ObjectRef<Platform::GameObject> Object;
    static void Describe(Platform::ClassBuilder<Pair>& c);
  };

  std::vector<Pair> _pairs;
  // The settings to follow; the live game root's when left null.
  Common::Engine::GameSettings* SettingsSource = nullptr;

  void SetSceneDetail(ESceneDetails details);
  static void Describe(Platform::ClassBuilder<SceneDetalizationManager>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Common::Engine::GameSettings* _settings = nullptr;
  Lumora::EventToken _token = 0;
};

}  // namespace Korvane::Battle
