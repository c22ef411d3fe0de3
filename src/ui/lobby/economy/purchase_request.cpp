// The economy's purchase pattern; see purchase_request.h.
#include "ui/lobby/economy/purchase_request.h"

#include <exception>
#include <utility>

#include "audio/audio_library.h"
#include "core/common_game.h"
#include "platform/log_output.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

namespace {

// Builds the prefix that Send and AwaitReply share in their log lines: "Test" and "OwnWay" give
// "[Test] - OwnWay". The result owns its text, because the views passed to Send may be gone by the
// time the reply is read.
std::string Who(std::string_view screen, std::string_view action) {
  return "[" + std::string(screen) + "] - " + std::string(action);
}

// A currency the resources refuse throws there; here it is a price nobody can pay.
template <class Check>
bool Guarded(std::string_view screen, const Check& check) {
  // Only exceptions derived from std::exception turn into false here; anything else thrown by the
  // check passes on to the caller.
  try {
    return check();
  } catch (const std::exception& error) {
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[" + std::string(screen) + "] - price refused: " + error.what());
    return false;
  }
}

}  // namespace

// True means that the request went out, not that the purchase succeeded: the outcome arrives
// through the effects. On false neither OnOk nor Always runs, so a caller that set a lock before
// the call must lift it on that result.
bool PurchaseRequest::Send(Platform::Component& owner, std::string_view screen, std::string_view action,
                           const Request& request, Effects effects) {
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  std::string who = Who(screen, action);
  if (api == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error, who + ": no profile API, nothing sent");
    return false;
  }
  Lumora::AsyncApi::ApiTask reply;
  // This covers the making of the request only. A failure of the reply itself is caught in
  // AwaitReply and becomes a status.
  try {
    reply = request(*api);
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());
    return false;
  }
  // Counted once the request exists, so the early exits above leave the counter alone, and before
  // AwaitReply starts, because that is where the matching decrement happens.
  ++Counters().InFlight;
  Platform::Task<void> reading = AwaitReply(Platform::ObjectRef<Platform::Component>(&owner), std::move(who),
                                            std::move(reply), std::move(effects));
  (void)reading;  // runs on by itself
  return true;
}

// The parameters are taken by value because the coroutine can outlive Send: they are kept in its
// frame while it waits, whereas references to Send's locals would dangle. The owner is held as an
// ObjectRef and looked up again after the wait.
Platform::Task<void> PurchaseRequest::AwaitReply(Platform::ObjectRef<Platform::Component> owner,
                                                 std::string who, Lumora::AsyncApi::ApiTask reply,
                                                 Effects effects) {
  EMessageStatus status = EMessageStatus::Ok;
  try {
    const Lumora::AsyncApi::ApiResponse response = co_await reply;
    status = response.Status;
  } catch (...) {
    // A reply that failed is a failed status: the screen still gets its Always step, which lifts its
    // blackout and its one-buy lock.
    Platform::LogOutput::LogException(std::current_exception());
    status = EMessageStatus::ServerFail;
  }
  // Lowered before the owner check, so a request whose screen has gone stops counting too.
  --Counters().InFlight;
  if (owner.Get() == nullptr) co_return;  // the screen went while the request was out
  if (status != EMessageStatus::Ok) {
    Platform::LogOutput::Log(
        Platform::LogType::Log,
        who + ": status " + Lumora::AsyncApi::Core::ToString(status) + ", nothing changed");
    if (effects.TellRefusal) TellRefusal(status);
  } else if (effects.OnOk) {
    effects.OnOk();
  }
  // The owner is looked up a second time because OnOk runs the screen's own code and may have
  // destroyed it, for instance by closing the screen.
  if (effects.Always && owner.Get() != nullptr) effects.Always(status);
}

bool PurchaseRequest::CanPay(const GDI::Loot::Price& price, std::string_view screen) {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return false;
  return Guarded(screen, [&] { return profile->Resources().CanPayPrice(price); });
}

// Works like CanPay, but also hands the weapon and the cached arsenal to the resources;
// CanPayForSkin does the same with the skin and the characters.
bool PurchaseRequest::CanPayForWeapon(const GDI::Loot::Price& price, GDI::EntityType weapon,
                                      std::string_view screen) {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return false;
  return Guarded(screen, [&] { return profile->Resources().CanPayPrice(price, weapon, profile->Arsenal()); });
}

bool PurchaseRequest::CanPayForSkin(const GDI::Loot::Price& price, GDI::EntityType skin,
                                    std::string_view screen) {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return false;
  return Guarded(screen,
                 [&] { return profile->Resources().CanPayPrice(price, skin, profile->Characters()); });
}

void PurchaseRequest::TellRefusal(EMessageStatus status) {
  if (Common::Engine::Game::IsAlive()) Common::Engine::Game::LogError(status);
}

void PurchaseRequest::ReportPurchase(std::string_view purchaseId, const GDI::Loot::Price& price,
                                     ReceivedItems items) {
  // The journal pointer is null unless a test sets it, so the line is written only under test,
  // ahead of the analytics call.
  if (Internal::Journal != nullptr) Internal::Journal->push_back("purchase:" + std::string(purchaseId));
  Integrations::Analytics::Ingame::PurchaseIngame(purchaseId, price, items, "");
}

void PurchaseRequest::PlaySound(Lumora::Audio::AudioItem& sound, const Platform::Component& owner) {
  if (Internal::Journal != nullptr) Internal::Journal->push_back("sound");
  sound.PlaySimple(&owner);
}

}  // namespace Korvane::View::UI
