// The nickname popup that names every new player and renames on request, and the per-character filter of
// its input field. The rename is sent to the profile server (which may charge for it); the popup closes
// when the request's own answer arrives, whatever it is, and also when the name arrives with a profile
// sync while it waits for the first name. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "messaging/transceiver.h"
#include "platform/task.h"
#include "ui/lobby/shell/popup_text.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

class RenamePopupView final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // The blackout over a rename in flight, in game seconds.
  static constexpr float BlackoutSeconds = 30.0f;
  // The analytics preload step of a confirmed name.
  static constexpr std::int32_t PreloadStep = 130;

  // confirm may be empty.
  void Open(PopupAction confirm = {});
  const std::string& NickName() const { return _nickName; }
  void SetNickName(const std::string& value);
  bool MayConfirm() const { return IsValid(); }
  // Not empty, 3 to 18 characters of the allowed ones and no forbidden word in its letters: what the
  // profile server accepts.
  bool IsValid() const;
  bool FirstTimeChange() const { return _firstTimeChange; }
  bool IsRenaming() const { return _renaming; }
  // The argument is not used: the name sent is NickName. One rename at a time.
  void OnButtonConfirm(const std::string& unused);
  // Deactivates the popup and reports the main screen as the one shown.
  void Close();

  static void Describe(Platform::ClassBuilder<RenamePopupView>& c);

 protected:
  void Start() override;
  void Update() override;

 private:
  Platform::Task<void> AwaitRename(Lumora::AsyncApi::ApiTask request);

  bool _firstTimeChange = false;
  std::string _nickName;
  PopupAction _onConfirmClick;
  bool _renaming = false;
  std::int32_t _blackoutTicket = -1;
};

// Installs the nickname filter on the text input beside it when created; nothing without one.
class InputFieldNicknameValidator final : public Platform::MonoBehaviour {
 public:
  static constexpr int MaxCharacters = 18;
  // The symbols a nickname may hold beside ASCII letters and digits, in this order.
  static constexpr std::array<char32_t, 9> _validChars = {U'!', U'@', U'#',      U'$', U'&',
                                                          U'_', U'-', U'\u2019', U'*'};

  // The character to insert, or 0 to refuse it: refused once the text holds 18 characters or past the
  // 18th place; ASCII letters and digits as typed; otherwise only the symbols above.
  static char32_t ValidateInput(const std::string& text, int charIndex, char32_t addedChar);

  static void Describe(Platform::ClassBuilder<InputFieldNicknameValidator>& c);

 protected:
  void Awake() override;
};

}  // namespace Korvane::View::UI
