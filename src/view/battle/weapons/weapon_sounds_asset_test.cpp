// The weapon sounds asset of a bundle: clip keys of the one audio library it names; a description that
// names no library, an unknown one or clips by anything but their keys fails the load.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/audio_library.h"
#include "platform/asset_bundle.h"
#include "platform/scene.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/weapons/weapon_view_classes.h"

namespace Korvane::View {
namespace {

using Lumora::Audio::AudioItem;

// Loads one well-formed description and five broken ones from a bundle built in memory, against a
// loader that stands in for the scene's assets.
TEST(WeaponSoundsAssetTest, SoundsAreClipKeysOfOneLibraryAndABadDescriptionFailsTheLoad) {
  // Registration ties the type name WeaponSounds to its reader, so it has to come before the first
  // load.
  RegisterWeaponViewClasses();
  auto library = std::make_shared<Lumora::Audio::AudioLibrary>("Sfx");
  // The loader answers a single key, so the description asking for Nope gets null and fails there.
  // The lambda's copy of the pointer shares ownership of the library.
  Platform::SceneAssets::SetLoader(
      [library](std::string_view key) -> std::shared_ptr<Platform::EngineObject> {
        return key == "Sfx" ? library : nullptr;
      });
  Platform::AssetBundle bundle(
      "weapons",
      {{"assets/Good.json",
        R"({"type": "WeaponSounds", "library": "Sfx", "ShootSfx": [1, 2], "AimInSfx": 3, "BulletCasingSfxDelay": 0.5})"},
       {"assets/NoLibrary.json", R"({"type": "WeaponSounds", "ShootSfx": [1]})"},
       {"assets/UnknownLibrary.json", R"({"type": "WeaponSounds", "library": "Nope", "ShootSfx": [1]})"},
       {"assets/ClipByName.json", R"({"type": "WeaponSounds", "library": "Sfx", "ShootSfx": ["Shot"]})"},
       {"assets/NotAList.json", R"({"type": "WeaponSounds", "library": "Sfx", "ShootSfx": 1})"},
       {"assets/BadDelay.json",
        R"({"type": "WeaponSounds", "library": "Sfx", "BulletCasingSfxDelay": "1"})"}});

  // The broken descriptions in the same bundle do not stop this load.
  const std::vector<Platform::EngineObject*> good = bundle.LoadAssetWithSubAssets("Good");
  ASSERT_EQ(good.size(), 1u);
  const auto* sounds = dynamic_cast<const WeaponSounds*>(good.front());
  ASSERT_NE(sounds, nullptr);
  EXPECT_EQ(sounds->ShootSfx, (std::vector<AudioItem>{{library.get(), 1, 1.0f}, {library.get(), 2, 1.0f}}));
  EXPECT_EQ(sounds->AimInSfx, AudioItem(library.get(), 3, 1.0f));
  EXPECT_FALSE(sounds->CockSfx.HasValue()) << "a sound left out is none";
  EXPECT_FLOAT_EQ(sounds->BulletCasingSfxDelay, 0.5f);

  // Each of these breaks one rule: no library name, a key the loader answers with null, a clip
  // given as a string, a bare number in place of a list, and a delay quoted as text, which is not
  // converted.
  for (const char* bad : {"NoLibrary", "UnknownLibrary", "ClipByName", "NotAList", "BadDelay"})
    EXPECT_THROW(bundle.LoadAssetWithSubAssets(bad), Platform::SceneLoadError) << bad;
  // The loader is shared static state, so it is taken out before a later test can load through it.
  Platform::SceneAssets::SetLoader(nullptr);
}

}  // namespace
}  // namespace Korvane::View
