// The game's error popup on the client game view: shows the type and code of an error the game raises
// (maintenance, outdated client) and links to this application's store page. A view model: its widgets
// are bound to the members below. Hidden until an error arrives; main thread only.
#pragma once

#include <string>

#include "core/game_core_engine.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

class ErrorPopupView final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using GameErrorType = Common::Engine::GameErrorType;
  using GameErrorCode = Common::Engine::GameErrorCode;

  // The store page, built only from the application id of the build ("id" query key); no outside text
  // ever reaches the opener.
  static std::string StorePageAddress();

  GameErrorType ErrorType() const { return _errorType; }
  GameErrorCode ErrorCode() const { return _errorCode; }
  // The error code in decimal ("520").
  std::string Code() const { return std::to_string(static_cast<unsigned>(_errorCode)); }
  const std::string& ApplicationUrl() const { return _applicationUrl; }

  // Shows the popup with the error; a later error replaces the shown one.
  void ShowErrorPopup(GameErrorType type, GameErrorCode code);
  // Commands.
  void UpdateButton();
  void Close();

  static void Describe(Platform::ClassBuilder<ErrorPopupView>& c);

 protected:
  void Awake() override;

 private:
  GameErrorType _errorType = GameErrorType::OutdatedVersion;
  GameErrorCode _errorCode = GameErrorCode::None;
  std::string _applicationUrl;
};

}  // namespace Korvane::View::UI
