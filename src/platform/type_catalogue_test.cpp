// Tests of the class part of the type catalogue: registration, field order, member lookup and typed access.
#include "platform/type_catalogue.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Platform::ClassBuilder;
using Platform::ClassCatalogue;
using Platform::EValueKind;

// Checks a class catalogue against a small family of described types. Each type's static Describe
// hands its name and members to a builder, and each test fills a catalogue of its own with the
// types it needs. Derived is the central sample: adding it alone must pull in Base through the
// base link and Point through a field. The tests then look up, create and change objects through
// the resulting descriptions.
struct Point {
  float x = 0;
  float y = 0;
  static void Describe(ClassBuilder<Point>& c) {
    c.Name("Test.Point").Field("x", &Point::x).Field("y", &Point::y);
  }
};

class Forward;  // only named by an Owned field

class Base : public Platform::ScriptableObject {
 public:
  int _a = 1;
  std::string _b;
  int Counter() const { return _counter; }
  void SetCounter(int v) { _counter = v; }
  void Bump() { ++_counter; }
  static void Describe(ClassBuilder<Base>& c) {
    c.Name("Test.Base").DataAsset().Field("_a", &Base::_a).Field("_b", &Base::_b);
    // Counter is described by its accessor pair, not by a member pointer, so it does not appear
    // among the stored fields that the first test lists.
    c.Property("Counter", &Base::Counter, &Base::SetCounter, {"Bindable"})
        .Method("Bump", &Base::Bump, {"Action"});
  }

 private:
  int _counter = 0;
};

class Derived : public Base {
 public:
  Point _p;
  std::vector<std::unique_ptr<Base>> _items;
  Platform::Owned<Forward> _later;
  static void Describe(ClassBuilder<Derived>& c) {
    // The tests expect this name to split at the dot: "Test" is the namespace and module,
    // "Outer+Derived" the name, with the plus sign kept.
    c.Name("Test.Outer+Derived").Base<Base>().DataAsset();
    // _later passes its type name as text because Forward is only declared here, so there is no
    // Describe to take a name from.
    c.Field("_p", &Derived::_p)
        .Field("_items", &Derived::_items)
        .Field("_later", &Derived::_later, "Test.Forward");
  }
};

class Unnamed : public Platform::Object {
 public:
  static void Describe(ClassBuilder<Unnamed>&) {}
};

class Clash : public Platform::Object {
 public:
  // Takes the name Base already holds, to provoke the duplicate error.
  static void Describe(ClassBuilder<Clash>& c) { c.Name("Test.Base"); }
};

TEST(ClassCatalogue, AddingALeafRegistersBasesAndFieldTypesWithFieldsBaseFirst) {
  ClassCatalogue catalogue;
  const auto& derived = catalogue.Add<Derived>();
  ASSERT_NE(catalogue.Find("Test.Base"), nullptr);
  ASSERT_NE(catalogue.Find("Test.Point"), nullptr);
  EXPECT_TRUE(catalogue.Find("Test.Point")->IsRecord());
  EXPECT_EQ(derived.Base(), catalogue.Of<Base>());
  EXPECT_EQ(derived.Name(), "Outer+Derived");
  EXPECT_EQ(derived.Namespace(), "Test");
  EXPECT_EQ(derived.ModuleName(), "Test");
  EXPECT_TRUE(derived.IsDataAsset());

  std::vector<std::string> names;
  for (const auto* f : derived.StoredFields()) names.push_back(f->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"_a", "_b", "_p", "_items", "_later"}));
  EXPECT_EQ(derived.FindField("_items")->Type().Kind, EValueKind::Collection);
  EXPECT_EQ(derived.FindField("_items")->Type().Element->Kind, EValueKind::Class);
  EXPECT_EQ(derived.FindField("_p")->Type().Kind, EValueKind::Record);
  EXPECT_EQ(catalogue.DeclaredTypeName(derived.FindField("_later")->Type()), "Test.Forward");
  EXPECT_EQ(&catalogue.Add<Derived>(), &derived);  // idempotent
}

TEST(ClassCatalogue, CreatesByFactoryAndFindsTheClassOfAnObject) {
  ClassCatalogue catalogue;
  catalogue.Add<Derived>();
  const auto* cls = catalogue.Find("Test.Outer+Derived");
  auto obj = cls->Create();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(catalogue.ClassOf(*obj), cls);
  EXPECT_TRUE(cls->IsSubclassOf(*catalogue.Of<Base>()));
  EXPECT_TRUE(cls->IsSubclassOf("Test.Base"));
  EXPECT_FALSE(catalogue.Of<Base>()->IsSubclassOf(*cls));
  EXPECT_EQ(catalogue.Find("Test.Point")->Create(), nullptr);  // records are not objects
}

TEST(ClassCatalogue, FieldAccessWorksThroughBaseFieldsAndChecksTheType) {
  ClassCatalogue catalogue;
  const auto& cls = catalogue.Add<Derived>();
  Derived d;
  // Access starts from the root object type, so a field has to find its way to the class that
  // declares it: Base for _a, Derived for _p.
  Platform::Object* obj = &d;
  cls.FindField("_a")->Set<int>(obj, 42);
  cls.FindField("_p")->Ref<Point>(obj).y = 3;
  EXPECT_EQ(d._a, 42);
  EXPECT_EQ(d._p.y, 3);
  EXPECT_EQ(cls.FindField("_b")->Get<std::string>(obj), "");
  // The type must match exactly: reading an int field as long throws, although the value would
  // fit.
  EXPECT_THROW(cls.FindField("_a")->Get<long>(obj), std::logic_error);
}

TEST(ClassCatalogue, PropertiesAndMethodsAreFoundThroughBases) {
  ClassCatalogue catalogue;
  const auto& cls = catalogue.Add<Derived>();
  Derived d;
  const auto* counter = cls.FindProperty("Counter");
  ASSERT_NE(counter, nullptr);
  ASSERT_TRUE(counter->CanWrite());
  counter->Set(d, std::any(5));
  const auto* bump = cls.FindMethod("Bump");
  ASSERT_NE(bump, nullptr);
  EXPECT_TRUE(bump->HasMarker("Action"));
  bump->Invoke(d);
  // Set stored 5 and Bump added one, which shows that the property and the method work on the same
  // object.
  EXPECT_EQ(std::any_cast<int>(counter->Get(d)), 6);
  EXPECT_EQ(cls.FindMethod("Missing"), nullptr);
}

TEST(ClassCatalogue, RefusesMissingAndDuplicateNames) {
  ClassCatalogue catalogue;
  catalogue.Add<Base>();
  EXPECT_THROW(catalogue.Add<Unnamed>(), std::logic_error);
  EXPECT_THROW(catalogue.Add<Clash>(), std::logic_error);
  // Both refused types leave nothing behind; Base is still the only entry.
  EXPECT_EQ(catalogue.All().size(), 1u);
}

TEST(ClassCatalogue, EnumeratesTypesUpAndDown) {
  ClassCatalogue catalogue;
  const auto& derived = catalogue.Add<Derived>();
  const auto up = ClassCatalogue::EnumerateTypesUp(&derived);
  // The walk includes the starting class and stops at Base: ScriptableObject and Object above it
  // are not listed.
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], &derived);
  EXPECT_EQ(up[1], catalogue.Of<Base>());
  EXPECT_EQ(ClassCatalogue::EnumerateTypesDown(&derived).front(), catalogue.Of<Base>());
  EXPECT_THROW(ClassCatalogue::EnumerateTypesUp(nullptr), std::invalid_argument);
}

}  // namespace
