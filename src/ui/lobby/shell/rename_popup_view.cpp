// The nickname popup and its input filter; see rename_popup_view.h. Main thread only.
#include "ui/lobby/shell/rename_popup_view.h"

#include <algorithm>
#include <exception>

#include "game/game_view.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/ui_widgets.h"
#include "profile/server/info_controller.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "telemetry/analytics/analytics.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

namespace {

// Lets the player edit a nickname, sends it to the server and closes when the reply arrives. Open
// stores the follow-up action and whether the profile still lacks a name; the input field then
// feeds SetNickName, and OnButtonConfirm starts the request that AwaitRename finishes. The
// renaming flag and the blackout ticket span that wait and are released together in AwaitRename.
// Separately, the validator filters characters as they are typed, while IsValid judges the whole
// name before it is sent.
bool ProfileHasNoName() {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  return profile == nullptr || !profile->NickName() || profile->NickName()->empty();
}

// Counts the bytes that don't have the UTF-8 continuation form 10xxxxxx, which gives one per
// character: "é" takes two bytes and counts as 1.
int CodePoints(const std::string& utf8) {
  return static_cast<int>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void RenamePopupView::Open(PopupAction confirm) {
  _onConfirmClick = std::move(confirm);
  // Taken before the popup becomes active, because Update closes it on the strength of this flag.
  _firstTimeChange = ProfileHasNoName();
  gameObject()->SetActive(true);
  MakeBindReadyAndRebindAll();
  Integrations::Analytics::UI::WindowOpen(name());
}

void RenamePopupView::Start() {
  // Once per run: later openings keep the name last edited.
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  _nickName = profile != nullptr && profile->NickName() ? *profile->NickName() : std::string();
  RebindAll();
}

void RenamePopupView::SetNickName(const std::string& value) {
  _nickName = value;
  // Names just the two properties to refresh, so an edit doesn't rebind the whole popup.
  static constexpr std::string_view names[] = {"NickName", "MayConfirm"};
  RebindProperty(names);
}

bool RenamePopupView::IsValid() const {
  return !_nickName.empty() && Profile::Controllers::InfoController::IsValidName(_nickName);
}

void RenamePopupView::OnButtonConfirm(const std::string&) {
  // The flag turns away a second confirmation while a request is running; AwaitRename clears it.
  // The name comes from the edited field, not from the parameter.
  if (!IsValid() || _renaming) return;
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  if (api == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[RenamePopupView] - no profile API to rename with",
                             this);
    return;
  }
  _renaming = true;
  Lumora::AsyncApi::ApiTask request = api->ChangeName(_nickName);
  GameView::ShowBlackout(BlackoutSeconds, _blackoutTicket, GameView::EAlphaChanel::Translucent);
  Platform::Task<void> waiting = AwaitRename(std::move(request));  // runs on by itself
  (void)waiting;
}

Platform::Task<void> RenamePopupView::AwaitRename(Lumora::AsyncApi::ApiTask request) {
  // The popup can be destroyed while the request is pending, so after the wait it is reached
  // through this reference and not through this.
  const Platform::ObjectRef<RenamePopupView> self(this);
  try {
    const Lumora::AsyncApi::ApiResponse answer = co_await request;
    static_cast<void>(answer);  // any answer closes the popup: the server keeps the old name on a refusal
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());  // a cancelled or failed request ends too
  }
  RenamePopupView* popup = self.Get();
  // Without the popup there is no ticket to release and no action to run.
  if (popup == nullptr) co_return;
  GameView::DisableBlackout(popup->_blackoutTicket);
  popup->_renaming = false;
  // A copy, so the action stays intact while it runs even if it opens the popup again and replaces
  // the stored one.
  const PopupAction confirm = popup->_onConfirmClick;
  confirm();
  // Looked up anew because the action may have destroyed the popup.
  if (RenamePopupView* still = self.Get()) still->Close();
  Integrations::Analytics::Preload(PreloadStep);
}

void RenamePopupView::Close() {
  gameObject()->SetActive(false);
  Integrations::Analytics::UI::WindowOpen("Main");
}

void RenamePopupView::Update() {
  // Applies to an opening without a name: once the profile cache holds one, the popup closes by
  // itself. A player who already had a name keeps it open.
  if (_firstTimeChange && !ProfileHasNoName()) Close();
}

void RenamePopupView::Describe(Platform::ClassBuilder<RenamePopupView>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.RenamePopupView")
      .Base<APropertyBindableBehaviour>()
      .Property("NickName", &RenamePopupView::NickName, &RenamePopupView::SetNickName, bindable)
      .Property("MayConfirm", &RenamePopupView::MayConfirm, bindable)
      .Property("FirstTimeChange", &RenamePopupView::FirstTimeChange, bindable)
      .Method("OnButtonConfirm", &RenamePopupView::OnButtonConfirm, {"Callable"})
      .Method("Close", &RenamePopupView::Close, {"Callable"});
}

char32_t InputFieldNicknameValidator::ValidateInput(const std::string& text, int charIndex,
                                                    char32_t addedChar) {
  // Zero rejects the character. The index check stops typing past the last position; the count
  // also stops an insertion in the middle of a full text.
  if (charIndex > MaxCharacters - 1 || CodePoints(text) >= MaxCharacters) return 0;
  // The character itself: a sign whose lower-case form is an ASCII letter (the Kelvin sign) is refused.
  const bool letter = (addedChar >= U'a' && addedChar <= U'z') || (addedChar >= U'A' && addedChar <= U'Z');
  const bool digit = addedChar >= U'0' && addedChar <= U'9';
  if (letter || digit) return addedChar;
  // Beyond ASCII letters and digits, just the characters listed in _validChars pass.
  return std::find(_validChars.begin(), _validChars.end(), addedChar) != _validChars.end() ? addedChar : 0;
}

void InputFieldNicknameValidator::Awake() {
  // An object without a text input is left alone, and its typing isn't filtered.
  if (auto* input = gameObject()->GetComponent<Platform::TextInput>())
    input->onValidateInput = &ValidateInput;
}

void InputFieldNicknameValidator::Describe(Platform::ClassBuilder<InputFieldNicknameValidator>& c) {
  c.Name("Korvane.View.UI.InputFieldNicknameValidator");
}

}  // namespace Korvane::View::UI
