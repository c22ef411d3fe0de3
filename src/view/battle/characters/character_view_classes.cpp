/*
 * Makes the character view components known to the component catalogue and teaches asset bundles
 * to build meshes and materials from JSON descriptions. Registration runs once and hands the two
 * readers over as callbacks, which the bundles then use for assets of those types. Both readers
 * start with the same parsing step, so text that is not a JSON object ends in a SceneLoadError
 * that says where it came from. A mesh receives just its name and optional bounds, with no
 * vertices read here.
 */
#include "view/battle/characters/character_view_classes.h"

#include <nlohmann/json.hpp>

#include "platform/asset_bundle.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/rigidbody.h"
#include "platform/scene.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_attachments.h"
#include "view/battle/characters/mob_view_skin.h"

namespace Korvane::View {

namespace {

nlohmann::json Parse(std::string_view description, const std::string& where) {
  // The false turns off the parser's exceptions, so bad text comes back as a discarded value and
  // callers see a SceneLoadError instead of the library's own error. Valid JSON such as [1, 2] is
  // refused too, since it is not an object.
  nlohmann::json j = nlohmann::json::parse(description, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw Platform::SceneLoadError(where + ": not a JSON object");
  return j;
}

// {"type": "Mesh", "bounds": {"center": [x, y, z], "extents": [x, y, z]}}; bounds are optional.
std::shared_ptr<Platform::EngineObject> ReadMesh(const std::string& key, std::string_view description,
                                                 const std::string& where) {
  const nlohmann::json j = Parse(description, where);
  auto mesh = std::make_shared<Platform::Mesh>();
  mesh->name = key;
  if (auto bounds = j.find("bounds"); bounds != j.end()) {
    // Once bounds are given, both parts are required: a center without extents throws, as does an
    // array of two numbers.
    auto vec = [&](const char* name) {
      const auto it = bounds->find(name);
      if (it == bounds->end() || !it->is_array() || it->size() != 3)
        throw Platform::SceneLoadError(where + ": bounds need \"" + name + "\" as [x, y, z]");
      return glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    };
    mesh->bounds = {vec("center"), vec("extents")};
  }
  return mesh;
}

// {"type": "Material", "floats": {"name": value}}; floats are optional.
std::shared_ptr<Platform::EngineObject> ReadMaterial(const std::string& key, std::string_view description,
                                                     const std::string& where) {
  const nlohmann::json j = Parse(description, where);
  auto material = std::make_shared<Platform::Material>(key);
  if (auto floats = j.find("floats"); floats != j.end()) {
    if (!floats->is_object()) throw Platform::SceneLoadError(where + ": \"floats\" must be an object");
    for (const auto& [name, value] : floats->items()) {
      // Whole numbers pass and are converted, so 1 becomes 1.0f; strings and booleans are refused.
      if (!value.is_number()) throw Platform::SceneLoadError(where + ": float " + name + " must be a number");
      material->SetFloat(name, value.get<float>());
    }
  }
  return material;
}

}  // namespace

void RegisterCharacterViewClasses() {
  // The initialiser of a function-local static runs on the first call only, which makes later
  // calls free. If it throws, the static stays unset and the next call runs the whole list again.
  static const bool registered = [] {
    Platform::RegisterParticles();
    Platform::RegisterRigidbody();
    Platform::RegisterRenderers();
    Platform::RegisterAudioComponents();
    auto& catalogue = Platform::ComponentCatalogue();
    catalogue.Add<Entities::MobViewLink>();
    catalogue.Add<Entities::MobViewAnimCurveItemCatcher>();
    catalogue.Add<Entities::MobViewShootRange>();
    catalogue.Add<Entities::Shadow>();
    catalogue.Add<Entities::BoundsExtender>();
    catalogue.Add<HandViewMover>();
    catalogue.Add<PeekRotation>();
    catalogue.Add<OverrideFrustrumCulling>();
    catalogue.Add<Spectator::CharacterFX>();
    catalogue.Add<Spectator::EnemyHighlighter>();
    catalogue.Add<UI::FaceCamera>();
    Platform::AssetBundle::AddAssetType("Mesh", &ReadMesh);
    Platform::AssetBundle::AddAssetType("Material", &ReadMaterial);
    return true;
  }();
  (void)registered;
}

}  // namespace Korvane::View
