// Info controller.
#include "profile/server/info_controller.h"

#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/price.h"
#include "gamedata/small_settings.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Controllers {

namespace {

using Lumora::AsyncApi::EMessageStatus;
using Store::ETypeConnection;

// Handles the player's requests to rename, change the icon and bind a login id. Each request
// checks its input first and answers with an error before anything is stored; after that it
// changes the info section, saves, pushes the changed sections to the client and answers Ok. The
// helpers decide which names and login keys may be stored, and which login types need a verifier's
// word.
constexpr std::string_view RightSingleQuote = "\xE2\x80\x99";  // U+2019, the one non-ASCII symbol allowed

bool IsAsciiNameChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!@#$&_-*").find(c) != std::string_view::npos;
}

bool IsPlatformLogin(ETypeConnection type) {
  // Relies on the enumerators from Facebook to PlayService being contiguous; a type inserted
  // between them would need the verifier too.
  return type >= ETypeConnection::Facebook && type <= ETypeConnection::PlayService;
}

bool IsStorableKey(std::string_view key) {
  // Counted in bytes, not characters. An empty key passes all the tests here.
  if (key.size() > InfoController::MaxLoginKeyBytes) return false;
  for (char c : key) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the control-character
    // test; the cast lets UTF-8 keys through.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
  }
  // " : " separates key and value in the cache file's text form.
  return key.find(" : ") == std::string_view::npos;
}

}  // namespace

bool InfoController::IsValidName(std::string_view name) {
  // Counts characters rather than bytes, since the quote takes three bytes: a name of two letters
  // and one quote is 5 bytes but 3 characters, just long enough.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size();) {
    if (name.substr(i, RightSingleQuote.size()) == RightSingleQuote) {
      i += RightSingleQuote.size();
    } else if (IsAsciiNameChar(name[i])) {
      ++i;
    } else {
      return false;
    }
    ++characters;
  }
  if (characters < MinNameLength || characters > MaxNameLength) return false;
  const GDI::NickNameGenerator* generator = Store::CurrentInfo().NickNameGenerator();
  // Without a name generator there is no word check, and the character and length rules alone
  // decide.
  return generator == nullptr || generator->ValidateNick(name);
}

ApiTask InfoController::ChangeName(std::optional<std::string_view> name) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  if (!name || !IsValidName(*name)) return Answer(EMessageStatus::IncorrectArguments);
  const GDI::Loot::Price price = profile.Info().CalculateRenameNicknamePrice();
  // Spending comes after the name check and before any change, so a refused payment leaves name
  // and count untouched. A free rename skips it.
  if (price.Amount != 0 && !Resources().TrySpend(price)) return Answer(EMessageStatus::NotEnoughResources);
  Store::InfoStore& info = profile.InfoMut();
  info.Name = std::string(*name);
  // Stops at 65535 instead of wrapping to 0.
  if (info.RenameNicknameCount != UINT16_MAX) ++info.RenameNicknameCount;
  // Resources go along with Info because the price may have been taken from them.
  Save({ESection::Info, ESection::Resources});
  Push({ESection::Info, ESection::Resources});
  return Answer(EMessageStatus::Ok);
}

ApiTask InfoController::ChangeProfileIcon(std::uint16_t profileIconIndex) {
  ClientApi();
  Profile().InfoMut().ProfileIconIndex = profileIconIndex;
  Save({ESection::Info});
  Push({ESection::Info});
  return Answer(EMessageStatus::Ok);
}

ApiTask InfoController::ConnectWithId(const Store::ConnectionId& id, Api::EBoolean) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  const ETypeConnection type = id.Type();
  // This range check also guards the switch below, which has a case for each type let through;
  // without it, field could stay null and be dereferenced.
  if (type < ETypeConnection::Facebook || type > ETypeConnection::PublicId || !IsStorableKey(id.Key())) {
    return Answer(EMessageStatus::IncorrectArguments);
  }
  if (IsPlatformLogin(type)) {
    // The request carries no proof: only the server end's verifier can say the login is this player's.
    ILoginVerifier* verifier = Context.ServerEnd().LoginVerifier;
    // No verifier means refusal, so a server end without one binds no platform login. Advertising,
    // device and public ids do not reach this test.
    if (verifier == nullptr || !verifier->Vouches(id, profile.Uid())) {
      Lumora::Utils::Logger::Debug::LogWarning("[InfoController] - ConnectWithId: " + Store::ToString(type) +
                                               " login not vouched for, refused");
      return Answer(EMessageStatus::Locked);
    }
  }
  Store::InfoStore& info = profile.InfoMut();
  // Points at the one id the type selects; a key already stored there is replaced.
  std::optional<std::string>* field = nullptr;
  switch (type) {
    case ETypeConnection::Facebook:
      field = &info.FacebookId;
      break;
    case ETypeConnection::Vkontakte:
      field = &info.VkontakteId;
      break;
    case ETypeConnection::Apple:
      field = &info.AppleId;
      break;
    case ETypeConnection::GameCenter:
      field = &info.GameCenterId;
      break;
    case ETypeConnection::PlayService:
      field = &info.PlayServiceId;
      break;
    case ETypeConnection::AdvertisingId:
      field = &info.AdvertisingId;
      break;
    case ETypeConnection::DeviceId:
      field = &info.DeviceId;
      break;
    case ETypeConnection::PublicId:
      field = &info.PublicId;
      break;
  }
  *field = id.Key();
  Save({ESection::Info});
  Push({ESection::Info});
  return Answer(EMessageStatus::Ok);
}

}  // namespace Korvane::Profile::Controllers
