// Grayscale effect stand-in of the UI: how far a widget and its children are drawn in gray (0 full
// colour, 1 fully gray). Nothing is drawn; tests read the amount. Main thread only.
#pragma once

#include "platform/component.h"
#include "platform/type_catalogue.h"

namespace Platform {

class GrayscaleEffect final : public MonoBehaviour {
 public:
  float amount = 1.0f;

  static void Describe(ClassBuilder<GrayscaleEffect>& c) {
    c.Name("Platform.UI.GrayscaleEffect").Field("amount", &GrayscaleEffect::amount);
  }
};

}  // namespace Platform
