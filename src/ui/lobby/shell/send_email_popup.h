// The support form: subject, text and the player's reply address, sent with the build and the player's
// identity to the game's support endpoint. The client holds no mail account: the report is posted as JSON
// over HTTPS to an endpoint set in the scene (empty by default, and then every send fails). Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/game_object.h"
#include "platform/task.h"
#include "platform/ui_widgets.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

class SendEmailPopup final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr float BlackoutSeconds = 5.0f;
  static constexpr std::size_t MaxSubjectBytes = 200;
  static constexpr std::size_t MaxBodyBytes = 8000;
  static constexpr std::size_t MaxAddressBytes = 254;
  // Seconds a post may take before it fails.
  static constexpr int SendTimeoutSeconds = 30;

  // [SECTION] Set in the scene
  Platform::ObjectRef<Platform::TextInput> _subject;
  Platform::ObjectRef<Platform::TextInput> _body;
  Platform::ObjectRef<Platform::TextInput> _emailFeedback;
  Platform::ObjectRef<Platform::GameObject> _fillFields;
  Platform::ObjectRef<Platform::GameObject> _successSend;
  Platform::ObjectRef<Platform::GameObject> _failSend;
  // The support endpoint (https; plain http only to loopback under the test setting of web requests).
  std::string _supportEndpoint;

  void Open();
  void Close();
  // Starts the send and returns; a press while one is on its way does nothing.
  void SendEmail();
  // 0 on success, -1 on any failure (logged).
  Platform::Task<std::int32_t> SendEmailAsync();
  bool IsSending() const { return _sending; }

  // Exactly one address: local part, "@", a dotted domain; no spaces, separators or line breaks.
  static bool IsSingleAddress(const std::string& address);

  static void Describe(Platform::ClassBuilder<SendEmailPopup>& c);

 private:
  Platform::Task<void> SendRoutine();
  static std::string Text(const Platform::ObjectRef<Platform::TextInput>& input);
  static void Show(const Platform::ObjectRef<Platform::GameObject>& message);

  bool _sending = false;
  std::int32_t _blackoutTicket = -1;
};

}  // namespace Korvane::View::UI
