// The purchase pattern of every economy screen (weapon, equipment, consumable and skin cards, shop, loot
// boxes, daily rewards, contracts): check the price on the cache, send one profile-API request per tap
// and read that request's own reply. Main thread only.
//
// [SECTION] How a screen buys
// 1. Locks: the screen's bound state shows a locked command; the locked command opens the lobby's
//    not-enough-money popup only when the lock is the price.
// 2. Price: CanPay / CanPayForWeapon / CanPayForSkin on the profile cache, read in place (the const
//    cache is never copied or written). A currency the resources refuse counts as unpayable, logged.
// 3. Short: Lobby::OpenNotEnoughMoneyPopup and stop; nothing is sent.
// 4. Otherwise PurchaseRequest::Send with the request and its effects. Each tap sends its own request and
//    reads its own ApiResponse, so two taps make two requests with a status each; no one-shot
//    subscription by message id is involved (a lost reply there would keep the id taken for good).
// 5. The server's syncs reach the cache before the status; the effects see the new profile.
// 6. OnOk runs only for Ok: the sound (PlaySound), the purchase report (ReportPurchase), closing or
//    advancing. Any other status is logged, told to the player (the game's notification of that status,
//    TellRefusal) and changes nothing: the widgets keep showing the cache. A screen that tells the
//    player in its own way turns the notification off. Always runs after OnOk whatever the status (a
//    window's rebind), and after a reply that failed with an exception too (as ServerFail); neither runs
//    once the owner is gone.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamedata/entity_type.h"
#include "gamedata/price.h"
#include "messaging/transceiver.h"
#include "platform/component.h"
#include "platform/task.h"
#include "telemetry/analytics/analytics.h"

namespace Lumora::Audio {
class AudioItem;
}
namespace Korvane::Profile::Api {
class IProfileApi;
}

namespace Korvane::View::UI {

class PurchaseRequest {
 public:
  PurchaseRequest() = delete;
  using EMessageStatus = Lumora::AsyncApi::Core::EMessageStatus;
  using Request = std::function<Lumora::AsyncApi::ApiTask(Profile::Api::IProfileApi&)>;
  using Received = Integrations::Analytics::Ingame::Received;
  using ReceivedItems = Integrations::PulsegridDataModel::List<Received>;

  struct Effects {
    Effects(std::function<void()> onOk = {}, std::function<void(EMessageStatus)> always = {},
            bool tellRefusal = true)
        : OnOk(std::move(onOk)), Always(std::move(always)), TellRefusal(tellRefusal) {}
    std::function<void()> OnOk;                  // status Ok only
    std::function<void(EMessageStatus)> Always;  // after OnOk, whatever the status
    bool TellRefusal = true;                     // a status other than Ok is told to the player
  };

  // Sends the request through the current profile API and starts reading its reply; false (logged)
  // without a profile API. screen and action name the log lines ("[screen] - action: ...").
  static bool Send(Platform::Component& owner, std::string_view screen, std::string_view action,
                   const Request& request, Effects effects);

  // Price checks on the cached resources; false without a cache.
  static bool CanPay(const GDI::Loot::Price& price, std::string_view screen);
  // Weapon cards count the weapon's own cards and the maxed weapons of its tier.
  static bool CanPayForWeapon(const GDI::Loot::Price& price, GDI::EntityType weapon, std::string_view screen);
  static bool CanPayForSkin(const GDI::Loot::Price& price, GDI::EntityType skin, std::string_view screen);

  // Tells the player that the server refused a request: the game's notification with the status's text
  // ("Common/Dict/{status}"); nothing without a live game root.
  static void TellRefusal(EMessageStatus status);

  // The in-game purchase event of a lobby purchase (no battle key).
  static void ReportPurchase(std::string_view purchaseId, const GDI::Loot::Price& price, ReceivedItems items);
  // The screen's sound, once, unless it is already playing.
  static void PlaySound(Lumora::Audio::AudioItem& sound, const Platform::Component& owner);

  // Requests sent whose reply has not been read yet (all screens).
  static int InFlight() { return Counters().InFlight; }

  struct Internal {
    // Tests: "sound", "purchase:<id>" lines of the Ok effects, in order.
    static inline std::vector<std::string>* Journal = nullptr;
    static void ResetForTests() {
      Journal = nullptr;
      Counters() = {};
    }
  };

 private:
  struct State {
    int InFlight = 0;
  };
  static State& Counters() {
    static State state;
    return state;
  }
  static Platform::Task<void> AwaitReply(Platform::ObjectRef<Platform::Component> owner, std::string who,
                                         Lumora::AsyncApi::ApiTask reply, Effects effects);
};

}  // namespace Korvane::View::UI
