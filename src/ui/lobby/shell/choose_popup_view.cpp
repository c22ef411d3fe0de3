// The two-button popup and its variants; see choose_popup_view.h. Main thread only.
#include "ui/lobby/shell/choose_popup_view.h"

#include "platform/game_object.h"
#include "telemetry/analytics/analytics.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

// Shows one popup at a time from a copied record and leads the player's choice back to the caller.
// Open stores the record, activates the object and binds every text; the buttons go through
// Choose, which hides the popup and runs the stored action. While it is open, Update polls the
// close condition and refreshes the periodic text. The variants add only the state that their
// widgets switch on.
void ChoosePopupView::Open(const Data& data) {
  _data = data;
  gameObject()->SetActive(true);
  MakeBindReadyAndRebindAll();
  Integrations::Analytics::UI::WindowOpen(name());
}

std::string ChoosePopupView::Text(const std::string& t, const std::optional<TemplateArgs>& args) {
  return _formatter.Format(t, args ? &*args : nullptr, "ChoosePopupView");
}

// Without parameters the template is returned as it stands, placeholders included.
std::string ChoosePopupView::PeriodicMessage(const std::string& t) {
  if (!_data.PeriodicMessageParams) return t;
  return _formatter.Format(t, &_data.PeriodicMessageParams(), "ChoosePopupView");
}

void ChoosePopupView::Choose(const PopupAction& chosen) {
  const PopupAction action = chosen;  // the action may open the popup again and replace the record
  Close();
  action();
}

// The С in this name is the Cyrillic letter, here, in the data fields and in the described names;
// a Latin C makes a different identifier.
void ChoosePopupView::LeftСhoice() {
  Choose(_data.OnLeftСhoiceClick);
}

void ChoosePopupView::RightСhoice() {
  Choose(_data.OnRightСhoiceClick);
}

void ChoosePopupView::Close() {
  gameObject()->SetActive(false);
}

void ChoosePopupView::Update() {
  // Closing by condition runs neither button's action.
  if (_data.CloseCondition && _data.CloseCondition()) Close();
  // Only this member is bound again each frame; the other texts keep what they had at Open.
  if (_data.PeriodicMessageParams) RebindProperty("PeriodicMessage");
}

void ChoosePopupView::Describe(Platform::ClassBuilder<ChoosePopupView>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.ChoosePopupView")
      .Base<APropertyBindableBehaviour>()
      .Method("Title", &ChoosePopupView::Title, bindable)
      .Method("Message", &ChoosePopupView::Message, bindable)
      .Method("PeriodicMessage", &ChoosePopupView::PeriodicMessage, bindable)
      .Method("LeftButtonText", &ChoosePopupView::LeftButtonText, bindable)
      .Method("RightButtonText", &ChoosePopupView::RightButtonText, bindable)
      .Property("MessageIcon", &ChoosePopupView::MessageIcon, bindable)
      .Method("LeftСhoice", &ChoosePopupView::LeftСhoice, callable)
      .Method("RightСhoice", &ChoosePopupView::RightСhoice, callable)
      .Method("Close", &ChoosePopupView::Close, callable);
}

void NotEnoughMoneyPopup::Open(EResource resource, const Data& data) {
  // Must be set before the base Open, which binds the widgets and so reads State. This Open hides
  // the base one and does not override it.
  _resource = resource;
  ChoosePopupView::Open(data);
}

NotEnoughMoneyPopup::StateType NotEnoughMoneyPopup::State() const {
  const bool online = LobbyRoot::IsOnline();
  switch (_resource) {
    // Wexel has no bank-closed variant, so the network does not matter here. Hard money offline
    // gives NotEnoughHardMoneyBankClosed, value 3.
    case EResource::MoneyWexel:
      return StateType::NotEnoughWexel;
    case EResource::MoneyHard:
      return online ? StateType::NotEnoughHardMoney : StateType::NotEnoughHardMoneyBankClosed;
    case EResource::MoneySoft:
      return online ? StateType::NotEnoughSoftMoney : StateType::NotEnoughSoftMoneyBankClosed;
    default:
      return StateType::NotEnoughResources;
  }
}

void NotEnoughMoneyPopup::Describe(Platform::ClassBuilder<NotEnoughMoneyPopup>& c) {
  c.Name("Korvane.View.UI.NotEnoughMoneyPopup")
      .Base<ChoosePopupView>()
      .Property("State", &NotEnoughMoneyPopup::State, {"Bindable"});
}

void BanPopupView::Describe(Platform::ClassBuilder<BanPopupView>& c) {
  c.Name("Korvane.View.UI.BanPopupView")
      .Base<ChoosePopupView>()
      .Property("ShowButtonOfflineMode", &BanPopupView::ShowButtonOfflineMode, {"Bindable"});
}

}  // namespace Korvane::View::UI
