// The profile choice popup; see choose_profile_popup_view.h. Main thread only.
#include "ui/lobby/shell/choose_profile_popup_view.h"

#include <exception>
#include <vector>

#include "core/common_game.h"
#include "game/game_view.h"
#include "gamedata/gd_info.h"
#include "gamedata/ranks_info.h"
#include "integrations/analytics_ids.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "profile/server/info_controller.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

// Lets the player choose between the profile on this device and another one reported for the same
// connection. The local texts are read from the profile cache at each bind, the other side from
// the copy stored by Open, and both go through the widget's template. Take sends the choice once,
// hides the popup and leaves AwaitAnswer to wait; that lifts the blackout, allows a new choice and
// rebinds the screens around it. Names are shortened and kept from being read as markup first.
std::string PlainNickName(const std::string& name) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
    // letter counts once. The loop stops at the first byte of the character past the limit and
    // never cuts one in half. The inserted zero-width spaces do not count either.
    if ((byte & 0xC0) != 0x80 && characters++ == Profile::Controllers::InfoController::MaxNameLength) break;
    out += name[i];
    // A zero-width space after "<" keeps the label from reading a tag.
    if (name[i] == '<') out += "\u200B";
  }
  return out;
}

namespace {
// Asked anew on each call and may be null, so each caller supplies an empty or zero value.
const Profile::Store::PlayerProfile* Local() {
  return LobbyRoot::ProfileCache();
}
}  // namespace

void ChooseProfilePopupView::Open(const Profile::Store::ConnectionId& connectionId,
                                  const Profile::Store::ProfileDuplicateData& otherProfileData) {
  // Both values are copied before the rebind: the bound members read them at once, and Take needs
  // the id later.
  _connectionId = connectionId;
  _otherProfileData = otherProfileData;
  gameObject()->SetActive(true);
  MakeBindReadyAndRebindAll();
}

std::string ChooseProfilePopupView::One(const std::string& t, TemplateArg value) {
  // The one-element array is reused by every text member, so it holds its value only until the
  // next call.
  _one[0] = std::move(value);
  return _formatter.Format(t, &_one, "ChooseProfilePopupView");
}

std::string ChooseProfilePopupView::RankName(std::uint8_t rank) {
  const GDI::GDInfo* info = Profile::Store::CurrentInfoOrNull();
  const GDI::RanksInfo* ranks = info != nullptr ? info->Ranks() : nullptr;
  // The empty check must come before size() - 1, which would wrap around on an empty table.
  if (ranks == nullptr || ranks->Ranks().empty()) return {};
  const auto last = static_cast<std::uint8_t>(ranks->Ranks().size() - 1);
  // A rank past the table takes the last name: with 30 rows, rank 40 reads row 29.
  const std::string& key = ranks->GetRankName(rank > last ? last : rank);
  const auto& localize = Common::Engine::Game::LocalizerFunc;
  // Without a localizer the raw key is shown.
  return localize ? localize(key) : key;
}

std::string ChooseProfilePopupView::LocalProfileNickName(const std::string& t) {
  const auto* p = Local();
  // No profile and a profile without a nickname both put an empty string into the template.
  return One(t, p != nullptr && p->NickName() ? PlainNickName(*p->NickName()) : std::string());
}
std::string ChooseProfilePopupView::LocalProfileLevel(const std::string& t) {
  const auto* p = Local();
  return One(t, std::int64_t{p != nullptr ? p->Stats().Level() : 0});
}
std::string ChooseProfilePopupView::LocalProfileRank(const std::string& t) {
  const auto* p = Local();
  return One(t, RankName(p != nullptr ? p->Stats().Rank() : 0));
}
std::string ChooseProfilePopupView::LocalProfileWeapons(const std::string& t) {
  const auto* p = Local();
  return One(t, std::int64_t{p != nullptr ? p->Arsenal().BoughtWeaponsCount() : 0});
}
std::int32_t ChooseProfilePopupView::LocalProfileSoft() const {
  const auto* p = Local();
  return p != nullptr ? static_cast<std::int32_t>(p->Resources().SoftMoney()) : 0;
}
std::int32_t ChooseProfilePopupView::LocalProfileHard() const {
  const auto* p = Local();
  return p != nullptr ? static_cast<std::int32_t>(p->Resources().HardMoney()) : 0;
}
std::int32_t ChooseProfilePopupView::LocalProfileWexel() const {
  const auto* p = Local();
  return p != nullptr ? p->Resources().Wexel() : 0;
}

std::string ChooseProfilePopupView::OtherProfileNickName(const std::string& t) {
  return One(t, PlainNickName(_otherProfileData.NickName.value_or(std::string())));
}
std::string ChooseProfilePopupView::OtherProfileLevel(const std::string& t) {
  return One(t, std::int64_t{_otherProfileData.Level});
}
std::string ChooseProfilePopupView::OtherProfileRank(const std::string& t) {
  // The other profile's rank goes through the same limit, so a value beyond this client's table
  // still gives a name.
  return One(t, RankName(_otherProfileData.Rank));
}
std::string ChooseProfilePopupView::OtherProfileWeapons(const std::string& t) {
  return One(t, std::int64_t{_otherProfileData.BuyedWeapons});
}

void ChooseProfilePopupView::Take(Profile::Api::EBoolean useCurrentProfile) {
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  // Checked before anything changes, so the popup stays open and a later press can try again.
  if (api == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[ChooseProfilePopupView] - no profile API", this);
    return;
  }
  if (_awaiting || !_connectionId) return;  // one choice per answer, and only for an opened link
  // Open does not reset this flag; only AwaitAnswer does. A popup opened again while a request
  // runs therefore ignores its buttons.
  _awaiting = true;
  GameView::ShowBlackout(BlackoutSeconds, _blackoutTicket, GameView::EAlphaChanel::Translucent);
  const std::string& advertisingId = Integrations::Analytics::AdvertisingId();
  Lumora::AsyncApi::ApiTask request = api->ConnectWithId(*_connectionId, advertisingId, useCurrentProfile);
  // Only deactivates the object, so the popup still exists for the answer that follows.
  Close();
  Platform::Task<void> waiting = AwaitAnswer(std::move(request));  // runs on by itself
  (void)waiting;
}

// The request is taken by value so that it lives in the coroutine's frame; a reference into Take
// would dangle once Take returns.
Platform::Task<void> ChooseProfilePopupView::AwaitAnswer(Lumora::AsyncApi::ApiTask request) {
  // Taken before the first suspension. After the wait the popup may be destroyed, so members are
  // reached through this reference and not through this.
  const Platform::ObjectRef<ChooseProfilePopupView> self(this);
  try {
    const Lumora::AsyncApi::ApiResponse answer = co_await request;
    static_cast<void>(answer);  // whatever the answer, the screens show the profile as it is now
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());
  }
  ChooseProfilePopupView* popup = self.Get();
  if (popup == nullptr) co_return;
  GameView::DisableBlackout(popup->_blackoutTicket);
  popup->_awaiting = false;
  std::vector<APropertyBindableBehaviour*> models;
  // Walks from the popup up to the root, so the windows that contain it also show the profile as
  // it now is.
  for (Platform::Transform* t = &popup->gameObject()->transform(); t != nullptr; t = t->parent())
    t->gameObject()->GetComponents(models);
  // Rebinding one model may destroy another, so all are turned into checked references before the
  // first rebind.
  std::vector<Platform::ObjectRef<APropertyBindableBehaviour>> refs(models.begin(), models.end());
  for (const auto& ref : refs)
    if (APropertyBindableBehaviour* model = ref.Get()) model->MakeBindReadyAndRebindAll();
}

void ChooseProfilePopupView::Close() {
  gameObject()->SetActive(false);
}

void ChooseProfilePopupView::Describe(Platform::ClassBuilder<ChooseProfilePopupView>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using V = ChooseProfilePopupView;
  // These strings are the names by which members are bound, so renaming a C++ member must not
  // change them. Members that take a template are methods; plain numbers are properties.
  c.Name("Korvane.View.UI.ChooseProfilePopupView")
      .Base<APropertyBindableBehaviour>()
      .Method("LocalProfileNickName", &V::LocalProfileNickName, bindable)
      .Method("LocalProfileLevel", &V::LocalProfileLevel, bindable)
      .Method("LocalProfileRank", &V::LocalProfileRank, bindable)
      .Method("LocalProfileWeapons", &V::LocalProfileWeapons, bindable)
      .Property("LocalProfileSoft", &V::LocalProfileSoft, bindable)
      .Property("LocalProfileHard", &V::LocalProfileHard, bindable)
      .Property("LocalProfileWexel", &V::LocalProfileWexel, bindable)
      .Method("OtherProfileNickName", &V::OtherProfileNickName, bindable)
      .Method("OtherProfileLevel", &V::OtherProfileLevel, bindable)
      .Method("OtherProfileRank", &V::OtherProfileRank, bindable)
      .Method("OtherProfileWeapons", &V::OtherProfileWeapons, bindable)
      .Property("OtherProfileSoft", &V::OtherProfileSoft, bindable)
      .Property("OtherProfileHard", &V::OtherProfileHard, bindable)
      .Property("OtherProfileWexel", &V::OtherProfileWexel, bindable)
      .Method("TakeLocal", &V::TakeLocal, callable)
      .Method("TakeOther", &V::TakeOther, callable)
      .Method("Close", &V::Close, callable);
}

}  // namespace Korvane::View::UI
