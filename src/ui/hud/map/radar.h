// The HUD's radar: one gauge that fills as the local pawn faces the best-aligned enemy (how closely it
// faces, not how near). It rescans at its tier's refresh interval and stays as it is until the match has
// run its start time; a match whose design data disables it keeps it off. Main thread only.
//
// [SECTION] Lifecycle
// Awake: the match's switch and the tier's settings read once. Enable: a fresh routine that waits a full
// interval before its first scan (at least one frame, whatever the settings say). Disable and destroy
// end it.
//
// The namespace Korvane::View::UI::Battle hides Korvane::Battle from code in Korvane::View::UI that reads
// "Battle::": include this header after every other one.
#pragma once

#include <memory>

#include "gamedata/battle_info.h"
#include "platform/gradient.h"
#include "platform/task.h"
#include "platform/ui_color.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI::Battle {

class Radar : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr int MaxTier = 6;

  Platform::Gradient GradientColor;  // the gauge's colour by its fill; authored with the HUD

  float RadarFillAmount() const { return _fillAmount; }
  Platform::Color RadarFillColor() const { return _fillColor; }
  const GDI::BattleInfo::RadarTierSettings* Settings() const { return _settings; }
  // The best score over the enemies of session 0: 1 at or below MinAngle off the pawn's forward, 0 at or
  // above MaxAngle, linear between; 0 without a pawn or an enemy.
  float FindNearestEnemy() const;
  // One angle's score; MaxAngle = MinAngle is a step at that angle.
  static float Score(float angle, float minAngle, float maxAngle);

  static void Describe(Platform::ClassBuilder<Radar>& c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Platform::Task<void> UpdateRoutine(Platform::CancellationToken token);
  void Stop();

  const GDI::BattleInfo::RadarTierSettings* _settings = nullptr;  // borrowed from the design data
  bool _disabledByMatch = false;
  float _fillAmount = 0.0f;
  Platform::Color _fillColor{0.0f, 0.0f, 0.0f, 0.0f};
  std::unique_ptr<Platform::CancellationTokenSource> _cancel;
  Platform::Task<void> _routine;
};

}  // namespace Korvane::View::UI::Battle
