// The battle-address entry of a start-up that bypasses the lobby with an exact battle address: shows the
// address entered last (a preference), lets the player edit it and stores it on Close. A view model on the
// entry object of the boot screen; open while its object is active. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "uikit/binding/binder.h"

namespace Korvane::View {

class SetupBattleAddressView final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr std::string_view AddressPreferenceKey = "Boot_SetupBattleAddress_Address";
  // 261 bytes: a 253-character host name, ":" and a five-digit port, with room for blanks around it. A
  // longer text (from the preference or typed) is cut here, before it is stored or parsed.
  static constexpr std::size_t MaxAddressLength = 261;

  std::string BattleAddress() const { return _battleAddress; }
  void SetBattleAddress(const std::string& value);

  // The stored address, the object switched on and every widget rebound.
  void Open();
  // Command: stores the address and switches the object off.
  void Close();

  static void Describe(Platform::ClassBuilder<SetupBattleAddressView>& c);

 private:
  std::string _battleAddress;
};

}  // namespace Korvane::View
