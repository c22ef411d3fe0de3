// Stand-ins of the three login providers' SDKs and of the tracker SDK: each records what it is asked and
// answers as its test script says, on the main thread (immediately, or when the test delivers the answer).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Korvane::Integrations {

// An answer of the social network SDK: its result dictionary, or cancelled, or an error text.
struct FacebookAnswer {
  bool Cancelled = false;
  std::string Error;
  std::vector<std::pair<std::string, std::string>> Result;
};

struct FacebookSdk {
  using Callback = std::function<void(const FacebookAnswer&)>;
  bool Initialized = false;
  std::vector<std::string> LastPermissions;
  std::vector<std::string> Queries;
  // Answers given at once in order; when they run out the call waits for Deliver.
  std::vector<FacebookAnswer> Script;
  Callback Pending;

  void LogInWithReadPermissions(std::vector<std::string> permissions, Callback callback);
  void Api(std::string query, Callback callback);
  void Deliver(const FacebookAnswer& answer);
  static FacebookSdk& Current();
  static void ResetForTests();

 private:
  void Answer(Callback callback);
};

struct AppleCredential {
  std::string User;
  std::optional<std::string> GivenName, MiddleName, FamilyName, Nickname, NamePrefix, NameSuffix;
  std::string Email;
  std::string IdentityToken;
};
struct AppleError {
  int Code = 0;
  std::string Reason;
  std::string Description;
};

struct AppleAuthSdk {
  bool Supported = false;
  int LastOptions = 0;
  std::vector<std::function<void()>> Queued;  // answers waiting for the manager's per-frame delivery
  // The next login's answer: a credential or an error; none: no answer until the test queues one.
  std::optional<AppleCredential> NextCredential;
  std::optional<AppleError> NextError;

  void LoginWithAppleId(int options, std::function<void(const AppleCredential&)> success,
                        std::function<void(const AppleError&)> failure);
  void Update();  // delivers queued answers
  static AppleAuthSdk& Current();
  static void ResetForTests();
};

struct PlayGamesAnswer {
  bool Success = false;
  std::string UserId, UserName, Error, ServerAuthCode;
  bool Underage = false;
};

struct PlayGamesSdk {
  bool Activated = false;
  bool RequestEmail = false, RequestServerAuthCode = false, RequestIdToken = false, DebugLog = false;
  int SilentAuthentications = 0;
  int Authentications = 0;
  std::vector<PlayGamesAnswer> Script;  // answers in order; when empty, the call waits
  std::function<void(const PlayGamesAnswer&)> Pending;

  void Authenticate(std::function<void(const PlayGamesAnswer&)> callback);
  void Deliver(const PlayGamesAnswer& answer);
  static PlayGamesSdk& Current();
  static void ResetForTests();
};

struct TrackerSdk {
  std::string Key;
  bool Initialized = false;
  static TrackerSdk& Current();
  static void ResetForTests();
};

}  // namespace Korvane::Integrations
