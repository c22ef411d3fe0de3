// Names used in the typed load's cast error; see asset_ref.h.
#include "bundles/asset_ref.h"

#include "platform/asset_bundle.h"
#include "platform/audio.h"
#include "platform/resources.h"

namespace Lumora::AssetBundles::Detail {

// The casts also match derived classes, so a subclass of one of these kinds is reported under the
// listed name. A Texture2D loaded as a SpriteAtlas ends the cast error with "is Texture2D, can not
// cast to SpriteAtlas".
std::string EngineTypeName(const Platform::EngineObject& object) {
  if (dynamic_cast<const Platform::GameObject*>(&object)) return "GameObject";
  if (dynamic_cast<const Platform::Texture2D*>(&object)) return "Texture2D";
  if (dynamic_cast<const Platform::Sprite*>(&object)) return "Sprite";
  if (dynamic_cast<const Platform::SpriteAtlas*>(&object)) return "SpriteAtlas";
  if (dynamic_cast<const Platform::TextAsset*>(&object)) return "TextAsset";
  if (dynamic_cast<const Platform::AudioClip*>(&object)) return "AudioClip";
  // The reference is polymorphic, so typeid gives the object's runtime class, in the compiler's
  // own spelling.
  return typeid(object).name();
}

std::string LoadedName(const Platform::EngineObject& object) {
  if (auto* o = dynamic_cast<const Platform::GameObject*>(&object)) return o->name;
  if (auto* o = dynamic_cast<const Platform::Texture2D*>(&object)) return o->name;
  if (auto* o = dynamic_cast<const Platform::Sprite*>(&object)) return o->name;
  if (auto* o = dynamic_cast<const Platform::SpriteAtlas*>(&object)) return o->name;
  if (auto* o = dynamic_cast<const Platform::TextAsset*>(&object)) return o->name;
  if (auto* o = dynamic_cast<const Platform::AudioClip*>(&object)) return o->name;
  // Any other kind yields an empty name, which leaves a gap in the error text rather than failing
  // while the error is built.
  return {};
}

}  // namespace Lumora::AssetBundles::Detail

namespace Lumora::AssetBundles {

void AssetRef::Describe(Platform::ClassBuilder<AssetRef>& c) {
  // The quoted names are the keys of the described record, so they must stay the same if the C++
  // members are renamed.
  c.Name("Lumora.AssetBundles.AssetRef")
      .Field("_guid", &AssetRef::_guid)
      .Field("_subObjectName", &AssetRef::_subObjectName);
}

}  // namespace Lumora::AssetBundles
