/*
 * Adds component classes to the platform's catalogue and ties the asset type WeaponSounds to a
 * reader that turns a JSON description into a WeaponSounds object. The reader resolves the one
 * library first, then fills the sounds through small lambdas that share the parsed document, the
 * library and the error prefix. A field of the wrong kind throws SceneLoadError, so a half-filled
 * object is not returned. RegisterWeaponViewClasses has to run before such assets are loaded.
 */
#include "view/battle/weapons/weapon_view_classes.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "audio/audio_library.h"
#include "platform/asset_bundle.h"
#include "platform/component.h"
#include "platform/scene.h"
#include "uikit/widgets/timed_activation.h"
#include "view/battle/weapons/breakable_glass.h"
#include "view/battle/weapons/debug_weapon_type_setter.h"
#include "view/battle/weapons/item_spawn_point.h"
#include "view/battle/weapons/killer_shot_mark.h"
#include "view/battle/weapons/particle_effect.h"
#include "view/battle/weapons/projectile_views.h"
#include "view/battle/weapons/rifle.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/weapons/target_view.h"

namespace Korvane::View {

namespace {

using Lumora::Audio::AudioItem;
using Lumora::Audio::AudioLibrary;

// {"type": "WeaponSounds", "library": "<audio library key>", "ShootSfx": [clip, ...], "AimInSfx": clip,
//  "BulletCasingSfxDelay": seconds, ...}: every sound a clip key of the one library, at full volume.
std::shared_ptr<Platform::EngineObject> ReadWeaponSounds(const std::string&, std::string_view description,
                                                         const std::string& where) {
  // With exceptions switched off, malformed text yields a discarded value, which the next check
  // reports as a SceneLoadError like the other failures.
  const nlohmann::json j = nlohmann::json::parse(description, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw Platform::SceneLoadError(where + ": not a JSON object");
  const auto name = j.find("library");
  if (name == j.end() || !name->is_string())
    throw Platform::SceneLoadError(where + ": \"library\" must name an audio library");
  std::shared_ptr<Platform::EngineObject> held = Platform::SceneAssets::Load(name->get<std::string>());
  // The cast gives null both for a missing asset and for an asset of another kind, so one check
  // covers the two.
  auto* library = dynamic_cast<AudioLibrary*>(held.get());
  if (library == nullptr)
    throw Platform::SceneLoadError(where + ": no audio library \"" + name->get<std::string>() + "\"");
  auto sounds = std::make_shared<WeaponSounds>();
  // The items built below are given a bare pointer to the library; keeping the shared pointer in
  // the result makes the library live as long as the sounds. The move leaves the bare pointer
  // valid, since the library object itself stays put.
  sounds->_library = std::move(held);
  const auto clip = [&](const nlohmann::json& value, const char* field) {
    // Only JSON integers pass: 3 is a key, while 3.0 and "3" are refused.
    if (!value.is_number_integer())
      throw Platform::SceneLoadError(where + ": " + field + " takes clip keys (integers)");
    return AudioItem(library, value.get<std::int32_t>(), 1.0f);
  };
  // An absent field leaves the item at its default, which is how a weapon goes without that sound.
  const auto one = [&](const char* field, AudioItem& item) {
    if (auto it = j.find(field); it != j.end()) item = clip(*it, field);
  };
  // Clips are appended in the order of the description; an absent or empty list leaves the vector
  // empty.
  const auto list = [&](const char* field, std::vector<AudioItem>& items) {
    const auto it = j.find(field);
    if (it == j.end()) return;
    if (!it->is_array())
      throw Platform::SceneLoadError(where + ": " + field + " must be a list of clip keys");
    for (const nlohmann::json& value : *it) items.push_back(clip(value, field));
  };
  list("ShootSfx", sounds->ShootSfx);
  list("ShootSuppressorSfx", sounds->ShootSuppressorSfx);
  list("BulletCasingSfx", sounds->BulletCasingSfx);
  list("LoadBulletSfx", sounds->LoadBulletSfx);
  list("UIShootSfx", sounds->UIShootSfx);
  list("UIShootSuppressorSfx", sounds->UIShootSuppressorSfx);
  one("WeaponEquipSfx", sounds->WeaponEquipSfx);
  one("AimInSfx", sounds->AimInSfx);
  one("AimOutSfx", sounds->AimOutSfx);
  one("MagazineOutSfx", sounds->MagazineOutSfx);
  one("MagazineInSfx", sounds->MagazineInSfx);
  one("BoltLockSfx", sounds->BoltLockSfx);
  one("BoltUnlockSfx", sounds->BoltUnlockSfx);
  one("CockSfx", sounds->CockSfx);
  if (auto it = j.find("BulletCasingSfxDelay"); it != j.end()) {
    // Whole numbers pass too: 1 is read as 1.0.
    if (!it->is_number()) throw Platform::SceneLoadError(where + ": BulletCasingSfxDelay must be a number");
    sounds->BulletCasingSfxDelay = it->get<float>();
  }
  return sounds;
}

}  // namespace

void RegisterWeaponViewClasses() {
  // The initialiser of a local static runs once, so a repeated call adds nothing a second time.
  static const bool registered = [] {
    auto& catalogue = Platform::ComponentCatalogue();
    catalogue.Add<Shooting::BreakableGlass>();
    catalogue.Add<Shooting::ShootMark>();
    catalogue.Add<Shooting::BloodEffectSettings>();
    catalogue.Add<Shooting::ParticleEffect>();
    catalogue.Add<Shooting::BulletView>();
    catalogue.Add<Shooting::FinalShotBulletView>();
    catalogue.Add<Shooting::Explosible>();
    catalogue.Add<DisableTimeout>();  // on the grenade's explosion effect
    catalogue.Add<Entities::ShootEntityView>();
    catalogue.Add<Entities::GrenadeEntityView>();
    catalogue.Add<Entities::WeaponPartView>();
    catalogue.Add<Entities::ScopeView>();
    catalogue.Add<Entities::TargetView>();
    catalogue.Add<Perks::KillerShotMark>();
    catalogue.Add<ItemSpawnPoint>();
    catalogue.Add<RifleHardPoint>();
    catalogue.Add<Rifle>();
    catalogue.Add<DebugWeaponTypeSetter>();
    Platform::AssetBundle::AddAssetType("WeaponSounds", &ReadWeaponSounds);
    return true;
  }();
  (void)registered;
}

}  // namespace Korvane::View
