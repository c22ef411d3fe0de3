// The two-button popup every screen asks the player with, and its variants: the not-enough-money popup
// (its widgets switch on the missing resource and whether the bank is reachable) and the ban popup. A
// view model on a popup object that a screen places; opening activates the object, closing deactivates
// it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gamedata/entity_type.h"
#include "ui/lobby/shell/popup_text.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

class ChoosePopupView : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // One showing of the popup, copied whole on Open; every field may be empty.
  struct Data {
    std::optional<TemplateArgs> TitleParams;
    std::optional<TemplateArgs> MessageParams;
    // Asked again at every refresh; the array it answers is read during the call only, so a countdown
    // may keep one array and rewrite it.
    std::function<const TemplateArgs&()> PeriodicMessageParams;
    Lumora::Binding::SpriteHandle MessageIcon;
    std::optional<TemplateArgs> LeftButtonTextParams;
    std::optional<TemplateArgs> RightButtonTextParams;
    // While the popup is open it closes as soon as this answers true.
    std::function<bool()> CloseCondition;
    PopupAction OnLeftСhoiceClick;
    PopupAction OnRightСhoiceClick;
  };

  void Open(const Data& data);
  const Data& GetData() const { return _data; }

  // [SECTION] Bound members (the template comes from the widget's binding)
  std::string Title(const std::string& t) { return Text(t, _data.TitleParams); }
  std::string Message(const std::string& t) { return Text(t, _data.MessageParams); }
  std::string PeriodicMessage(const std::string& t);
  std::string LeftButtonText(const std::string& t) { return Text(t, _data.LeftButtonTextParams); }
  std::string RightButtonText(const std::string& t) { return Text(t, _data.RightButtonTextParams); }
  Platform::Sprite* MessageIcon() const { return _data.MessageIcon.get(); }
  // Close first, then the action: an action that opens this popup again finds it open.
  void LeftСhoice();
  void RightСhoice();
  // Deactivates the popup object; nothing else.
  void Close();

  static TemplateArgs CheckArraySize(const TemplateArgs& array, const std::string& t) {
    return PopupTextFormatter::CheckArraySize(array, t);
  }

  static void Describe(Platform::ClassBuilder<ChoosePopupView>& c);

 protected:
  void Update() override;
  std::string Text(const std::string& t, const std::optional<TemplateArgs>& args);

  Data _data;

 private:
  void Choose(const PopupAction& action);
  PopupTextFormatter _formatter;
};

class NotEnoughMoneyPopup final : public ChoosePopupView {
 public:
  using EResource = GDI::EResource;
  enum class StateType : std::int32_t {
    NotEnoughSoftMoney = 0,
    NotEnoughHardMoney = 1,
    NotEnoughSoftMoneyBankClosed = 2,
    NotEnoughHardMoneyBankClosed = 3,
    NotEnoughWexel = 4,
    NotEnoughResources = 5
  };

  void Open(EResource resource, const Data& data);
  // Soft and hard money: the bank is closed while the network manager is offline.
  StateType State() const;
  EResource Resource() const { return _resource; }

  static void Describe(Platform::ClassBuilder<NotEnoughMoneyPopup>& c);

 private:
  EResource _resource = EResource::MoneySoft;
};

class BanPopupView final : public ChoosePopupView {
 public:
  bool ShowButtonOfflineMode() const { return false; }
  static void Describe(Platform::ClassBuilder<BanPopupView>& c);
};

}  // namespace Korvane::View::UI
