// The profile choice popup: a login being linked is already bound to another stored profile, and the
// player keeps this device's profile or switches to the other one. Both columns are bound from here: the
// local one from the profile cache, the other from the summary the server sent. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/task.h"
#include "profile/server/profile_api.h"
#include "profile/store/connection_id.h"
#include "profile/store/info_store.h"
#include "ui/lobby/shell/popup_text.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

// A nickname from the server shown as plain text: markup is defused and the length bounded.
std::string PlainNickName(const std::string& name);

class ChooseProfilePopupView final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr float BlackoutSeconds = 30.0f;

  void Open(const Profile::Store::ConnectionId& connectionId,
            const Profile::Store::ProfileDuplicateData& otherProfileData);

  // [SECTION] Local column (each text formats its template with the one value as "{0}")
  std::string LocalProfileNickName(const std::string& t);
  std::string LocalProfileLevel(const std::string& t);
  std::string LocalProfileRank(const std::string& t);
  std::string LocalProfileWeapons(const std::string& t);
  std::int32_t LocalProfileSoft() const;
  std::int32_t LocalProfileHard() const;
  std::int32_t LocalProfileWexel() const;
  // [SECTION] Other column
  std::string OtherProfileNickName(const std::string& t);
  std::string OtherProfileLevel(const std::string& t);
  std::string OtherProfileRank(const std::string& t);
  std::string OtherProfileWeapons(const std::string& t);
  std::int32_t OtherProfileSoft() const { return static_cast<std::int32_t>(_otherProfileData.SoftMoney); }
  std::int32_t OtherProfileHard() const { return static_cast<std::int32_t>(_otherProfileData.HardMoney); }
  std::int32_t OtherProfileWexel() const { return _otherProfileData.Wexel; }

  // Keep this device's profile, or switch to the other one. The popup closes at once; once the server
  // answers, the screens holding it show the profile as it now is.
  void TakeLocal() { Take(Profile::Api::EBoolean::True); }
  void TakeOther() { Take(Profile::Api::EBoolean::False); }
  void Close();

  // The localized name of a rank; a rank past the table names the last rank.
  static std::string RankName(std::uint8_t rank);

  static void Describe(Platform::ClassBuilder<ChooseProfilePopupView>& c);

 private:
  void Take(Profile::Api::EBoolean useCurrentProfile);
  Platform::Task<void> AwaitAnswer(Lumora::AsyncApi::ApiTask request);
  std::string One(const std::string& t, TemplateArg value);

  std::optional<Profile::Store::ConnectionId> _connectionId;  // set by Open
  Profile::Store::ProfileDuplicateData _otherProfileData;
  std::int32_t _blackoutTicket = -1;
  bool _awaiting = false;
  TemplateArgs _one = TemplateArgs(1);
  PopupTextFormatter _formatter;
};

}  // namespace Korvane::View::UI
