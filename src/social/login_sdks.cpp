// Recorded login and tracker SDK stand-ins. Main thread only.
#include "social/login_sdks.h"

#include <utility>

namespace Korvane::Integrations {

FacebookSdk& FacebookSdk::Current() {
  static FacebookSdk sdk;
  return sdk;
}
void FacebookSdk::ResetForTests() {
  Current() = FacebookSdk{};
}
void FacebookSdk::Answer(Callback callback) {
  if (Script.empty()) {
    Pending = std::move(callback);
    return;
  }
  const FacebookAnswer answer = Script.front();
  Script.erase(Script.begin());
  callback(answer);
}
void FacebookSdk::LogInWithReadPermissions(std::vector<std::string> permissions, Callback callback) {
  LastPermissions = std::move(permissions);
  Answer(std::move(callback));
}
void FacebookSdk::Api(std::string query, Callback callback) {
  Queries.push_back(std::move(query));
  Answer(std::move(callback));
}
void FacebookSdk::Deliver(const FacebookAnswer& answer) {
  if (auto callback = std::exchange(Pending, nullptr)) callback(answer);
}

AppleAuthSdk& AppleAuthSdk::Current() {
  static AppleAuthSdk sdk;
  return sdk;
}
void AppleAuthSdk::ResetForTests() {
  Current() = AppleAuthSdk{};
}
void AppleAuthSdk::LoginWithAppleId(int options, std::function<void(const AppleCredential&)> success,
                                    std::function<void(const AppleError&)> failure) {
  LastOptions = options;
  if (NextCredential) {
    Queued.push_back([success, credential = *NextCredential] { success(credential); });
  } else if (NextError) {
    Queued.push_back([failure, error = *NextError] { failure(error); });
  }
}
void AppleAuthSdk::Update() {
  auto queued = std::exchange(Queued, {});
  for (auto& answer : queued) answer();
}

PlayGamesSdk& PlayGamesSdk::Current() {
  static PlayGamesSdk sdk;
  return sdk;
}
void PlayGamesSdk::ResetForTests() {
  Current() = PlayGamesSdk{};
}
void PlayGamesSdk::Authenticate(std::function<void(const PlayGamesAnswer&)> callback) {
  ++Authentications;
  if (Script.empty()) {
    Pending = std::move(callback);
    return;
  }
  const PlayGamesAnswer answer = Script.front();
  Script.erase(Script.begin());
  callback(answer);
}
void PlayGamesSdk::Deliver(const PlayGamesAnswer& answer) {
  if (auto callback = std::exchange(Pending, nullptr)) callback(answer);
}

TrackerSdk& TrackerSdk::Current() {
  static TrackerSdk sdk;
  return sdk;
}
void TrackerSdk::ResetForTests() {
  Current() = TrackerSdk{};
}

}  // namespace Korvane::Integrations
