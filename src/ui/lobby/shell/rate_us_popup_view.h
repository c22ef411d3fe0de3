// The rate-us popup: the player picks one to five stars; four or five open the store page. Once rated it
// never comes back (a preference that survives restarts); "later" leaves it free to open again. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

class RateUsPopupView final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr std::string_view DONT_SHOW_AGAIN = "RateUsDontShowAgain";

  // Nothing once the player rated or asked never to see it again.
  void Open();
  bool ToogleDontShowAgain() const;
  void SetToogleDontShowAgain(bool value);
  bool IsDontShowAgain() const { return ToogleDontShowAgain(); }
  void ChooseRate(std::int32_t rate);
  bool IsRateMoreOrInclude(std::int32_t needRate) const { return _currentRate >= needRate; }
  std::uint8_t CurrentRate() const { return _currentRate; }
  const std::string& ApplicationUrl() const { return _applicationUrl; }
  void Rate();
  void Later() { Close(); }
  void Close();

  static void Describe(Platform::ClassBuilder<RateUsPopupView>& c);

 protected:
  void Awake() override;

 private:
  std::uint8_t _currentRate = 0;
  std::string _applicationUrl;
};

}  // namespace Korvane::View::UI
