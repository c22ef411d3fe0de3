// The skins window: selection and preview on the hero, the list order, action button and locks, buying
// and equipping, and the dissolve swap.
#include <gtest/gtest.h>

#include <optional>

#include "gamedata/skins_info.h"
#include "platform/preferences.h"
#include "platform/renderer.h"
#include "platform/ui_widgets.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/skins_window.h"
#include "uikit/binding/collection_binder.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_skin.h"

namespace Korvane::Testing {
namespace {

using View::UI::Hero3DModel;
using View::UI::SkinScrollButton;
using View::UI::SkinsWindow;
using Skin = Hero3DModel::Skin;
using GDI::EntityType;

// Builds a small lobby by hand: hero, main camera, skins window and its button list. Loading and
// dressing the hero go through replaceable hooks, so tests can see which skin the hero was told to
// wear and can keep a dressing unfinished.
class SkinsTest : public EconomyTest {
 protected:
  // The hero hooks are reset before the fakes go in, since a later reset would remove them. The
  // stored filter is deleted so that a value saved by one test cannot change the list order in the
  // next.
  void SetUp() override {
    EconomyTest::SetUp();
    Hero3DModel::Internal::ResetForTests();
    Platform::Preferences::DeleteKey(SkinsWindow::FilterBoughtFirstKey);
    // Whatever skin or weapon is asked for, the task is already complete and holds a bare view.
    // heroAnimator follows the latest load, so it is null until the first one.
    Hero3DModel::Internal::Views.Load = [this](GDI::EntityType, GDI::WeaponItem, Skin) {
      Platform::GameObject* object = Make("HeroView", nullptr, false);
      heroAnimator = object->AddComponent<Platform::Animator>();
      object->AddComponent<View::Entities::MobViewSkin>();
      return Platform::Task<View::Entities::MobView*>::FromResult(
          object->AddComponent<View::Entities::MobView>());
    };
    // Records every requested skin. With holdDress set, the returned task stays pending on a new
    // source in dress, which is how a test catches the window in the middle of an update.
    Hero3DModel::Internal::Views.Dress = [this](Platform::GameObject&, Skin skin) {
      dressed.push_back(skin);
      if (!holdDress) return Platform::Task<void>::CompletedTask();
      dress.emplace_back();
      return dress.back().Task();
    };
    hero = Make("Hero", lobbyRoot)->AddComponent<Hero3DModel>();
    lobby->_mainHero3DModel = hero;
    camera = Make("MainCamera", lobbyRoot)->AddComponent<Platform::Camera>();
    camera->isMainCamera = true;
    // Starting from an empty mask means that a layer bit found later was set by code that ran
    // after this line.
    camera->cullingMask = 0;

    Platform::GameObject* object = Make("SkinsWindow", lobbyRoot, false);
    window = object->AddComponent<SkinsWindow>();
    Platform::GameObject* scrollObject = Make("Scroll", object);
    scrollObject->AddComponent<Platform::RectTransform>();
    window->_skinsScrollRect = scrollObject->AddComponent<CustomUI::CustomScrollRect>();
    Platform::GameObject* content = Make("Content", scrollObject);
    window->_skinsScrollRect.Get()->SetContent(content->AddComponent<Platform::RectTransform>());
    Platform::GameObject* buttonTemplate = Make("Button", object, false);
    buttonTemplate->AddComponent<SkinScrollButton>();
    Platform::GameObject* binderObject = Make("ListBinder", object, false);
    auto* binder = binderObject->AddComponent<Lumora::Binding::CollectionBinder>();
    binder->_source.Component = window;
    // The member is named by a string, so the compiler will not notice if the window's property is
    // renamed.
    binder->_source.MemberName = "SkinsCollection";
    binder->_container = &content->transform();
    binder->_prefab = buttonTemplate;
    // Activated only once source, container and prefab are set, so the binder never starts half
    // wired.
    binderObject->SetActive(true);
    lobby->_skinsWindow = window;
    // High enough to pass Ranger's level 11, so level locks stay out of the way unless a test
    // lowers the level.
    profile->StatsMut()._level = 60;
    StartLobby();
    // Gives the hero a model before any window opens. This also adds an entry to dressed, so tests
    // look at the last entry and not at the first.
    Platform::Task<void> shown =
        hero->UpdateModel(profile->Characters().GetMobViewSkinData(), GDI::WeaponItem(Rifle, false));
    Frames(2);
    held.Calls.clear();  // the lobby's own start-up requests
  }
  void TearDown() override {
    Hero3DModel::Internal::ResetForTests();
    EconomyTest::TearDown();
  }
  // Finds the list button showing a skin by walking the scroll content. Returns null when the skin
  // is not listed, so callers assert on it before use.
  SkinScrollButton* ButtonOf(EntityType skin) const {
    for (Platform::Transform* child :
         window->_skinsScrollRect.Get()->content()->gameObject()->transform().Children())
      if (auto* button = child->gameObject()->GetComponent<SkinScrollButton>();
          button && button->Skin() == skin)
        return button;
    return nullptr;
  }
  void Open() {
    window->Open();
    Frames(3);
    held.Calls.clear();  // the lobby's own requests on its first frames
  }
  static const GDI::SkinsGDInfoSection& SkinsSection() { return *Common::Engine::Game::Info()->Skins(); }
  // The last gloves state the hero's skin component passed to its animator.
  std::optional<bool> GlovesState() const {
    const std::vector<Platform::AnimatorCall> calls = heroAnimator->Calls();
    // Searches from the newest call back and takes the first bool, without checking its parameter
    // name. Empty means no bool was ever written, which equals neither true nor false in a
    // comparison.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->Kind == Platform::AnimatorCallKind::Bool) return it->Value != 0.0f;
    return std::nullopt;
  }
  Platform::Animator* heroAnimator = nullptr;
  Platform::Camera* camera = nullptr;
  SkinsWindow* window = nullptr;
  Hero3DModel* hero = nullptr;
  std::vector<Skin> dressed;
  std::vector<Platform::TaskCompletionSource<void>> dress;
  bool holdDress = false;
  static constexpr EntityType Recruit{0xD000};  // free: no money price
  static constexpr EntityType Scout{0xD001};    // a family of three
  static constexpr EntityType ScoutII{0xD021};
  static constexpr EntityType Operative{0xD002};
  static constexpr EntityType Ranger{0xD003};  // level 11, rank 1
};

TEST_F(SkinsTest, OpeningShowsTheBodyFamilyOfTheEquippedSkinWithItsOwnedVariantOnTheHero) {
  // The variant has to be owned before it can be equipped; the assertion below stops the test if
  // equipping is refused.
  profile->CharactersMut().BuySkin(ScoutII);
  ASSERT_TRUE(profile->CharactersMut().TryEquipSkin(ScoutII));
  Open();
  EXPECT_EQ(window->SkinCategory(), 0);
  EXPECT_EQ(window->SelectedSkin(), Scout) << "the family's base skin";
  // 0x800 is bit 11 of the mask. It is tested alone because other layers may be drawn too.
  EXPECT_NE(camera->cullingMask & 0x800, 0) << "the hero layer is drawn";
  ASSERT_FALSE(dressed.empty());
  EXPECT_EQ(dressed.back().BodySkin, ScoutII.Element()) << "the owned variant is previewed";
  EXPECT_EQ(window->Skins(), SkinsSection().GetBaseSkinsByCategory(GDI::ESkinCategory::Body));
  ASSERT_NE(ButtonOf(Scout), nullptr);
  EXPECT_TRUE(ButtonOf(Scout)->IsSelected());
  // Outside variant mode a button counts as equipped when any skin of its family is, so Scout
  // (0xD001) is marked although ScoutII (0xD021) is worn.
  EXPECT_TRUE(ButtonOf(Scout)->IsEquipped());
  window->Close();
  Frames(2);
  EXPECT_EQ(camera->cullingMask & 0x800, 0);
  EXPECT_EQ(profile->Characters().GetEquippedSkin(GDI::ESkinCategory::Body), ScoutII)
      << "previews never touch the profile";
}

TEST_F(SkinsTest, BoughtFirstPutsOwnedSkinsAheadInDesignOrderAndOffRestoresIt) {
  // Bought in the reverse of their design order, so a list sorted by time of purchase would fail
  // the check below.
  profile->CharactersMut().BuySkin(Ranger);
  profile->CharactersMut().BuySkin(Operative);
  Open();
  // A copy, because Skins() returns a reference to the list that the filter is about to reorder.
  const std::vector<EntityType> design = window->Skins();
  window->SetFilterBoughtFirst(true);
  Frames(2);
  std::vector<EntityType> expected;
  // Two passes over the same order, owned then not owned, keep the design order inside each group.
  for (EntityType s : design)
    if (profile->Characters().IsSkinBought(s)) expected.push_back(s);
  for (EntityType s : design)
    if (!profile->Characters().IsSkinBought(s)) expected.push_back(s);
  EXPECT_EQ(window->Skins(), expected);
  EXPECT_LT(std::find(expected.begin(), expected.end(), Operative),
            std::find(expected.begin(), expected.end(), Ranger));
  EXPECT_TRUE(window->FilterBoughtFirst());
  window->SetFilterBoughtFirst(false);
  Frames(2);
  EXPECT_EQ(window->Skins(), design);
  // The default of -1 tells a stored 0 from a missing key, so this proves that switching off is
  // saved too.
  EXPECT_EQ(Platform::Preferences::GetInt(SkinsWindow::FilterBoughtFirstKey, -1), 0);
}

TEST_F(SkinsTest, TheActionButtonAndTheLockReasonFollowPriceOwnershipAndLocks) {
  // Design data is handed out as const; the cast lets the test set both locks to values it
  // controls.
  auto& ranger = *const_cast<GDI::Entities::SkinInfo*>(Ranger.TypedInfo<GDI::Entities::SkinInfo>());
  ranger._levelLock = 10;
  ranger._rankLock = 200;
  profile->CharactersMut().BuySkin(Recruit);
  Open();
  using B = SkinsWindow::EButtonState;
  struct Case {
    const char* name;
    EntityType skin;
    std::int32_t level;
    B action;
    SkinsWindow::EButtonLockedBy lockedBy;
  };
  const std::vector<Case> cases = {
      {"free skin, even bought: no button", Recruit, 60, B::None, SkinsWindow::EButtonLockedBy::Price},
      {"below both locks: rank is the reason", Ranger, 9, B::BuyLock, SkinsWindow::EButtonLockedBy::Rank},
      {"payable", Operative, 60, B::Buy, SkinsWindow::EButtonLockedBy::Price},
  };
  // Enough money for Operative, so its case shows Buy and not a lack of funds.
  profile->ResourcesMut().SetSoftMoneyMut(100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    profile->StatsMut()._level = c.level;
    window->OnSelectSkin(c.skin);
    Frames(2);
    EXPECT_EQ(window->ActionButton(), c.action);
    // Price is also the answer when nothing locks the skin, as in the first and last cases, so
    // LockedBy means something only beside BuyLock.
    EXPECT_EQ(window->LockedBy(), c.lockedBy);
  }
  profile->StatsMut()._level = 9;
  // The loop ended on Operative, so Ranger is selected again. At level 9, under the lock of 10,
  // the window names rank as the reason while the list button names level.
  window->OnSelectSkin(Ranger);
  Frames(2);
  ASSERT_NE(ButtonOf(Ranger), nullptr);
  EXPECT_EQ(ButtonOf(Ranger)->MainState(), SkinScrollButton::ButtonState::LockByLevel)
      << "the level first here";
  window->BuySkinByMoney();
  EXPECT_TRUE(held.Calls.empty()) << "locked: nothing is sent";
}

TEST_F(SkinsTest, AZeroPriceSendsNothingAndCardsArePricedInTheSkinsOwnCards) {
  Open();
  window->OnSelectSkin(Recruit);
  Frames(2);
  // A zero price means not for sale this way, so both calls end before a request or a popup.
  window->BuySkinByMoney();
  window->BuySkinByCards();
  EXPECT_TRUE(held.Calls.empty());
  EXPECT_FALSE(PopupShown());
  window->OnSelectSkin(Scout);
  Frames(2);
  window->BuySkinByCards();
  EXPECT_TRUE(PopupShown()) << "no cards yet";
  popup->gameObject()->SetActive(false);
  profile->CharactersMut().Skin(Scout).SetSkinCardsCount(10);
  journal.clear();  // the selection's own sounds
  window->BuySkinByCards();
  // The request carries Scout's id in hex, 0xD001, and true for paying with cards.
  ASSERT_EQ(held.Calls, (std::vector<std::string>{"BuySkin(d001,true)"}));
  held.Answer(EMessageStatus::NotEnoughResources);
  Frames(2);
  EXPECT_TRUE(journal.empty()) << "a refused buy plays and reports nothing";
  // The second attempt also shows that a refusal leaves the window able to buy again.
  window->BuySkinByCards();
  // The answer's callback puts the skin into the profile; the window itself does not add it.
  held.Answer(EMessageStatus::Ok, [](Profile::Store::PlayerProfile& p) { p.CharactersMut().BuySkin(Scout); });
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"sound", "purchase:personalization_buy_skin"}));
  EXPECT_EQ(window->ActionButton(), SkinsWindow::EButtonState::EquipSkin);
}

TEST_F(SkinsTest, SelectionWaitsForTheHeroAndHidingReleasesIt) {
  Open();
  // Set after opening, so the dressing done by Open completes and only the next selection hangs.
  holdDress = true;
  window->OnSelectSkin(Operative);
  Frames(2);
  // Without a pending update the ignored calls below would prove nothing.
  ASSERT_TRUE(window->UpdatingCharacter());
  window->MoveRightButton();
  window->OnSelectSkin(Ranger);
  EXPECT_EQ(window->SelectedSkin(), Operative) << "ignored while the hero is dressed";
  // The held dressing is never completed, so only hiding can clear the flag.
  window->Close();
  Frames(2);
  EXPECT_FALSE(window->UpdatingCharacter()) << "a hidden window never stays blocked";
  window->SelectSkinSubcategory(9);
  EXPECT_EQ(window->SkinCategory(), 0);
  EXPECT_EQ(Logged("no skin category 9"), 1u);
}

TEST_F(SkinsTest, GlovesAndWeaponTurnTheGlovesStateOnAndHidingTurnsItOff) {
  Open();
  // The order on, off, on makes every step change the value, so a stale reading cannot pass.
  for (const auto& [category, on] :
       std::vector<std::pair<std::int32_t, bool>>{{4, true}, {3, false}, {5, true}}) {
    window->SelectSkinSubcategory(category);
    // Read without running a frame: the gloves state must be written inside the category call
    // itself.
    EXPECT_EQ(GlovesState(), on) << category;
  }
  // The last category was weapon, with the state on, so the false below has to come from hiding.
  window->Close();
  Frames(2);
  EXPECT_EQ(GlovesState(), false);
}

TEST_F(SkinsTest, EachCategoryHasItsCameraPosition) {
  using C = View::UI::Lobby::ECameraState;
  // Categories 1 and 3 share the head position; 6 and -1 lie just outside the range on either
  // side.
  const std::vector<std::pair<std::int32_t, C>> cases = {{0, C::BodySkinCharacter},
                                                         {1, C::HeadSkinCharacter},
                                                         {2, C::HatSkinCharacter},
                                                         {3, C::HeadSkinCharacter},
                                                         {4, C::GlovesSkinCharacter},
                                                         {5, C::WeaponSkinCharacter},
                                                         {6, C::Default},
                                                         {-1, C::Default}};
  for (const auto& [category, state] : cases)
    EXPECT_EQ(SkinsWindow::CameraStateOf(category), state) << category;
}

TEST_F(SkinsTest, TheDissolveSwapsMaterialsForItsRunAndGivesTheNewModelItsOwnBack) {
  Platform::GameObject* model = Make("Model");
  auto* renderer = Make("Mesh", model)->AddComponent<Platform::MeshRenderer>();
  auto own = std::make_shared<Platform::Material>("Skin");
  renderer->sharedMaterial = own;
  View::UI::DissolveEffect effect;
  // The step swaps the material before it first waits, so the checks below need no frame.
  Platform::Task<void> swap = effect.NewModelStep()(*model);
  ASSERT_NE(renderer->sharedMaterial, own);
  EXPECT_FLOAT_EQ(renderer->sharedMaterial->GetFloat("Vector1_F072F4AF"), 1.3f);
  EXPECT_FLOAT_EQ(renderer->sharedMaterial->GetFloat("Vector1_DDFBC681"), 0.051f);
  EXPECT_FLOAT_EQ(renderer->sharedMaterial->GetFloat("Vector1_8BE3DEE5"), -0.821f);
  EXPECT_FLOAT_EQ(renderer->sharedMaterial->GetFloat("_DissolveCharacter"), 0.0f);
  // Kept because the renderer drops this material at the end, and its final value is still to be
  // read.
  const std::shared_ptr<Platform::Material> dissolve = renderer->sharedMaterial;
  // About half of the 0.5 second run, so the value should be near 0.5; the bounds leave room for
  // frame timing.
  Frames(15);
  EXPECT_GT(dissolve->GetFloat("_DissolveCharacter"), 0.3f);
  EXPECT_LT(dissolve->GetFloat("_DissolveCharacter"), 0.7f);
  Frames(30);
  EXPECT_TRUE(swap.IsCompleted());
  EXPECT_FLOAT_EQ(dissolve->GetFloat("_DissolveCharacter"), 1.0f);
  EXPECT_EQ(renderer->sharedMaterial, own);
}

}  // namespace
}  // namespace Korvane::Testing
