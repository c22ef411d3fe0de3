// The info-section requests of the profile server: renaming the player, the profile icon and binding a
// login identity. Built per request; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "profile/server/profile_api.h"
#include "profile/server/request_context.h"
#include "profile/store/connection_id.h"

namespace Korvane::Profile::Controllers {

using Lumora::AsyncApi::ApiTask;

class InfoController : public ControllerBase {
 public:
  static constexpr std::size_t MinNameLength = 3;   // characters
  static constexpr std::size_t MaxNameLength = 18;  // characters, as the lobby's input field allows
  static constexpr std::size_t MaxLoginKeyBytes = 128;

  explicit InfoController(RequestContext context) : ControllerBase(std::move(context)) {}

  // A name the lobby's nickname field accepts: 3 to 18 characters of ASCII letters, digits and
  // ! @ # $ & _ - ’ *, passing the design data's forbidden-word check. Anything else could not be shown
  // or written to the cache file (" : ", line breaks, NUL).
  static bool IsValidName(std::string_view name);

  // An invalid name answers IncorrectArguments before any price is taken.
  ApiTask ChangeName(std::optional<std::string_view> name);
  ApiTask ChangeProfileIcon(std::uint16_t profileIconIndex);
  // Types outside 1..8 and keys that are too long, hold control characters or " : " answer
  // IncorrectArguments; platform logins need the server end's login verifier (else Locked).
  ApiTask ConnectWithId(const Store::ConnectionId& id, Api::EBoolean useCurrentProfile);
};

}  // namespace Korvane::Profile::Controllers
