// The purchase pattern's answer to a refused request: the player is told, through the game's log
// notification of the status's text (which the game view shows); an Ok, a screen that tells the player its
// own way, and a screen that went away while the request was out tell nothing.
#include <gtest/gtest.h>

#include "ui/lobby/economy/consumable_cards.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/purchase_request.h"

namespace Korvane::Testing {
namespace {

using View::UI::PurchaseRequest;
using View::UI::ViewModels::ConsumableViewModel;

class PurchaseRefusal : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    StartLobby();
    profile->ResourcesMut().SetSoftMoneyMut(1000);
    Platform::GameObject* object = Make("Card", lobbyRoot, false);
    card = object->AddComponent<ConsumableViewModel>();
    card->_useOnly2D = true;
    object->SetActive(true);
    card->Setup(Medkits);
    // What the game view hands to its notification queue.
    logToken = Common::Engine::Game::AddGameLog(
        [this](Common::Engine::GameNotificationType type, const std::string& text) {
          EXPECT_EQ(type, Common::Engine::GameNotificationType::Error) << text;
          told.push_back(text);
        });
  }
  void TearDown() override {
    Common::Engine::Game::RemoveGameLog(logToken);
    EconomyTest::TearDown();
  }

  static constexpr GDI::EntityType Medkits{0x5100};
  ConsumableViewModel* card = nullptr;
  std::vector<std::string> told;
  Lumora::EventToken logToken = 0;
};

TEST_F(PurchaseRefusal, ARefusedBuyIsToldWithItsStatusAndAnOkIsNot) {
  struct Case {
    EMessageStatus status;
    std::vector<std::string> told;
  };
  const std::vector<Case> cases = {
      {EMessageStatus::NotEnoughResources, {"Common/Dict/NotEnoughResources"}},
      {EMessageStatus::Locked, {"Common/Dict/Locked"}},
      {EMessageStatus::TimeOut, {"Common/Dict/TimeOut"}},
      {EMessageStatus::Ok, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Lumora::AsyncApi::Core::ToString(c.status));
    told.clear();
    card->Buy();
    held.Answer(c.status);
    Frames(2);
    EXPECT_EQ(told, c.told);
  }
  // A reply that failed outright counts as a server failure.
  told.clear();
  card->Buy();
  held.Fail();
  Frames(2);
  EXPECT_EQ(told, std::vector<std::string>{"Common/Dict/ServerFail"});
}

TEST_F(PurchaseRefusal, NothingIsToldForAScreenThatTellsItsOwnWayOrWentAway) {
  PurchaseRequest::Send(*card, "Test", "OwnWay",
                        [](Profile::Api::IProfileApi& api) { return api.BuyConsumable(Medkits); },
                        {nullptr, nullptr, false});
  held.Answer(EMessageStatus::NotEnoughResources);
  Frames(2);
  EXPECT_TRUE(told.empty());

  card->Buy();
  Platform::DestroyImmediate(card->gameObject());
  held.Answer(EMessageStatus::NotEnoughResources);
  Frames(2);
  EXPECT_TRUE(told.empty()) << "no screen left to have asked";
}

}  // namespace
}  // namespace Korvane::Testing
