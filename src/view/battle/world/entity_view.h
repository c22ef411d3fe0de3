// Base of every view that shows one design-data entity in the scene (characters, weapons and their
// parts, shooting targets): the entity type its template shows, the variant it was loaded as, the pooling
// contract, and colour and render-queue changes on its own material copies. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/pool_base.h"
#include "gamedata/entity_type.h"
#include "platform/component.h"
#include "platform/renderer.h"

namespace Korvane::View::Entities {

enum class ViewVariant : std::int32_t { Default = 0, View1 = 1, View3 = 2, Icon = 3, _Count = 4 };

// The pooling state of a pooled scene component: its id and whether it rests in a pool.
class PooledState : public Lumora::Utils::Pooling::IPoolable {
 public:
  bool _isCached = false;
  std::int32_t _poolId = 0;

  std::int32_t PoolId() const override { return _poolId; }
  void SetPoolId(std::int32_t id) override { _poolId = id; }
  bool IsCached() const override { return _isCached; }
  void SetIsCached(bool cached) override { _isCached = cached; }
  void OnGetFromPool() override {}
  void OnPutToPool() override {}
};

class EntityView : public Platform::MonoBehaviour, public PooledState {
 public:
  GDI::EntityType _id;  // set in the template, never written by code
  ViewVariant _variant = ViewVariant::Default;
  // PoolId: the view's id in the battle assets' view registry.

  GDI::EntityType EntityType() const { return _id; }
  ViewVariant Variant() const { return _variant; }
  void SetVariant(ViewVariant variant) { _variant = variant; }

  std::string ToString() const override;

  // The view's own release; subclasses end their use here.
  virtual void Dispose() {}

  // On the material copies of every active, enabled renderer under the view.
  void SetLight(Platform::Color32 color);
  void SetRenderQueue(std::int32_t queue);
  void ResetRenderQueue() { SetRenderQueue(-1); }  // -1: the shader's own queue
  void SetId(GDI::EntityType) {}                   // the id is the template's

  static void Describe(Platform::ClassBuilder<EntityView>& c);

 protected:
  // A pooled view destroyed with its holder leaves the pools, so it is never handed out again.
  void OnDestroy() override;
};

}  // namespace Korvane::View::Entities
