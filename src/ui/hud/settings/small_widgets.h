// Small widgets of the HUD and settings screens: a layout element that follows a rectangle's size, a
// slider fill coloured by a gradient, a gun sound played on an event, and a material holder. Each holds
// handles to what it drives and does nothing once those are gone. Main thread only.
#pragma once

#include <memory>

#include "platform/audio.h"
#include "platform/gradient.h"
#include "platform/renderer.h"  // the scene-data reading of material fields
#include "platform/ui_layout.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"

// Keeps its layout element's preferred size at the root rectangle's current size, every frame.
class LayoutWidthController : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::RectTransform> _rootRect;
  bool _useWidth = true;
  bool _useHeight = true;

  static void Describe(Platform::ClassBuilder<LayoutWidthController>& c);

 protected:
  void Awake() override;
  void Update() override { Follow(); }

 private:
  void Follow();
  Platform::ObjectRef<Platform::LayoutElement> _element;
};

// Colours the slider's fill image by the gradient at the slider's normalised value (0 when min = max).
class SliderGradientFill : public Platform::MonoBehaviour {
 public:
  Platform::Gradient gradient;

  // (value − min) / (max − min), 0 for an empty range.
  static float NormalizedValue(const Platform::Slider& slider);

  static void Describe(Platform::ClassBuilder<SliderGradientFill>& c);

 protected:
  void Start() override;
  void Update() override;

 private:
  Platform::ObjectRef<Platform::Slider> _slider;
  Platform::ObjectRef<Platform::Image> _fill;
};

class GunSound : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::AudioSource> _source;

  // The source's own clip once, as a one-shot; nothing without a source or clip.
  void PlayGunSound();

  static void Describe(Platform::ClassBuilder<GunSound>& c);
};

// Holds a material reference so its asset ships with the scene; nothing reads it.
class LowMaterialReference : public Platform::MonoBehaviour {
 public:
  std::shared_ptr<Platform::Material> _material;

  static void Describe(Platform::ClassBuilder<LowMaterialReference>& c);
};
