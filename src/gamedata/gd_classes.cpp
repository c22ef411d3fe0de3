// The list of design-data classes: one Add line per concrete class (bases and classes named by fields
// come along). Static libraries drop self-registering files nobody references, so the list is explicit.
#include "gamedata/gd_classes.h"

#include <mutex>

#include "gamedata/asset_ref_scene.h"
#include "gamedata/entity_type.h"
#include "gamedata/gd_info.h"
#include "gamedata/owned_items.h"
#include "gamedata/price.h"
#include "platform/animation_curve.h"

namespace Korvane::GDI {

namespace {

void RegisterPlatformEnums() {
  using Platform::WrapMode;
  Platform::EnumCatalogue::Register<WrapMode>("Platform.WrapMode", "Platform", false,
                                              {{"Default", WrapMode::Default},
                                               {"Once", WrapMode::Once},
                                               {"Clamp", WrapMode::Clamp},
                                               {"Loop", WrapMode::Loop},
                                               {"PingPong", WrapMode::PingPong},
                                               {"ClampForever", WrapMode::ClampForever}});
}

void AddClasses(Platform::ClassCatalogue& c) {
  RegisterPlatformEnums();
  RegisterEntityTypeEnums();
  RegisterItemEnums();
  RegisterTreeEnums();

  // Tree, ids, owned items, prices, content references.
  c.Add<GDInfo>();
  c.Add<GdInfoSection>();
  c.Add<ThrowTypeInfo>();
  c.Add<Blocks::BlockInfo>();
  c.Add<EntityType>();
  c.Add<Item>();
  c.Add<WeaponItem>();
  c.Add<Loot::Price>();
  c.Add<Lumora::AssetBundles::AssetRefScene>();

  // Sections and settings objects: add their classes here.
}

}  // namespace

const Platform::ClassCatalogue& DesignDataCatalogue() {
  static Platform::ClassCatalogue catalogue;
  static std::once_flag once;
  std::call_once(once, [] { AddClasses(catalogue); });
  return catalogue;
}

}  // namespace Korvane::GDI
