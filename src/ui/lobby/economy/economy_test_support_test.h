// Fixture of the lobby economy tests: the lobby shell fixture with a lobby window manager (a plain desktop
// and the not-enough-money popup), a profile API whose replies the test releases after pushing the syncs
// it picks into the cache, the economy's classes, and helpers for bound labels and buttons. Tests only.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "platform/layers.h"
#include "ui/lobby/economy/economy_classes.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/economy/weapon_3d_model.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"

namespace Korvane::Testing {

// Records every economy request and holds its reply until the test releases it.
class HeldProfileApi final : public Profile::Api::Testing::RecordingProfileApi {
 public:
  using Sync = std::function<void(Profile::Store::PlayerProfile&)>;

  ApiTask BuyWeapon(GDI::EntityType w, bool c) override { return Hold(RecordingProfileApi::BuyWeapon(w, c)); }
  ApiTask EquipWeapon(std::uint8_t i) override { return Hold(RecordingProfileApi::EquipWeapon(i)); }
  ApiTask UpgradeWeaponModule(GDI::EntityType w, std::uint8_t m, bool c) override {
    return Hold(RecordingProfileApi::UpgradeWeaponModule(w, m, c));
  }
  ApiTask ProlongTempWeapon(GDI::EntityType w, std::uint8_t n, bool e) override {
    return Hold(RecordingProfileApi::ProlongTempWeapon(w, n, e));
  }
  // Box purchases answer at once unless a test holds them too.
  ApiTask BuyBox(GDI::EntityType b) override {
    return holdBuyBox ? Hold(RecordingProfileApi::BuyBox(b)) : RecordingProfileApi::BuyBox(b);
  }
  bool holdBuyBox = false;
  // Armour, consumables and skins.
  ApiTask BuyWear(GDI::EntityType w) override { return Hold(RecordingProfileApi::BuyWear(w)); }
  ApiTask EquipWear(GDI::EntityType w) override { return Hold(RecordingProfileApi::EquipWear(w)); }
  ApiTask BuyConsumable(GDI::EntityType p) override { return Hold(RecordingProfileApi::BuyConsumable(p)); }
  ApiTask BuySkin(GDI::EntityType s, bool c) override { return Hold(RecordingProfileApi::BuySkin(s, c)); }
  ApiTask EquipSkin(GDI::EntityType s) override { return Hold(RecordingProfileApi::EquipSkin(s)); }

  // The oldest reply still held: the syncs reach the cache first, then the status.
  void Answer(EMessageStatus status, const Sync& sync = {}) {
    ASSERT_FALSE(held.empty());
    if (sync && cache != nullptr) sync(*cache);
    held.front().SetResult(ApiResponse(status));
    held.erase(held.begin());
  }
  // The oldest reply still held fails with an exception instead of a status.
  void Fail() {
    ASSERT_FALSE(held.empty());
    held.front().TrySetException(std::make_exception_ptr(std::runtime_error("the channel broke")));
    held.erase(held.begin());
  }
  std::size_t Held() const { return held.size(); }

  Profile::Store::PlayerProfile* cache = nullptr;

 private:
  ApiTask Hold(ApiTask recorded) {
    static_cast<void>(recorded);
    held.emplace_back();
    return held.back().Task();
  }
  std::vector<Platform::TaskCompletionSource<ApiResponse>> held;
};

class EconomyTest : public LobbyShellTest {
 protected:
  static constexpr GDI::EntityType Rifle{0x1101};  // content: buy 1000 soft, level lock 0
  static constexpr GDI::EntityType Second{0x1102};
  static constexpr GDI::EntityType TempRifle{0x1164};  // a temporary weapon, tier 1

  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    View::UI::RegisterLobbyEconomyClasses();
    View::UI::PurchaseRequest::Internal::ResetForTests();
    View::UI::PurchaseRequest::Internal::Journal = &journal;
    View::UI::ViewModels::WeaponViewModel::Internal::ResetForTests();
    View::UI::ViewModels::Weapon3DModel::Internal::ResetForTests();
    Platform::LayerMask::ResetForTests();
    held.cache = profile.get();
    View::UI::LobbyRoot::Internal::Api = &held;
    Platform::GameObject* root = Make("Lobby", nullptr, false);
    lobby = root->AddComponent<View::UI::Lobby>();
    desktop = Make("Desktop", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    lobby->_desktopWindow = desktop;
    popup = Popup<View::UI::NotEnoughMoneyPopup>("NotEnoughMoney", root);
    lobby->_notEnoughMoneyPopup = popup;
    lobbyRoot = root;
  }
  void TearDown() override {
    View::UI::PurchaseRequest::Internal::ResetForTests();
    View::UI::ViewModels::WeaponViewModel::Internal::ResetForTests();
    View::UI::ViewModels::Weapon3DModel::Internal::ResetForTests();
    Platform::LayerMask::ResetForTests();
    LobbyShellTest::TearDown();
  }
  // Wakes the lobby after the test has put its windows under it.
  void StartLobby() {
    lobbyRoot->SetActive(true);
    Frames(2);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // A card under parent (the lobby when none), woken with its binders.
  View::UI::ViewModels::WeaponViewModel* Card(const std::string& name,
                                              Platform::GameObject* parent = nullptr) {
    Platform::GameObject* object = Make(name, parent != nullptr ? parent : lobbyRoot, false);
    auto* card = object->AddComponent<View::UI::ViewModels::WeaponViewModel>();
    object->SetActive(true);
    return card;
  }
  GDI::ShootTypeInfo& Design(GDI::EntityType weapon) {
    return *const_cast<GDI::ShootTypeInfo*>(weapon.TypedInfo<GDI::ShootTypeInfo>());
  }
  GDI::WeaponsGdInfoSection& Weapons() {
    return *const_cast<GDI::WeaponsGdInfoSection*>(Common::Engine::Game::Info()->Weapons());
  }
  // Owns the weapon at the body level, modules as given.
  void Own(GDI::EntityType weapon, std::uint8_t body, std::uint8_t modules = 0, std::uint8_t cards = 0) {
    GDI::WeaponData data;
    data.SetBodyLevel(body);
    for (int m = 1; m <= 5; ++m) data.SetModuleLevel(static_cast<GDI::EWeaponModule>(m), modules);
    data.SetCards(cards);
    profile->ArsenalMut().Weapon(weapon.Element()) = data;
  }
  // A label showing an integer member.
  Platform::TextLabel* IntLabel(Platform::Component* model, const std::string& member) {
    Platform::GameObject* object = Make(member + "Label", model->gameObject(), false);
    auto* label = object->AddComponent<Platform::TextLabel>();
    auto* binder = object->AddComponent<Lumora::Binding::TextProInt32Binder>();
    binder->_label = label;
    binder->_source.Component = model;
    binder->_source.MemberName = member;
    object->SetActive(true);
    return label;
  }
  bool PopupShown() const { return popup->gameObject()->activeSelf(); }
  std::size_t Logged(const std::string& part) const {
    std::size_t n = 0;
    for (const auto& line : _log.Messages()) n += line.find(part) != std::string::npos;
    return n;
  }

  HeldProfileApi held;
  std::vector<std::string> journal;
  View::UI::Lobby* lobby = nullptr;
  Platform::GameObject* lobbyRoot = nullptr;
  Lumora::UI::SimpleOpenUIWindow* desktop = nullptr;
  View::UI::NotEnoughMoneyPopup* popup = nullptr;
};

}  // namespace Korvane::Testing
