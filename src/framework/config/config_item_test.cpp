// Tests of the config object model: items, values, typed reads, walkers and the first-in-first-out pools.
#include "framework/config/config_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Lumora::Config;

// Takes every free item so that the next Get() calls show what a test gave back; returns them on exit.
class DrainedItemPool {
 public:
  DrainedItemPool() {
    for (std::size_t n = ConfigItem::PoolCount(); n > 0; --n) _held.push_back(ConfigItem::Get());
  }
  ~DrainedItemPool() {
    for (ConfigItem* item : _held) item->GoBackToPool();
  }

 private:
  std::vector<ConfigItem*> _held;
};

TEST(Config, FreshConfigHasValuelessRoot) {
  Config config;
  ConfigItem* root = config.FirstObject();
  EXPECT_EQ(root->Name(), "Root");
  EXPECT_EQ(root->Value(), nullptr);
  EXPECT_EQ(config.FirstObject(), root);
  config.Clear();
  EXPECT_EQ(root->Value(), nullptr);
  EXPECT_EQ(root->Name(), "Root");
}

TEST(Config, ClearKeepsEmptyObjectValueOnRoot) {
  Config config;
  ConfigItem* root = config.FirstObject();
  root->SetItem("a", ConfigItem::From(1));
  root->SetName("Other");
  ConfigValue* value = root->Value();
  config.Clear();
  EXPECT_EQ(root->Value(), value);
  EXPECT_EQ(static_cast<ObjectValue*>(value)->Count(), 0);
  EXPECT_EQ(root->Name(), "Root");
}

TEST(ConfigItem, TypedReadFindsOnlyTheExactKind) {
  Config config;
  ConfigItem* root = config.FirstObject();
  root->SetItem("long", ConfigItem::From(std::int64_t{1500}));
  root->SetItem("uint", ConfigItem::From(std::uint32_t{7}));
  root->SetItem("text", ConfigItem::From("Ann"));
  EXPECT_EQ(root->TryGetValue<std::int64_t>("long", -1), 1500);
  EXPECT_EQ(root->TryGetValue<std::int32_t>("long", -1), -1);
  EXPECT_EQ(root->TryGetValue<std::uint64_t>("long", 9u), 9u);
  EXPECT_EQ(root->TryGetValue<std::int32_t>("uint", -1), -1);
  EXPECT_EQ(root->TryGetValue<std::uint32_t>("uint", 0u), 7u);
  EXPECT_EQ(root->TryGetValue<std::string>("text", "none"), "Ann");
  EXPECT_EQ(root->TryGetValue<std::int32_t>("missing", 4), 4);

  ConfigItem* list = ConfigItem::Get();
  root->SetItem("list", list);
  list->AddNext(ConfigItem::From(1));
  EXPECT_EQ(list->TryGetValue<std::int32_t>("0", 3), 3);  // a collection has no named children
  EXPECT_EQ(list->TryGetItem("0"), nullptr);
}

TEST(ConfigItem, PositionalReadPastEndAppendsExactlyOneItem) {
  Config config;
  ConfigItem* root = config.FirstObject();
  ConfigItem* element = root->Item(5);
  ASSERT_NE(root->Value(), nullptr);
  ASSERT_EQ(root->Value()->Kind(), EConfigValueKind::Collection);
  const auto* collection = static_cast<CollectionValue*>(root->Value());
  EXPECT_EQ(collection->Count(), 1);
  EXPECT_EQ(collection->Items()[0], element);
  EXPECT_EQ(element->Name(), "");
  EXPECT_EQ(element->Parent(), root);
  EXPECT_EQ(root->Item(0), element);
  EXPECT_THROW(root->Item(-1), Lumora::ArgumentOutOfRangeException);
}

TEST(ConfigItem, AddNextNamesByPosition) {
  Config config;
  ConfigItem* root = config.FirstObject();
  for (int i = 0; i < 3; ++i) root->AddNext(ConfigItem::Get()->Init("x"));
  std::vector<std::string> names;
  for (ConfigItem* child : *root) names.push_back(child->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2"}));
}

TEST(ConfigItem, RepeatedNameKeepsPlaceAndGivesEarlierChildBack) {
  Config config;
  ConfigItem* root = config.FirstObject();
  ConfigItem* first = ConfigItem::Get();
  first->SetItem("deep", ConfigItem::From(1));
  root->SetItem("a", first);
  root->SetItem("b", ConfigItem::From(2));
  ConfigItem* second = ConfigItem::From(3);
  const std::size_t freeItems = ConfigItem::PoolCount();
  const std::size_t freeObjects = ObjectValue::PoolCount();
  root->SetItem("a", second);

  std::vector<ConfigItem*> children;
  for (ConfigItem* child : *root) children.push_back(child);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0], second);
  EXPECT_EQ(children[0]->Name(), "a");
  EXPECT_EQ(children[0]->Parent(), root);
  EXPECT_EQ(children[1]->Name(), "b");
  // The replaced child, its object value and its child "deep" are free again, not lost to the pools.
  EXPECT_EQ(ConfigItem::PoolCount(), freeItems + 2);
  EXPECT_EQ(ObjectValue::PoolCount(), freeObjects + 1);
  EXPECT_EQ(first->Value(), nullptr);

  root->SetItem("a", second);  // the same item again changes nothing
  EXPECT_EQ(root->TryGetValue<std::int32_t>("a", 0), 3);
}

TEST(ConfigItem, UnderscoreTakesTheGivenItemsValueAndGivesTheRestBack) {
  Config config;
  ConfigItem* root = config.FirstObject();
  root->SetItem("old", ConfigItem::From(1));
  ConfigItem* source = ConfigItem::From(42);
  ConfigValue* value = source->Value();
  const std::size_t freeItems = ConfigItem::PoolCount();
  const std::size_t freeObjects = ObjectValue::PoolCount();
  root->SetItem("_", source);
  EXPECT_EQ(root->Value(), value);
  EXPECT_EQ(root->TryGetItem("old"), nullptr);
  // The source (now without value), the earlier object value and its child are free again.
  EXPECT_EQ(source->Value(), nullptr);
  EXPECT_EQ(ConfigItem::PoolCount(), freeItems + 2);
  EXPECT_EQ(ObjectValue::PoolCount(), freeObjects + 1);

  const std::size_t freeInts = SimpleValue<std::int32_t>::PoolCount();
  root->Clear(true);  // the value goes back rather than being dropped
  EXPECT_EQ(root->Value(), nullptr);
  EXPECT_EQ(SimpleValue<std::int32_t>::PoolCount(), freeInts + 1);
}

TEST(ConfigItem, WrongValueKindIsInvalidCast) {
  Config config;
  ConfigItem* root = config.FirstObject();
  root->AddNext(ConfigItem::From(1));
  EXPECT_THROW(root->SetItem("a", ConfigItem::Get()), InvalidCastException);
  ConfigItem* object = ConfigItem::Get();
  root->AddNext(object);
  object->SetItem("x", ConfigItem::From(1));
  EXPECT_THROW(object->Item(0), InvalidCastException);
  EXPECT_THROW(object->AddNext(ConfigItem::Get()), InvalidCastException);
  ConfigItem* scalar = object->TryGetItem("x");
  EXPECT_THROW(scalar->SetItem("y", ConfigItem::Get()), InvalidCastException);
  EXPECT_EQ(static_cast<ObjectValue*>(object->Value())->Count(), 1);
}

TEST(ConfigItem, WalkingValuelessYieldsNothingAndScalarFails) {
  ConfigItem* item = ConfigItem::Get();
  auto* walker = item->GetEnumerator();
  EXPECT_FALSE(walker->MoveNext());
  EXPECT_EQ(walker->Current(), nullptr);
  item->Init(SimpleValue<std::int32_t>::Get(1));
  try {
    item->GetEnumerator();
    FAIL() << "walking a scalar did not fail";
  } catch (const Lumora::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Config Item  has type \"Simple Value \" it can not be enumerated.");
  }
  item->GoBackToPool();
}

TEST(ConfigItem, GivenBackTreeComesOutDepthFirstRootLast) {
  DrainedItemPool drained;
  ConfigItem* root = ConfigItem::Get()->Init("Root");
  ConfigItem* a = ConfigItem::Get();
  ConfigItem* a1 = ConfigItem::From(1);
  ConfigItem* a2 = ConfigItem::From(2);
  ConfigItem* b = ConfigItem::Get();
  ConfigItem* b0 = ConfigItem::From(3);
  root->SetItem("a", a);
  a->SetItem("a1", a1);
  a->SetItem("a2", a2);
  root->SetItem("b", b);
  b->AddNext(b0);

  root->GoBackToPool();
  EXPECT_EQ(a1->Name(), "");
  EXPECT_EQ(a1->Parent(), nullptr);
  for (ConfigItem* expected : {a1, a2, a, b0, b, root}) {
    ConfigItem* next = ConfigItem::Get();
    EXPECT_EQ(next, expected);
    EXPECT_EQ(next->Value(), nullptr);
    next->GoBackToPool();
  }
}

TEST(ConfigItem, ValuesAndWalkersAreReusedFromTheirPools) {
  ConfigItem* holder = ConfigItem::Get();
  holder->AddNext(ConfigItem::From(1));
  const std::size_t walkersBefore = Enumerators::ConfigItemEnumerator::PoolCount();
  for (ConfigItem* child : *holder) (void)child;
  for (ConfigItem* child : *holder) (void)child;  // the first walker is forgotten, not given back
  const std::size_t walkersTaken = Enumerators::ConfigItemEnumerator::PoolCount();
  EXPECT_LE(walkersTaken, walkersBefore);
  auto* collection = holder->Value();
  holder->GoBackToPool();  // gives back the remembered walker only
  EXPECT_EQ(Enumerators::ConfigItemEnumerator::PoolCount(), walkersTaken + 1);

  // The collection value went to the end of its pool; a full cycle brings the same one back.
  std::vector<CollectionValue*> taken;
  for (std::size_t n = CollectionValue::PoolCount(); n > 0; --n) taken.push_back(CollectionValue::Get());
  EXPECT_EQ(taken.back(), collection);
  for (CollectionValue* value : taken) value->GoBackToPool();

  ConfigItem::Get()->GoBackToPool();  // at least one free item
  const std::size_t items = ConfigItem::PoolCount();
  ConfigItem* made = ConfigObject::Create();  // the serializer's nodes come from the pool too
  EXPECT_EQ(ConfigItem::PoolCount(), items - 1);
  EXPECT_EQ(made->Name(), "Root");
  EXPECT_EQ(made->Value(), nullptr);
  made->GoBackToPool();
  EXPECT_EQ(ConfigItem::PoolCount(), items);
}

TEST(ConfigItem, DestroyedConfigGivesItsTreeBack) {
  std::size_t before;
  {
    Config config;
    ConfigItem* root = config.FirstObject();
    root->SetItem("a", ConfigItem::From(1));
    root->SetItem("b", ConfigItem::From(2));
    before = ConfigItem::PoolCount();
  }
  EXPECT_EQ(ConfigItem::PoolCount(), before + 3);
}

TEST(Int3, ValueSemantics) {
  const Int3 a(1, 2, 3);
  EXPECT_EQ(a.ToString(), "Cell(1 2 3)");
  EXPECT_EQ(a.GetHashCode(), 1 ^ 2 ^ 3);
  EXPECT_EQ(a, Int3(1, 2, 3));
  EXPECT_FALSE(a == Int3(1, 2, 4));
}

TEST(SimpleValue, ClearResetsToKindDefault) {
  auto* text = SimpleValue<std::string>::Get("abc");
  text->Clear();
  EXPECT_EQ(text->Value, "");
  text->GoBackToPool();
  auto* date = SimpleValue<Lumora::DateTime>::Get(Lumora::DateTime(12345, Lumora::DateTimeKind::Utc));
  date->Clear();
  EXPECT_EQ(date->Value.Ticks, 0);
  EXPECT_EQ(date->ToString("When"), "When : 01/01/0001 00:00:00");
  date->GoBackToPool();
}

}  // namespace
