// The glass-breaking switchboard; see car_glass.h. Main thread only.
#include "tools/car_glass.h"

#include "view/battle/weapons/breakable_glass.h"

namespace Korvane::Tools {

// Turns scene switches into broken panes. Describe registers the switches and pane references
// under the names that scenes use, so renaming one here detaches the stored values. Update then
// offers each switch with its own pane to Break once per frame, and switches that are set together
// are handled in the same frame.
void TestCarGlassDamage::Describe(Platform::ClassBuilder<TestCarGlassDamage>& c) {
  c.Name("Korvane.Tools.TestCarGlassDamage")
      .Field("Part", &TestCarGlassDamage::Part)
      .Field("isDamageFrontGlass", &TestCarGlassDamage::isDamageFrontGlass)
      .Field("isDamageBackGlass", &TestCarGlassDamage::isDamageBackGlass)
      .Field("isDamageFrontLeftGlass", &TestCarGlassDamage::isDamageFrontLeftGlass)
      .Field("isDamageRearLeftGlass", &TestCarGlassDamage::isDamageRearLeftGlass)
      .Field("isDamageFrontRightGlass", &TestCarGlassDamage::isDamageFrontRightGlass)
      .Field("isDamageRearRightGlass", &TestCarGlassDamage::isDamageRearRightGlass)
      .Field("FrontGlass", &TestCarGlassDamage::FrontGlass)
      .Field("BackGlass", &TestCarGlassDamage::BackGlass)
      .Field("FrontLeftGlass", &TestCarGlassDamage::FrontLeftGlass)
      .Field("RearLeftGlass", &TestCarGlassDamage::RearLeftGlass)
      .Field("FrontRightGlass", &TestCarGlassDamage::FrontRightGlass)
      .Field("RearRightGlass", &TestCarGlassDamage::RearRightGlass);
}

void TestCarGlassDamage::Break(bool& request, const ObjectHandle& pane) {
  if (!request) return;
  // The request is a reference to the component's own switch. It is cleared before the pane is
  // looked up, so a switch without a usable pane is tried once and not again in each later frame.
  request = false;
  Platform::GameObject* found = pane.Get();
  auto* glass = found != nullptr ? found->GetComponent<View::Shooting::BreakableGlass>() : nullptr;
  // An empty reference and an object without BreakableGlass both end here; the other panes of the
  // frame are still handled.
  if (glass == nullptr) {
    _missing.Skip(*this, "TestCarGlassDamage", "pane without breakable glass");
    return;
  }
  glass->BreakGlass();
}

void TestCarGlassDamage::Update() {
  Break(isDamageFrontGlass, FrontGlass);
  Break(isDamageBackGlass, BackGlass);
  Break(isDamageFrontLeftGlass, FrontLeftGlass);
  Break(isDamageRearLeftGlass, RearLeftGlass);
  Break(isDamageFrontRightGlass, FrontRightGlass);
  Break(isDamageRearRightGlass, RearRightGlass);
}

}  // namespace Korvane::Tools
