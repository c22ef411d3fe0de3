// The list of the map scene references, authored on a catalog template object like the view catalog. No
// battle operation reads it; the authoring tools and content checks do. Main thread only.
#pragma once

#include <vector>

#include "bundles/asset_ref.h"
#include "platform/component.h"

namespace Korvane::View::Entities {

class MapsBox : public Platform::MonoBehaviour {
 public:
  std::vector<Lumora::AssetBundles::AssetRef> _scenesRefs;

  const std::vector<Lumora::AssetBundles::AssetRef>& scenesRefs() const { return _scenesRefs; }

  static void Describe(Platform::ClassBuilder<MapsBox>& c) {
    c.Name("Korvane.View.Entities.MapsBox").Field("_scenesRefs", &MapsBox::_scenesRefs);
  }
};

}  // namespace Korvane::View::Entities
