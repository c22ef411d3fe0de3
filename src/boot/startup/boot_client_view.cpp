// The headless boot screen; see boot_client_view.h. Main thread only.
#include "boot/startup/boot_client_view.h"

#include "framework/logger.h"
#include "gamedata/localization.h"
#include "integrations/analytics_ids.h"

namespace Korvane::Boot {

using Lumora::Utils::Logger::Debug;

const char* ToString(EGameLoadState state) {
  switch (state) {
    case EGameLoadState::Prepare:
      return "Prepare";
    case EGameLoadState::LoadBundles:
      return "LoadBundles";
    case EGameLoadState::GetInit:
      return "GetInit";
    case EGameLoadState::Authorization:
      return "Authorization";
    case EGameLoadState::InitNetwork:
      return "InitNetwork";
    case EGameLoadState::SetupBattleAddress:
      return "SetupBattleAddress";
    case EGameLoadState::LoadLobby:
      return "LoadLobby";
    case EGameLoadState::Complete:
      return "Complete";
  }
  return "?";
}

const char* ToString(EBundleState state) {
  switch (state) {
    case EBundleState::Prepare:
      return "Prepare";
    case EBundleState::NoConnection:
      return "NoConnection";
    case EBundleState::Load:
      return "Load";
  }
  return "?";
}

void HeadlessBootClientView::SetGameLoadState(EGameLoadState state) {
  _state = state;
  Debug::LogBoot(std::string("[BootClientView] - game load state ") + ToString(state));
}

void HeadlessBootClientView::SetBundleState(EBundleState state) {
  _bundleState = state;
  Debug::LogBoot(std::string("[BootClientView] - bundle state ") + ToString(state));
}

Platform::Task<Profile::Store::ConnectionId> HeadlessBootClientView::ShowAuthDialog() {
  // An empty key is not an identity: the guest waits for the analytics client's advertising id.
  Platform::Task<void> ready =
      Platform::WaitUntil([] { return !Integrations::Analytics::AdvertisingId().empty(); });
  co_await ready;
  Debug::LogBoot("[BootClientView] - no player to ask: continuing as guest");
  co_return Profile::Store::ConnectionId(Profile::Store::ETypeConnection::AdvertisingId,
                                         Integrations::Analytics::AdvertisingId());
}

Platform::Task<std::string> HeadlessBootClientView::ShowSetupBattleAddress() {
  co_return std::string("Offline");
}

HeadlessItemViews::HeadlessItemViews() = default;
HeadlessItemViews::~HeadlessItemViews() = default;

void HeadlessItemViews::Describe(Platform::ClassBuilder<HeadlessItemViews>& c) {
  c.Name("Korvane.Boot.HeadlessItemViews");
}

void HeadlessItemViews::Init() {
  if (_tables == nullptr) _tables = GDI::LocalizationInfo::CreateBuiltIn();
}

}  // namespace Korvane::Boot
