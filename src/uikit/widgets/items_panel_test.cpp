// Tests of the item panel operations and tabs: filling with separators, refilling around the template,
// clearing, reusing a pooled container, grid placement and guarded tab hooks.
#include "uikit/widgets/items_panel.h"

#include "uikit/binding/binding_test_fixture.h"
#include "uikit/widgets/widget_classes.h"

namespace Lumora::UI {
namespace {

// Checks the panel and tab operations against a small live hierarchy of scroll view, viewport and
// content container. Card stands in for a bindable widget: the setup callback writes its value,
// and its override counts rebinds. The fixture renders the container's children as a short string,
// so a test can compare order, reuse and active state in one expectation. The tests build on their
// own earlier steps, so the order of calls within each one matters.
class Card : public Binding::APropertyBindableBehaviour {
 public:
  int value = 0;
  int rebinds = 0;
  void MakeBindReadyAndRebindAll() override { ++rebinds; }
  static void Describe(Platform::ClassBuilder<Card>& c) {
    c.Name("Tests.Card").Base<Binding::APropertyBindableBehaviour>().Field("value", &Card::value);
  }
};

class FailingTab : public ATab {
 public:
  static void Describe(Platform::ClassBuilder<FailingTab>& c) { c.Name("Tests.FailingTab").Base<ATab>(); }

 protected:
  // Throws on purpose, so that TurnOn's guard has something to catch.
  void TurnOnCore(const std::any&) override { throw std::runtime_error("turn on failed"); }
};

class ItemsPanels : public Binding::Testing::BindingTest {
 protected:
  static void SetUpTestSuite() {
    BindingTest::SetUpTestSuite();
    RegisterWidgetClasses();
    Platform::ComponentCatalogue().Add<Card>();
    Platform::ComponentCatalogue().Add<FailingTab>();
  }
  void SetUp() override {
    BindingTest::SetUp();
    // The ScrollRect sits on the viewport's parent, which exercises the second half of the check
    // in AddEmptySpriteToViewport.
    Platform::GameObject* scroll = Make("Scroll");
    scroll->AddComponent<ScrollRect>();
    viewport = Make("Viewport", scroll);
    container = &Make("Content", viewport)->transform();
    // The template starts outside the container, so it does not show up in Children().
    cardTemplate = Make("Card")->AddComponent<Card>();
    separator = Make("Line");
  }
  // Prints a card as its value, a child without a Card as a dash, and adds an apostrophe to
  // inactive ones: an active 1, an inactive separator and an active 2 give "1-'2".
  std::string Children() const {
    std::string out;
    for (Platform::Transform* child : container->Children()) {
      const auto* card = child->gameObject()->GetComponent<Card>();
      out += card != nullptr ? std::to_string(card->value) : "-";
      if (!child->gameObject()->activeSelf()) out += "'";
    }
    return out;
  }
  static void Set(Card& card, const int& value) { card.value = value; }

  Platform::GameObject* viewport = nullptr;
  Platform::Transform* container = nullptr;
  Card* cardTemplate = nullptr;
  Platform::GameObject* separator = nullptr;
};

TEST_F(ItemsPanels, FillAddsItemsAndSeparatorsAndRefillKeepsTheTemplate) {
  // Three items get two separators, because none follows the last item.
  AnItemsPanel::FillItems<Card>(*container, cardTemplate, std::vector<int>{1, 2, 3}, &Set, separator);
  EXPECT_EQ(Children(), "1-2-3");
  EXPECT_NE(viewport->GetComponent<EmptyGraphic>(), nullptr);
  EXPECT_EQ(container->GetChild(0)->gameObject()->GetComponent<Card>()->rebinds, 1);
  // No separator is passed, so 4 comes directly after 3; filling leaves the existing children
  // alone.
  AnItemsPanel::FillItems<Card>(*container, cardTemplate, std::vector<int>{4}, &Set);
  EXPECT_EQ(Children(), "1-2-34");
  // Spawning switches the template off while it is copied, then restores its earlier state.
  EXPECT_TRUE(cardTemplate->gameObject()->activeSelf());

  cardTemplate->gameObject()->transform().SetParent(container);  // the template inside its own list
  AnItemsPanel::RefillItems<Card>(*container, *cardTemplate, std::vector<int>{7, 8}, &Set);
  EXPECT_EQ(Children(), "78") << "the container is empty at once, before the destroys run";
  // The refill moved the template up to the container's parent before clearing, so it was not
  // among the destroyed children.
  EXPECT_EQ(cardTemplate->gameObject()->transform().parent(), &viewport->transform());
  // Lets the pending destroys run; only after that does the template's survival prove anything.
  Frame();
  EXPECT_TRUE(Platform::IsAlive(cardTemplate));

  _log.Clear();
  // A null template is logged for each item and adds no child, so the list stays as it was.
  AnItemsPanel::FillItems<Card>(*container, static_cast<const Card*>(nullptr), std::vector<int>{1, 2}, &Set);
  EXPECT_TRUE(_log.Contains("[AnItemsPanel] - FillItem: prefab is null"));
  EXPECT_EQ(Children(), "78");
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_EQ((AnItemsPanel::FillItem<Card, int>(nullptr, cardTemplate, 1, &Set)), nullptr);
  EXPECT_TRUE(_log.Contains("itemsContainer is null"));
}

TEST_F(ItemsPanels, ResetReusesWidgetsSkipsOthersAndSpawnsWhatIsMissing) {
  AnItemsPanel::PrefillItems(*container, *cardTemplate, 4);
  EXPECT_EQ(Children(), "0'0'0'0'");
  // Puts a child without a Card between the first and second pooled cards, making five children.
  Platform::Instantiate(*separator, container)->transform().SetSiblingIndex(1);
  // Item 1 takes child 0, item 2 passes the separator at 1 and takes child 2, item 3 takes child
  // 3, and the unused child 4 is switched off.
  AnItemsPanel::ResetItems<Card>(*container, *cardTemplate, std::vector<int>{1, 2, 3}, &Set);
  EXPECT_EQ(Children(), "1-'230'") << "the separator is switched off and skipped; the last card waits";
  // Four cards are reused for 5 to 8, and 9 needs a newly spawned widget at the end.
  AnItemsPanel::ResetItems<Card>(*container, *cardTemplate, std::vector<int>{5, 6, 7, 8, 9}, &Set);
  EXPECT_EQ(Children(), "5-'6789");
  EXPECT_TRUE(container->gameObject()->activeSelf());
  // The reset hides the container before calling the setup, so a throwing setup must not leave it
  // hidden.
  EXPECT_THROW(
      AnItemsPanel::ResetItems<Card>(*container, *cardTemplate, std::vector<int>{1},
                                     [](Card&, const int&) { throw std::runtime_error("bad item"); }),
      std::runtime_error);
  EXPECT_TRUE(container->gameObject()->activeSelf());
}

TEST_F(ItemsPanels, GridCardsTabsAndScrollReset) {
  Platform::GameObject* tabObject = Make("Tab");
  auto* grid = tabObject->AddComponent<AnItemsGridTab>();
  grid->_xStep = 200;
  grid->_yStep = 300;
  Platform::Transform& card = Make("Card", tabObject)->transform();
  // Tier 2 gives 300 * (1 - 2) = -300, and index 1 gives -200.
  grid->PlaceCard(card, 2, 1);
  EXPECT_EQ(card.localPosition, glm::vec3(-200, -300, 1));
  grid->PlaceCard(card, 1, 2);
  EXPECT_EQ(card.localPosition, glm::vec3(0, 0, 1));

  grid->ResetScrollPosition(true);  // no scroll view: nothing
  auto* view = Make("List", tabObject)->AddComponent<ScrollRect>();
  // Starts from a position that neither reset direction produces, so the change is visible.
  view->normalizedPosition = {0.5f, 0.5f};
  grid->ResetScrollPosition(false);
  EXPECT_EQ(view->normalizedPosition, glm::vec2(1, 0));

  auto* failing = Make("Failing", nullptr, false)->AddComponent<FailingTab>();
  failing->TurnOn(std::any(3));
  EXPECT_TRUE(_log.Contains("turn on failed"));
  EXPECT_TRUE(failing->gameObject()->activeSelf()) << "activated all the same";
  failing->TurnOff();
  EXPECT_FALSE(failing->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Lumora::UI
