// Fixture of the lobby shell tests: the game view fixture with a live game view (blackouts), the shell's
// classes, a profile cache and a profile API whose answers the test releases, installed as the shell's
// view of the game root; and helpers that put bound labels, inputs and buttons on a popup. Tests only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/common_game.h"
#include "core/content_loader.h"
#include "framework/logger.h"
#include "game/game_view_test_support_test.h"
#include "gamedata/localization.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "profile/server/lobby_test_support_test.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "ui/lobby/shell/lobby_root.h"
#include "uikit/binders/localized_text_binders.h"
#include "uikit/binders/text_binders.h"
#include "uikit/binding/command_binders.h"

namespace Korvane::Testing {

using Lumora::AsyncApi::ApiResponse;
using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::EMessageStatus;

// Records every call like the recording API; the rename and the login link answer only when released.
class PendingProfileApi final : public Profile::Api::Testing::RecordingProfileApi {
 public:
  std::vector<Platform::TaskCompletionSource<ApiResponse>> Pending;

  ApiTask ChangeName(std::optional<std::string_view> name) override {
    return Hold(RecordingProfileApi::ChangeName(name));
  }
  ApiTask ConnectWithId(Profile::Store::ConnectionId id, std::optional<std::string_view> adv,
                        Profile::Api::EBoolean use) override {
    return Hold(RecordingProfileApi::ConnectWithId(std::move(id), adv, use));
  }
  void Answer(EMessageStatus status) {
    ASSERT_FALSE(Pending.empty());
    Pending.front().SetResult(ApiResponse(status));
    Pending.erase(Pending.begin());
  }
  void Cancel() {
    ASSERT_FALSE(Pending.empty());
    Pending.front().SetException(std::make_exception_ptr(Platform::OperationCanceledException()));
    Pending.erase(Pending.begin());
  }

 private:
  ApiTask Hold(ApiTask recorded) {
    static_cast<void>(recorded);
    Pending.emplace_back();
    return Pending.back().Task();
  }
};

class LobbyShellTest : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    View::UI::RegisterLobbyShellClasses();
    MakeGameView();
    Frame();
    profile = std::make_unique<Profile::Store::PlayerProfile>(Profile::Store::PlayerProfile::CreateEmpty());
    View::UI::LobbyRoot::Internal::Cache = profile.get();
    View::UI::LobbyRoot::Internal::Api = &api;
    View::UI::LobbyRoot::Internal::Online = true;
  }
  void TearDown() override {
    Common::Engine::Game::LocalizerFunc = nullptr;
    Platform::SceneAssets::SetLoader(nullptr);
    View::UI::LobbyRoot::Internal::ResetForTests();
    GameViewTest::TearDown();
  }

  // A popup object, created inactive with its view model (woken once, as a scene does, then hidden).
  template <class V>
  V* Popup(const std::string& name, Platform::GameObject* parent = nullptr) {
    Platform::GameObject* object = Make(name, parent, false);
    return object->AddComponent<V>();
  }
  // A label showing member (with template t for the one-text-parameter members).
  Platform::TextLabel* Label(Platform::Component* model, const std::string& member,
                             const std::string& t = {}) {
    // Made inactive and filled before it wakes, as scene data is.
    Platform::GameObject* object = Make(member + "Label", model->gameObject(), false);
    auto* label = object->AddComponent<Platform::TextLabel>();
    auto* binder = object->AddComponent<Lumora::Binding::TextProBinder>();
    binder->_source.Component = model;
    binder->_source.MemberName = member;
    binder->_source.Params = t;
    object->SetActive(true);
    return label;
  }
  Platform::Button* Button(Platform::Component* model, const std::string& method,
                           const std::string& argument = {}) {
    Platform::GameObject* object = Make(method + "Button", model->gameObject(), false);
    auto* button = object->AddComponent<Platform::Button>();
    auto* binder = object->AddComponent<Lumora::Binding::ButtonClickBinder>();
    binder->_target = model;
    binder->_methodName = method;
    binder->_context = argument;
    binder->EnableClickDelay = 0.0f;
    binder->ReclickTimeout = 0.0f;
    object->SetActive(true);
    return button;
  }
  // Scene descriptions read their assets (the lobby's popup templates) from the shipped bundles.
  static void UseShippedAssets() {
    Platform::Folders::SetStreamingAssetsPath(
        (std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    Common::Core::BuiltInContentLoader::InstallAssetLoader();
  }
  // The shipped English tables behind both lookups, as the game view installs them: a bound text that
  // shows a key, or nothing, shows it here too.
  void UseShippedTexts() {
    itemViews->tables = GDI::LocalizationInfo::CreateBuiltIn();
    GDI::LocalizationInfo* tables = itemViews->tables.get();
    Lumora::Binding::ABinder::LocalizerFunc = [tables](const std::string& key) {
      return tables->GetString(key);
    };
    Common::Engine::Game::LocalizerFunc = Lumora::Binding::ABinder::LocalizerFunc;
  }
  bool Blackout() const { return view->_blackOut->activeSelf(); }
  // Every log module and trace on, and the lobby's class-wide state as at program start.
  static void ResetLobbyStatics() {
    Platform::Preferences::SetInt("LogModules", -1);
    Platform::Preferences::SetInt("EnableTraceLog", 1);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    View::UI::Lobby::Internal::ResetForTests();
    View::UI::ControlCentreWindow::Internal::ResetForTests();
  }

  std::unique_ptr<Profile::Store::PlayerProfile> profile;
  PendingProfileApi api;
};

}  // namespace Korvane::Testing
