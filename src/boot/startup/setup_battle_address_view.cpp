// The battle-address entry; see setup_battle_address_view.h. Main thread only.
#include "boot/startup/setup_battle_address_view.h"

#include "platform/game_object.h"
#include "platform/preferences.h"

namespace Korvane::View {

// Counts bytes: up to 261 pass whole, and an empty value stays empty.
void SetupBattleAddressView::SetBattleAddress(const std::string& value) {
  _battleAddress = value.substr(0, MaxAddressLength);
}

void SetupBattleAddressView::Open() {
  // Goes through the setter so that a stored text is cut like a typed one. Loading comes before
  // the rebind, which shows the loaded address in the widgets.
  SetBattleAddress(Platform::Preferences::GetString(AddressPreferenceKey));
  gameObject()->SetActive(true);
  MakeBindReadyAndRebindAll();
}

void SetupBattleAddressView::Close() {
  // Edits live only in the member until this point.
  Platform::Preferences::SetString(AddressPreferenceKey, _battleAddress);
  gameObject()->SetActive(false);
}

void SetupBattleAddressView::Describe(Platform::ClassBuilder<SetupBattleAddressView>& c) {
  // Bindings find the property and the command by these strings.
  c.Name("Korvane.View.SetupBattleAddressView")
      .Base<APropertyBindableBehaviour>()
      .Property("BattleAddress", &SetupBattleAddressView::BattleAddress,
                &SetupBattleAddressView::SetBattleAddress, {"Bindable"})
      .Method("Close", &SetupBattleAddressView::Close, {"Callable"});
}

}  // namespace Korvane::View
