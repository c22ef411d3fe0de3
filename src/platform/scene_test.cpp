// Tests of game objects, the component lifecycle, instantiation, deferred destroy and JSON scenes.
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/animation_curve.h"
#include "platform/audio.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/gradient.h"
#include "platform/log_output.h"
#include "platform/object_ptr.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/texture.h"

namespace Platform {
namespace {

// Plays frames and scene loads on a SceneManager and compares the lifecycle hooks that ran with an
// expected list, order included. Recording components add a line per hook to one process-wide
// journal; SetUp clears it and Take() empties it, so an expected list covers only what ran since
// the last take. The fixture has a manager of its own, apart from the process one, and Frame()
// plays a frame on it by hand, without the fixed step. Later tests load JSON text, and a
// parameterised suite loads, unloads or destroys from inside each hook. The last two tests check
// text resources and texture sizes and need no scene.
enum class ETestColor : std::uint8_t { Red = 0, Green = 1, Blue = 2 };

// Recorder and walks::Note both write here, so their lines keep their true order relative to each
// other. The list outlives a single test, which is why SetUp has to clear it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Logs its hooks and carries one field for each kind of value the JSON tests load: integer, float,
// text, collection, enumeration and curve. A field must be listed in Describe before a description
// can name it.
class Recorder : public MonoBehaviour {
 public:
  int count = 0;
  float speed = 1.0f;
  std::string label;
  // The narrow element type matters: BadDescriptionsFailCleanlyAndKeepTheLoadedScene puts 40000 in
  // here, above the 32767 an int16 holds, and expects the load to be refused.
  std::vector<std::int16_t> list;
  AnimationCurve curve;
  ETestColor color = ETestColor::Red;
  // Left out of Describe, so a scene description cannot set it; a test switches it on in code.
  bool throwInUpdate = false;

  static void Describe(ClassBuilder<Recorder>& c) {
    c.Name("Tests.Recorder")
        .Field("count", &Recorder::count)
        .Field("speed", &Recorder::speed)
        .Field("label", &Recorder::label)
        .Field("list", &Recorder::list)
        .Field("color", &Recorder::color)
        .Field("curve", &Recorder::curve);
  }

 protected:
  // The line is object name, label, hook. An empty label leaves two colons together, "A::Awake",
  // while label "x" gives "Gun(Clone):x:Awake". Name and label are read when the hook runs, so the
  // line also shows which field values were in place by then.
  void Note(const char* hook) { Journal().push_back(name() + ":" + label + ":" + hook); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  // The line is written before the throw, so a failing Update still shows in the journal.
  void Update() override {
    Note("Update");
    if (throwInUpdate) throw std::runtime_error("update failure");
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class SceneTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once for each suite that has it. GradientAndClipFields inherits it and
  // SceneHookTest calls it from its own version, so both registrations are repeated within one
  // process and must bear that.
  static void SetUpTestSuite() {
    EnumCatalogue::Register<ETestColor>(
        "Tests.ETestColor", "Tests", false,
        {{"Red", ETestColor::Red}, {"Green", ETestColor::Green}, {"Blue", ETestColor::Blue}});
    ComponentCatalogue().Add<Recorder>();
  }
  void SetUp() override { Journal().clear(); }
  // Copies made without a parent land in the process manager: they go now, while the journal their hooks
  // write to still lives, not at exit.
  void TearDown() override { SceneManager::ResetMainForTests(); }

  // Names the fixture's scene outright instead of leaving the choice to Create. The active scene
  // is looked up at each call, so after a Single load new objects go into the newly loaded scene.
  GameObject* Make(const std::string& name) { return GameObject::Create(name, &_scenes.ActiveScene()); }
  // The three steps in loop order. Objects passed to Destroy go in the last one, so tests that
  // look at the time between request and removal call the steps one by one. FixedUpdate is not
  // part of it; a test that needs it calls it first.
  void Frame() {
    _scenes.Update();
    _scenes.LateUpdate();
    _scenes.EndOfFrame();
  }
  // Returns the lines and leaves the journal empty in one go. A bare call with the result dropped
  // discards the lines of the set-up, such as Awake and OnEnable.
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }

  // Destroyed with the fixture, after TearDown. Its destructor still runs OnDisable and OnDestroy
  // on what is left, and those lines stay in the journal until the next SetUp clears them.
  SceneManager _scenes;
};

using Lines = std::vector<std::string>;

TEST_F(SceneTest, LifecycleRunsInEngineOrder) {
  GameObject* go = Make("A");
  auto* r = go->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Lines{"A::Awake", "A::OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Lines{"A::Start", "A::Update", "A::LateUpdate"}));
  Frame();
  EXPECT_EQ(Take(), (Lines{"A::Update", "A::LateUpdate"}));

  // A whole frame passes while the component is off. The list below has no Update or LateUpdate
  // from that frame, and no second Start after the component is switched on again.
  r->SetEnabled(false);
  Frame();
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"A::OnDisable", "A::OnEnable"}));

  go->SetActive(false);
  Frame();
  go->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A::OnDisable", "A::OnEnable"}))
      << "no second Awake or Start, nothing while inactive";

  // Taken before the Destroy, so it shows that handles made earlier report the object as dead from
  // the request on, although the object is removed only in EndOfFrame.
  ObjectRef<Recorder> handle(r);
  Destroy(go);
  EXPECT_FALSE(IsAlive(go)) << "counts as destroyed at once";
  EXPECT_FALSE(handle.IsAlive());
  EXPECT_TRUE(Take().empty()) << "the object goes at the end of the frame";
  _scenes.Update();
  EXPECT_TRUE(Take().empty()) << "no updates once destroyed";
  _scenes.EndOfFrame();
  EXPECT_EQ(Take(), (Lines{"A::OnDisable", "A::OnDestroy"}));
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_EQ(_scenes.ActiveScene().ObjectCount(), 0u);
}

// A hook that switches objects off (directly, or by moving one under an inactive parent) keeps the rest
// of the same step from reaching their components.
TEST_F(SceneTest, HookThatSwitchesLaterObjectsOffStopsTheirHooksAtOnce) {
  GameObject* hidden = Make("hidden");
  hidden->SetActive(false);
  GameObject* first = Make("first");
  GameObject* off = Make("off");
  GameObject* moved = Make("moved");
  GameObject* kept = Make("kept");
  for (GameObject* o : {first, off, moved, kept}) o->AddComponent<Recorder>();
  Frame();  // Awake, OnEnable and Start are behind every recorder
  Take();

  struct Switcher : MonoBehaviour {
    GameObject* off = nullptr;
    GameObject* moved = nullptr;
    Transform* under = nullptr;
    void Update() override {
      // The pointer doubles as the arming flag. It is null until the test fills it in and is set
      // back to null after the action, so the switch happens in one Update only.
      if (off == nullptr) return;
      off->SetActive(false);
      // The new parent is inactive, so this move ends moved's activity without touching its own
      // flag. It must have the same effect on the running pass as the direct SetActive above.
      moved->transform().SetParent(under);
      off = nullptr;
    }
  };
  auto* switcher = first->AddComponent<Switcher>();
  switcher->off = off;
  switcher->moved = moved;
  switcher->under = &hidden->transform();
  Take();
  _scenes.Update();
  // The recorder on first was added before the switcher and so updates before it. Then off and
  // moved get OnDisable from inside the switcher's Update and no Update of their own, while kept,
  // further down the same pass, still gets its turn.
  EXPECT_EQ(Take(), (Lines{"first::Update", "off::OnDisable", "moved::OnDisable", "kept::Update"}));
}

// Frame walks leave out the hooks a class does not override; whatever a class (or a base between it and
// the component base) overrides runs, also through a second base or a call down to the empty body.
namespace walks {

// Writes name and hook with a single colon, since these components have no label. Two components
// on one object therefore give identical lines, which the expected lists have to count separately.
void Note(const Component& c, const char* hook) {
  Journal().push_back(c.name() + ":" + hook);
}
struct Quiet : MonoBehaviour {
  void Start() override { Note(*this, "Start"); }
};
struct LateOnly : MonoBehaviour {
  void LateUpdate() override { Note(*this, "LateUpdate"); }
};
struct FixedOnly : MonoBehaviour {
  void FixedUpdate() override { Note(*this, "FixedUpdate"); }
};
// Declares no hook itself. Its LateUpdate comes from the class in between, so a check that looked
// only at the most derived class would miss it.
struct InheritsLate : LateOnly {};
struct AddsUpdate : LateOnly {
  void Update() override { Note(*this, "Update"); }
};
// Calls the empty base body on purpose. Reaching that body through an override must not make the
// class count as one that leaves Update out, so its line is expected in every frame.
struct ChainsToBase : MonoBehaviour {
  void Update() override {
    MonoBehaviour::Update();
    Note(*this, "Update");
  }
};
struct Listener {
  virtual ~Listener() = default;
  virtual void Heard() {}
  int heard = 0;
};
// The component base sits behind another polymorphic base, so it has a table of its own.
struct SecondBase : Listener, MonoBehaviour {
  void Update() override { Note(*this, "Update"); }
};
// The same layout as SecondBase but with no hook overridden. It must add no line at all, which
// shows that the second base alone is not taken for an override.
struct SecondBaseQuiet : Listener, MonoBehaviour {};

}  // namespace walks

TEST_F(SceneTest, FrameWalksCallExactlyTheOverriddenHooks) {
  Make("quiet")->AddComponent<walks::Quiet>();
  Make("late")->AddComponent<walks::LateOnly>();
  Make("fixed")->AddComponent<walks::FixedOnly>();
  Make("inherits")->AddComponent<walks::InheritsLate>();
  Make("adds")->AddComponent<walks::AddsUpdate>();
  Make("chains")->AddComponent<walks::ChainsToBase>();
  Make("second")->AddComponent<walks::SecondBase>();
  Make("secondQuiet")->AddComponent<walks::SecondBaseQuiet>();
  Take();
  // The fixed step runs ahead of Update, the order in which the manager attaches them to the loop.
  const auto step = [this] {
    _scenes.FixedUpdate();
    Frame();
  };
  step();
  // Start and Update lines come first, then the LateUpdate lines, both in the order the objects
  // were made. AddsUpdate appears in both parts, through its own Update and its inherited
  // LateUpdate; secondQuiet appears in neither.
  EXPECT_EQ(Take(), (Lines{"quiet:Start", "adds:Update", "chains:Update", "second:Update", "late:LateUpdate",
                           "inherits:LateUpdate", "adds:LateUpdate"}))
      << "FixedUpdate waits for Start, which runs after the first fixed step";
  step();
  EXPECT_EQ(Take(), (Lines{"fixed:FixedUpdate", "adds:Update", "chains:Update", "second:Update",
                           "late:LateUpdate", "inherits:LateUpdate", "adds:LateUpdate"}));
}

// The walk lists are kept across frames: every change to objects and components between or inside
// frames must reach them, in scene order, with the same enabled, started and destroyed checks.
TEST_F(SceneTest, KeptWalkListsFollowChangesBetweenAndWithinFrames) {
  // Makes its changes from within the Update pass, while the manager is going through the lists
  // under test. Both requests are cleared once carried out, so one setting acts in one frame.
  struct Spawner : MonoBehaviour {
    Behaviour* enableLater = nullptr;
    bool spawn = false;
    void Update() override {
      walks::Note(*this, "Update");
      if (enableLater != nullptr) enableLater->SetEnabled(true);
      enableLater = nullptr;
      // The new object goes into the spawner's own scene, and its component overrides Update and
      // inherits LateUpdate, so both passes can show when it joins them.
      if (spawn) GameObject::Create("spawned", gameObject()->scene())->AddComponent<walks::AddsUpdate>();
      spawn = false;
    }
  };
  GameObject* a = Make("a");
  auto* spawner = a->AddComponent<Spawner>();
  GameObject* b = Make("b");
  auto* late = b->AddComponent<walks::LateOnly>();
  GameObject* c = Make("c");
  auto* quiet = c->AddComponent<walks::Quiet>();
  quiet->SetEnabled(false);
  Frame();
  EXPECT_EQ(Take(), (Lines{"a:Update", "b:LateUpdate"})) << "a disabled component does not start";

  // Enabled by a hook in the Update pass: too late to start in this frame, started in the next.
  spawner->enableLater = quiet;
  Frame();
  EXPECT_EQ(Take(), (Lines{"a:Update", "b:LateUpdate"}));
  Frame();
  // Start of c comes ahead of Update of a, although c is the last object: pending starts are run
  // before the updates. Quiet overrides nothing else, so this is its only line.
  EXPECT_EQ(Take(), (Lines{"c:Start", "a:Update", "b:LateUpdate"}));

  // Made inside Update: woken at once, started and walked from the next frame, after the older objects.
  spawner->spawn = true;
  Frame();
  // The spawned object exists by the time LateUpdate runs in this frame, yet even its LateUpdate
  // line is missing; it joins both passes in the next frame.
  EXPECT_EQ(Take(), (Lines{"a:Update", "b:LateUpdate"}));
  Frame();
  EXPECT_EQ(Take(), (Lines{"a:Update", "spawned:Update", "b:LateUpdate", "spawned:LateUpdate"}));

  // Between frames: a component added to a walked object, one switched off, an object made inactive and
  // one destroyed.
  b->AddComponent<walks::AddsUpdate>();
  spawner->SetEnabled(false);
  Frame();
  // The doubled "b:LateUpdate" is right: b now carries LateOnly and AddsUpdate, and both have that
  // hook. The spawner is off, so a writes nothing.
  EXPECT_EQ(Take(),
            (Lines{"b:Update", "spawned:Update", "b:LateUpdate", "b:LateUpdate", "spawned:LateUpdate"}));
  late->SetEnabled(false);
  spawner->SetEnabled(true);
  GameObject* spawned = nullptr;
  // The spawner keeps no pointer to what it made, so the object is looked up by name among the
  // roots.
  for (GameObject* root : _scenes.ActiveScene().GetRootGameObjects())
    if (root->name == "spawned") spawned = root;
  ASSERT_NE(spawned, nullptr);
  spawned->SetActive(false);
  Frame();
  EXPECT_EQ(Take(), (Lines{"a:Update", "b:Update", "b:LateUpdate"}));
  spawned->SetActive(true);
  // The request comes between frames. The next frame must already skip b in both passes and
  // removes it at its end; the frame after that runs with b gone, so an entry kept for it in the
  // walk lists would show there.
  Destroy(b);
  Frame();
  EXPECT_EQ(Take(), (Lines{"a:Update", "spawned:Update", "spawned:LateUpdate"}));
  Frame();
  EXPECT_EQ(Take(), (Lines{"a:Update", "spawned:Update", "spawned:LateUpdate"})) << "b is gone for good";
}

// The answer is kept between changes, so each kind of change must reach every object below it.
TEST_F(SceneTest, ActiveInHierarchyFollowsFlagsParentsAndScenes) {
  GameObject* top = Make("top");
  GameObject* middle = Make("middle");
  GameObject* leaf = Make("leaf");
  GameObject* other = Make("other");
  middle->transform().SetParent(&top->transform());
  leaf->transform().SetParent(&middle->transform());
  // The order is top, middle, leaf, other, as in the expected vectors below. Only the objects' own
  // flags, parents and scenes are changed; the answers are asked for anew each time.
  const auto states = [&] {
    return std::vector<bool>{top->activeInHierarchy(), middle->activeInHierarchy(), leaf->activeInHierarchy(),
                             other->activeInHierarchy()};
  };
  using S = std::vector<bool>;
  EXPECT_EQ(states(), (S{true, true, true, true}));
  top->SetActive(false);
  EXPECT_EQ(states(), (S{false, false, false, true}));
  middle->transform().SetParent(&other->transform());
  // Moving middle away from the inactive top makes it and the leaf below it active again, though
  // neither had its own flag changed.
  EXPECT_EQ(states(), (S{false, true, true, true}));
  other->SetActive(false);
  EXPECT_EQ(states(), (S{false, false, false, false}));
  middle->transform().SetParent(nullptr);
  EXPECT_EQ(states(), (S{false, true, true, false}));
  DontDestroyOnLoad(*middle);
  // The move to the surviving scene changes no answer: middle is a root with its flag on, and leaf
  // goes along below it.
  EXPECT_EQ(states(), (S{false, true, true, false}));
  leaf->SetActive(false);
  top->SetActive(true);
  other->SetActive(true);
  // Only the leaf's own flag is off here, so it alone is inactive while its parent counts as
  // active.
  EXPECT_EQ(states(), (S{true, true, false, true}));
  const GameObject& stored = _scenes.LoadPrefabFromJson("Kept", R"({"object": {"name": "p"}})");
  EXPECT_FALSE(stored.activeInHierarchy()) << "templates in the prefab store never count as active";
}

TEST_F(SceneTest, InactiveParentDefersAwakeOfChildren) {
  GameObject* parent = Make("P");
  parent->SetActive(false);
  GameObject* child = Make("C");
  child->transform().SetParent(&parent->transform());
  // The object's own flag is on, but its parent is off, so adding the component must not wake it.
  // Awake and OnEnable come together when the parent is switched on.
  child->AddComponent<Recorder>();
  EXPECT_FALSE(child->activeInHierarchy());
  Frame();
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"C::Awake", "C::OnEnable"}));
  // Reparenting under an inactive object disables; a cycle is refused.
  GameObject* off = Make("Off");
  off->SetActive(false);
  child->transform().SetParent(&off->transform());
  EXPECT_EQ(Take(), (Lines{"C::OnDisable"}));
  // off is already the parent of child, so this call would close a loop in which neither object
  // could be reached from a root.
  EXPECT_THROW(off->transform().SetParent(&child->transform()), std::invalid_argument);
}

TEST_F(SceneTest, DestroyingAParentDestroysChildrenAndComponentDestroyKeepsObject) {
  GameObject* parent = Make("P");
  GameObject* child = Make("C");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Recorder>();
  auto* own = parent->AddComponent<Recorder>();
  Take();
  Destroy(own);
  _scenes.EndOfFrame();
  // Only the parent's recorder was asked to go. No "C" line appears, so the child's component is
  // untouched, and the parent object lives on without its recorder.
  EXPECT_EQ(Take(), (Lines{"P::OnDisable", "P::OnDestroy"}));
  EXPECT_EQ(parent->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(IsAlive(parent));

  ObjectRef<GameObject> childRef(child);
  Destroy(parent);
  // The child counts as destroyed as soon as its parent does, before EndOfFrame has run. Its hooks
  // wait for that step, and no "P" line joins them because the parent's recorder went earlier.
  EXPECT_FALSE(childRef.IsAlive());
  _scenes.EndOfFrame();
  EXPECT_EQ(Take(), (Lines{"C::OnDisable", "C::OnDestroy"}));
  EXPECT_EQ(_scenes.ActiveScene().ObjectCount(), 0u);

  LogCapture log;
  GameObject* keep = Make("K");
  Destroy(&keep->transform());
  _scenes.EndOfFrame();
  EXPECT_TRUE(IsAlive(keep));
  EXPECT_TRUE(log.Contains("Destroying the transform component is not permitted"));
}

TEST_F(SceneTest, ThrowingHookIsLoggedAndOthersRun) {
  LogCapture log;
  auto* bad = Make("Bad")->AddComponent<Recorder>();
  bad->throwInUpdate = true;
  Make("Good")->AddComponent<Recorder>();
  Take();
  _scenes.Update();
  // Both Start lines precede both Update lines: starts are a pass of their own, not a step just
  // before each component's Update. "Good::Update" after the throwing one shows that the exception
  // ends that one hook and not the pass.
  EXPECT_EQ(Take(), (Lines{"Bad::Start", "Good::Start", "Bad::Update", "Good::Update"}));
  EXPECT_TRUE(log.Contains("update failure"));
}

TEST_F(SceneTest, InstantiateCopiesTreeFieldsAndWakesTheCopy) {
  GameObject* original = Make("Gun");
  original->SetLayer(11);
  auto* r = original->AddComponent<Recorder>();
  r->count = 7;
  r->label = "x";
  r->list = {1, 2};
  r->color = ETestColor::Blue;
  GameObject* barrel = Make("Barrel");
  barrel->transform().SetParent(&original->transform());
  barrel->transform().localPosition = {0, 0, 2};
  Take();

  // No parent is given, so the copy lands in the process manager and not in the fixture's;
  // TearDown destroys it there.
  GameObject* copy = Instantiate(*original);
  EXPECT_EQ(copy->name, "Gun(Clone)");
  EXPECT_EQ(copy->layer(), 11);
  auto* rc = copy->GetComponent<Recorder>();
  ASSERT_NE(rc, nullptr);
  EXPECT_NE(rc, r);
  EXPECT_EQ(rc->count, 7);
  EXPECT_EQ(rc->list, (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(rc->color, ETestColor::Blue);
  ASSERT_EQ(copy->transform().childCount(), 1);
  // Only the root of the copy gets the "(Clone)" ending; children keep their names.
  EXPECT_EQ(copy->transform().GetChild(0)->name(), "Barrel");
  EXPECT_EQ(copy->transform().GetChild(0)->localPosition, glm::vec3(0, 0, 2));
  // The "x" in these lines is the label copied from the original. It is there as early as Awake,
  // so the fields were filled in before any hook ran.
  EXPECT_EQ(Take(), (Lines{"Gun(Clone):x:Awake", "Gun(Clone):x:OnEnable"}))
      << "woken after the whole copy is built";
}

TEST_F(SceneTest, ScenesAndPrefabsLoadFromJson) {
  const char* scene = R"({"objects": [
    {"name": "Root", "layer": 3, "position": [1, 2, 3],
     "components": [{"type": "Tests.Recorder",
                     "fields": {"count": 5, "speed": 2.5, "label": "r", "list": [4, -5], "color": "Green"}}],
     "children": [{"name": "Hidden", "active": false,
                   "components": [{"type": "Tests.Recorder", "fields": {"label": "h"}}]}]}]})";
  Scene& loaded = _scenes.LoadSceneFromJson("Arena", scene);
  EXPECT_EQ(&_scenes.ActiveScene(), &loaded);
  auto roots = loaded.GetRootGameObjects();
  ASSERT_EQ(roots.size(), 1u);
  GameObject* root = roots[0];
  EXPECT_EQ(root->layer(), 3);
  EXPECT_EQ(root->transform().localPosition, glm::vec3(1, 2, 3));
  auto* r = root->GetComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 5);
  EXPECT_FLOAT_EQ(r->speed, 2.5f);
  EXPECT_EQ(r->list, (std::vector<std::int16_t>{4, -5}));
  EXPECT_EQ(r->color, ETestColor::Green);
  EXPECT_EQ(Take(), (Lines{"Root:r:Awake", "Root:r:OnEnable"})) << "the inactive child does not wake";

  const char* prefab = R"({"object": {"name": "Bullet", "components": [{"type": "Tests.Recorder"}]}})";
  const GameObject& bullet = _scenes.LoadPrefabFromJson("Bullet", prefab);
  // The second text is not JSON and would fail if it were parsed. Getting the same object back
  // shows that the cache goes by name and leaves the text unread.
  EXPECT_EQ(&_scenes.LoadPrefabFromJson("Bullet", "ignored: cached"), &bullet);
  EXPECT_FALSE(bullet.activeInHierarchy());
  EXPECT_TRUE(Take().empty()) << "templates never wake";
  Instantiate(bullet);
  EXPECT_EQ(Take(), (Lines{"Bullet(Clone)::Awake", "Bullet(Clone)::OnEnable"}));
}

// A scene loaded again is built from its kept description while the text is the same, never a stale one.
TEST_F(SceneTest, AReloadedSceneIsBuiltFromItsCurrentText) {
  const auto text = [](int count) {
    return "{\"objects\": [{\"name\": \"R\", \"components\": [{\"type\": \"Tests.Recorder\", "
           "\"fields\": {\"count\": " +
           std::to_string(count) + "}}]}]}";
  };
  // Gives -1 when the scene does not have exactly one root with a Recorder, so a wrong build fails
  // the comparison instead of dereferencing null.
  const auto count = [](Scene& scene) {
    const auto roots = scene.GetRootGameObjects();
    return roots.size() == 1 && roots[0]->GetComponent<Recorder>() != nullptr
               ? roots[0]->GetComponent<Recorder>()->count
               : -1;
  };
  // All four loads use the name "Map". The second repeats the text and may use the kept
  // description, the third has to replace it, and the fourth must give 1 again and not the 2 kept
  // in between.
  for (const int value : {1, 1, 2, 1}) {
    Scene& loaded = _scenes.LoadSceneFromJson("Map", text(value));
    EXPECT_EQ(count(loaded), value) << "a fresh build of the text given";
  }
  EXPECT_THROW(_scenes.LoadSceneFromJson("Map", "{"), SceneLoadError) << "a damaged text is still refused";
  EXPECT_EQ(count(_scenes.LoadSceneFromJson("Map", text(3))), 3);
  Take();
}

TEST_F(SceneTest, CurveFieldsLoadTheirKeysAndRefuseKeysWithoutTimeOrValue) {
  // The keys are listed with the later time first, and the second one leaves out its tangents.
  // Both are accepted: the curve still gives 0 at time 0 and 10 at time 1.
  const char* scene =
      R"({"objects": [{"name": "C", "components": [{"type": "Tests.Recorder", "fields": {"curve":
      {"keys": [{"m_Time": 1, "m_Value": 10, "m_InTangent": 0, "m_OutTangent": 0}, {"m_Time": 0, "m_Value": 0}]}}}]}]})";
  Scene& loaded = _scenes.LoadSceneFromJson("Curve", scene);
  const auto* r = loaded.GetRootGameObjects()[0]->GetComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->curve.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(r->curve.Evaluate(1.0f), 10.0f);
  // In turn: no time, no value, an array in place of the curve object, and a time given as text,
  // which is not converted to a number.
  for (const char* bad : {R"({"keys": [{"m_Value": 1}]})", R"({"keys": [{"m_Time": 0}]})", R"([1, 2])",
                          R"({"keys": [{"m_Time": "0", "m_Value": 1}]})"}) {
    const std::string text =
        std::string(
            R"({"objects": [{"name": "C", "components": [{"type": "Tests.Recorder", "fields": {"curve": )") +
        bad + "}}]}]}";
    EXPECT_THROW(_scenes.LoadSceneFromJson("Bad", text, LoadSceneMode::Additive), SceneLoadError) << bad;
  }
}

// A shared asset and a component that points at one.
class TestAsset final : public EngineObject {};
class AssetUser final : public MonoBehaviour {
 public:
  // Points at the asset without adding to its shared count; the scene is what keeps it alive. The
  // test relies on this when it expects a count of 2 while two components point at the asset.
  ObjectPtr<TestAsset> asset;
  static void Describe(ClassBuilder<AssetUser>& c) {
    c.Name("Tests.AssetUser").Field("asset", &AssetUser::asset);
  }
};

TEST_F(SceneTest, ReferenceFieldsNameSharedAssetsByKeyAndTheSceneKeepsThem) {
  ComponentCatalogue().Add<AssetUser>();
  auto library = std::make_shared<TestAsset>();
  // The loader is process-wide but captures a local by reference, so it has to be taken out again
  // before this test returns. "Text" yields a real asset of the wrong type, to tell that case from
  // an unknown key.
  SceneAssets::SetLoader([&library](std::string_view key) -> std::shared_ptr<EngineObject> {
    if (key == "Lib") return library;
    if (key == "Text") return std::make_shared<TextAsset>("Text", "x");
    return nullptr;
  });
  const auto scene = [](const char* key) {
    return std::string(
               R"({"objects": [{"name": "User", "components": [{"type": "Tests.AssetUser", "fields": {"asset": {"asset": ")") +
           key + R"("}}}]}]})";
  };
  Scene& loaded = _scenes.LoadSceneFromJson("Assets", scene("Lib"));
  auto* user = loaded.GetRootGameObjects()[0]->GetComponent<AssetUser>();
  EXPECT_EQ(user->asset.Get(), library.get());
  EXPECT_EQ(Instantiate(*user->gameObject())->GetComponent<AssetUser>()->asset.Get(), library.get())
      << "a copy points at the same asset";
  // One owner is the local variable, the other the loaded scene. The copy made above adds none.
  EXPECT_EQ(library.use_count(), 2) << "held by the scene";
  _scenes.UnloadScene(loaded);
  _scenes.EndOfFrame();
  EXPECT_EQ(library.use_count(), 1) << "let go with the scene";

  for (const char* bad : {"Missing", "Text"}) {  // no such asset; an asset of another type
    EXPECT_THROW(_scenes.LoadSceneFromJson("Bad", scene(bad), LoadSceneMode::Additive), SceneLoadError)
        << bad;
  }
  SceneAssets::SetLoader(nullptr);
  EXPECT_THROW(_scenes.LoadSceneFromJson("Bad", scene("Lib"), LoadSceneMode::Additive), SceneLoadError)
      << "no loader";
}

// A component with a colour gradient and a sound clip, as the HUD's radar and concentration effect have.
class GradientAndClipUser final : public MonoBehaviour {
 public:
  Gradient gradient;
  // Unlike an ObjectPtr field, this one shares ownership, so the component itself keeps its clip
  // alive.
  std::shared_ptr<AudioClip> clip;
  static void Describe(ClassBuilder<GradientAndClipUser>& c) {
    c.Name("Tests.GradientAndClipUser")
        .Field("gradient", &GradientAndClipUser::gradient)
        .Field("clip", &GradientAndClipUser::clip);
  }
};

class GradientAndClipFields : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ComponentCatalogue().Add<GradientAndClipUser>();
    // Captures the fixture, which the process-wide loader would outlive. TearDown therefore
    // removes the loader before anything else.
    SceneAssets::SetLoader([this](std::string_view key) -> std::shared_ptr<EngineObject> {
      if (key == "Beep") return beep;
      if (key == "Text") return std::make_shared<TextAsset>("Text", "x");
      return nullptr;
    });
  }
  void TearDown() override {
    SceneAssets::SetLoader(nullptr);
    SceneTest::TearDown();
  }
  static std::string SceneWith(const std::string& fields) {
    return R"({"objects": [{"name": "User", "components": [{"type": "Tests.GradientAndClipUser", "fields": )" +
           fields + "}]}]}";
  }
  // The load's error text; empty when it loaded.
  std::string LoadError(const std::string& fields) {
    // Catches SceneLoadError alone. Another kind of exception leaves this function and fails the
    // test, so the result can be read as the loader's own message.
    try {
      _scenes.LoadSceneFromJson("Bad", SceneWith(fields), LoadSceneMode::Additive);
    } catch (const SceneLoadError& e) {
      return e.what();
    }
    return {};
  }

  std::shared_ptr<AudioClip> beep = std::make_shared<AudioClip>("Beep", 0.5f);
};

TEST_F(GradientAndClipFields, AGradientAndAClipLoadAndCopiesKeepThem) {
  Scene& loaded = _scenes.LoadSceneFromJson("Fields", SceneWith(R"({
      "gradient": {"colorKeys": [{"color": {"r": 1, "g": 0, "b": 0}, "time": 1},
                                 {"color": {"r": 0, "g": 0, "b": 1, "a": 0.2}, "time": 0}],
                   "alphaKeys": [{"alpha": 0, "time": 0}, {"alpha": 1, "time": 0.5}]},
      "clip": {"asset": "Beep"}})"));
  auto* user = loaded.GetRootGameObjects()[0]->GetComponent<GradientAndClipUser>();
  ASSERT_NE(user, nullptr);
  // Keys given out of order are sorted; a colour key's own alpha is not the gradient's.
  EXPECT_EQ(user->gradient.Evaluate(0.0f), (Color{0, 0, 1, 0}));
  // Halfway between blue at time 0 and red at time 1 the colour is (0.5, 0, 0.5). Alpha has its
  // own keys and has already reached 1 at time 0.5; the 0.2 inside the blue key plays no part.
  EXPECT_EQ(user->gradient.Evaluate(0.5f), (Color{0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(user->gradient.Evaluate(1.0f), (Color{1, 0, 0, 1}));
  EXPECT_EQ(user->clip, beep);

  auto* copy = Instantiate(*user->gameObject())->GetComponent<GradientAndClipUser>();
  EXPECT_EQ(copy->gradient.Evaluate(0.5f), (Color{0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(copy->clip, beep) << "a copy plays the same clip";
  _scenes.UnloadScene(loaded);
  _scenes.EndOfFrame();

  // One list alone, or none: the missing one stays white or opaque; null clears both fields.
  Scene& partial = _scenes.LoadSceneFromJson(
      "Partial", SceneWith(R"({"gradient": {"alphaKeys": [{"alpha": 0.25, "time": 0}]}, "clip": null})"),
      LoadSceneMode::Additive);
  // The old pointer belonged to the scene unloaded above, so it is set anew before use.
  user = partial.GetRootGameObjects()[0]->GetComponent<GradientAndClipUser>();
  // A single key holds over the whole range, so alpha is 0.25 at time 0.7 too. With no colour keys
  // the colour stays white.
  EXPECT_EQ(user->gradient.Evaluate(0.7f), (Color{1, 1, 1, 0.25f}));
  EXPECT_EQ(user->clip, nullptr);
}

TEST_F(GradientAndClipFields, BadGradientsAndClipsFailTheLoadNamingTheField) {
  struct Case {
    const char* fields;
    const char* error;  // part of the message
  };
  // Each case breaks one thing and expects the part of the message that locates it: the object and
  // component, the field, and for keys the list with the index counted from 0, as in
  // "alphaKeys[1]" for the second key.
  const Case cases[] = {
      {R"({"gradient": [1, 0, 0]})", "User<Tests.GradientAndClipUser>.gradient: expected a gradient"},
      {R"({"gradient": {"colourKeys": []}})", "no \"colourKeys\" in a gradient"},
      {R"({"gradient": {"colorKeys": {"time": 0}}})", "gradient.colorKeys: expected an array of keys"},
      {R"({"gradient": {"colorKeys": [{"time": 0}]}})", "gradient.colorKeys[0]: expected \"color\""},
      {R"({"gradient": {"colorKeys": [{"color": {"r": 1, "b": 1}, "time": 0}]}})",
       "colorKeys[0].color: expected a number \"g\""},
      {R"({"gradient": {"colorKeys": [{"color": {"r": 1, "g": 1, "b": 1}}]}})",
       "colorKeys[0]: expected a number \"time\""},
      {R"({"gradient": {"alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": "1", "time": 1}]}})",
       "alphaKeys[1]: expected a number \"alpha\""},
      {R"({"gradient": {"alphaKeys": [{"alpha": 1, "time": 1.5}]}})", "time must be within 0 and 1"},
      {R"({"clip": "Beep"})",
       "User<Tests.GradientAndClipUser>.clip: expected an asset {\"asset\": \"<key>\"} or null"},
      {R"({"clip": {"asset": 3}})", "\"asset\" must be a key text"},
      {R"({"clip": {"asset": "Missing"}})", ".clip: no asset \"Missing\""},
      {R"({"clip": {"asset": "Text"}})", "asset \"Text\" is not of the field's type"},
  };
  for (const Case& c : cases) {
    const std::string error = LoadError(c.fields);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.fields << " gave: " << error;
  }
  SceneAssets::SetLoader(nullptr);
  EXPECT_NE(LoadError(R"({"clip": {"asset": "Beep"}})").find("no asset loader"), std::string::npos);
}

class TransformUser final : public MonoBehaviour {
 public:
  ObjectRef<Transform> target;
  static void Describe(ClassBuilder<TransformUser>& c) {
    c.Name("Tests.TransformUser").Field("target", &TransformUser::target);
  }
};

TEST_F(SceneTest, ABareNameRefersToTheOneObjectOfThatNameAnywhereInTheScene) {
  ComponentCatalogue().Add<TransformUser>();
  // "W1" is neither a root nor a full path, so it can only be found by the search for a bare name.
  // "Twin" stands twice under Paths and must be refused instead of resolved to the first one.
  const auto scene = [](const char* target) {
    return std::string(R"({"objects": [{"name": "Map", "children": [
      {"name": "Paths", "children": [{"name": "W1"}, {"name": "Twin"}, {"name": "Twin"}]},
      {"name": "Segment", "components": [{"type": "Tests.TransformUser", "fields": {"target": ")") +
           target + R"("}}]}]}]})";
  };
  Scene& loaded = _scenes.LoadSceneFromJson("Graph", scene("W1"));
  const auto users = loaded.GetRootGameObjects()[0]->GetComponentsInChildren<TransformUser>();
  ASSERT_EQ(users.size(), 1u);
  const TransformUser* user = users[0];
  ASSERT_NE(user->target.Get(), nullptr);
  EXPECT_EQ(user->target->gameObject()->name, "W1");
  for (const char* bad : {"Twin", "Nowhere"}) {  // two of that name; none
    EXPECT_THROW(_scenes.LoadSceneFromJson("Bad", scene(bad), LoadSceneMode::Additive), SceneLoadError)
        << bad;
  }
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsDontDestroyOnLoad) {
  GameObject* keep = Make("Keep");
  DontDestroyOnLoad(*keep);
  keep->AddComponent<Recorder>();
  Make("Old")->AddComponent<Recorder>();
  Take();
  _scenes.LoadSceneFromJson("Next", R"({"objects": [{"name": "New"}]})");
  // Only the old scene's object goes, at once and without waiting for EndOfFrame. Keep writes
  // nothing here; its first Start comes in the frame below, since no frame has run yet.
  EXPECT_EQ(Take(), (Lines{"Old::OnDisable", "Old::OnDestroy"}));
  EXPECT_TRUE(IsAlive(keep));
  EXPECT_EQ(_scenes.SceneCount(), 1u);
  _scenes.LoadSceneFromJson("Extra", R"({"objects": []})", LoadSceneMode::Additive);
  EXPECT_EQ(_scenes.SceneCount(), 2u);
  Frame();
  EXPECT_EQ(Take(), (Lines{"Keep::Start", "Keep::Update", "Keep::LateUpdate"}));
}

// [SECTION] Changing scenes and destroying from inside hooks

enum class EHook { Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy };
enum class EAction { LoadSingle, UnloadOwnScene, DestroySelfImmediate, DestroyOthersImmediate };

// Does one action from one armed hook, once.
class Saboteur : public MonoBehaviour {
 public:
  // Static because the component is built by the scene load, and its Awake and OnEnable run before
  // a test can get hold of the instance. The test sets all three before each load.
  static inline EHook armedHook = EHook::Awake;
  static inline EAction armedAction = EAction::LoadSingle;
  static inline bool fired = false;
  static void Describe(ClassBuilder<Saboteur>& c) { c.Name("Tests.Saboteur"); }

 protected:
  void Awake() override { Act(EHook::Awake); }
  void OnEnable() override { Act(EHook::OnEnable); }
  void Start() override { Act(EHook::Start); }
  void Update() override { Act(EHook::Update); }
  void LateUpdate() override { Act(EHook::LateUpdate); }
  void OnDisable() override { Act(EHook::OnDisable); }
  void OnDestroy() override { Act(EHook::OnDestroy); }

 private:
  void Act(EHook hook) {
    if (fired || hook != armedHook) return;
    // Set before the action, not after: the action can run this component's own hooks again, for
    // example when OnDisable is armed and the object destroys itself, and would otherwise repeat
    // itself.
    fired = true;
    SceneManager& manager = gameObject()->scene()->Manager();
    switch (armedAction) {
      case EAction::LoadSingle:
        manager.LoadSceneFromJson("B", R"({"objects": [{"name": "b"}]})");
        break;
      case EAction::UnloadOwnScene:
        manager.UnloadScene(*gameObject()->scene());
        break;
      case EAction::DestroySelfImmediate:
        DestroyImmediate(gameObject());
        break;
      case EAction::DestroyOthersImmediate:
        // The loop runs over a list returned by value, so destroying roots does not disturb it.
        // Child v3 is not in the list and goes together with its parent v2.
        for (GameObject* root : gameObject()->scene()->GetRootGameObjects()) {
          if (root != gameObject()) DestroyImmediate(root);
        }
        break;
    }
  }
};

struct HookCase {
  EHook hook;
  EAction action;
};

class SceneHookTest : public SceneTest, public ::testing::WithParamInterface<HookCase> {
 protected:
  static void SetUpTestSuite() {
    // This suite's version hides the inherited one, so it has to be called by name; without it
    // Recorder would not be registered by this suite.
    SceneTest::SetUpTestSuite();
    ComponentCatalogue().Add<Saboteur>();
  }
};

// Victims stand before and after the saboteur, one as a child, so that the rest of the pass in which the
// saboteur acts would touch freed objects if the manager walked stale entries.
constexpr const char* HookSceneJson = R"({"objects": [
  {"name": "v1", "components": [{"type": "Tests.Recorder"}]},
  {"name": "s", "components": [{"type": "Tests.Saboteur"}]},
  {"name": "v2", "components": [{"type": "Tests.Recorder"}],
   "children": [{"name": "v3", "components": [{"type": "Tests.Recorder"}]}]},
  {"name": "v4", "components": [{"type": "Tests.Recorder"}]}]})";

TEST_P(SceneHookTest, ActionInsideHookLeavesNoStaleEntry) {
  const auto [hook, action] = GetParam();
  Saboteur::armedHook = hook;
  Saboteur::armedAction = action;
  Saboteur::fired = false;

  // With Awake or OnEnable armed, the saboteur acts inside this very call, while the scene is
  // still being woken.
  _scenes.LoadSceneFromJson("A", HookSceneJson);
  std::vector<ObjectRef<GameObject>> victims;
  ObjectRef<GameObject> saboteur;
  // Scene A may be gone already, and then both the victims and the saboteur stay empty. An empty
  // reference is not alive, which is what the checks below expect in those cases. Only roots are
  // collected; v3 is covered by the journal check at the end.
  if (Scene* a = _scenes.GetSceneByName("A")) {
    for (GameObject* root : a->GetRootGameObjects()) {
      if (root->name == "s") {
        saboteur = root;
      } else {
        victims.emplace_back(root);
      }
    }
  }
  // Start, Update and LateUpdate fire during this frame by themselves. OnDisable and OnDestroy
  // need a push: the saboteur is switched off, or destroyed and the end of the frame run.
  if (hook != EHook::Awake && hook != EHook::OnEnable) {
    Frame();  // Start, Update, LateUpdate
    if (hook == EHook::OnDisable && saboteur) saboteur->SetActive(false);
    if (hook == EHook::OnDestroy && saboteur) {
      Destroy(saboteur.Get());
      _scenes.EndOfFrame();
    }
  }
  // Two more full frames after the action, so that an entry left behind in the walk lists or the
  // destroy queue would be used.
  Frame();
  Frame();
  ASSERT_TRUE(Saboteur::fired);

  const bool sceneGone = action == EAction::LoadSingle || action == EAction::UnloadOwnScene;
  EXPECT_EQ(_scenes.GetSceneByName("A") == nullptr, sceneGone);
  if (action == EAction::LoadSingle) {
    EXPECT_EQ(_scenes.ActiveScene().name(), "B");
  }
  const bool victimsGone = sceneGone || action == EAction::DestroyOthersImmediate;
  for (const auto& victim : victims) EXPECT_EQ(victim.IsAlive(), !victimsGone);
  // Three of the actions take the saboteur along, with its scene or directly. Destroying the
  // others leaves it alive, unless OnDestroy was the armed hook, because then it was already on
  // its way out.
  const bool saboteurGone = action != EAction::DestroyOthersImmediate || hook == EHook::OnDestroy;
  EXPECT_EQ(saboteur.IsAlive(), !saboteurGone);

  // A destroyed victim runs no hook after its OnDestroy.
  for (const char* name : {"v1", "v2", "v3", "v4"}) {
    bool destroyed = false;
    for (const std::string& line : Journal()) {
      if (line.rfind(std::string(name) + ":", 0) != 0) continue;
      // Checked before the flag is updated, so the first OnDestroy line passes and whatever
      // follows it fails, a second OnDestroy included. The journal has not been taken since SetUp,
      // so the lines written during the load count too.
      EXPECT_FALSE(destroyed) << name << " after OnDestroy: " << line;
      destroyed = destroyed || line.ends_with(":OnDestroy");
    }
  }
}

// Seven hooks times four actions, 28 cases.
std::vector<HookCase> AllHookCases() {
  std::vector<HookCase> cases;
  for (EHook hook : {EHook::Awake, EHook::OnEnable, EHook::Start, EHook::Update, EHook::LateUpdate,
                     EHook::OnDisable, EHook::OnDestroy}) {
    for (EAction action : {EAction::LoadSingle, EAction::UnloadOwnScene, EAction::DestroySelfImmediate,
                           EAction::DestroyOthersImmediate}) {
      cases.push_back({hook, action});
    }
  }
  return cases;
}

std::string HookCaseName(const ::testing::TestParamInfo<HookCase>& info) {
  // Both tables are indexed by the enumerator's value, so they must keep the order of EHook and
  // EAction and grow with them. The joined text, such as "UpdateLoadSingle", becomes part of the
  // test name.
  static const char* const hooks[] = {"Awake",      "OnEnable",  "Start",    "Update",
                                      "LateUpdate", "OnDisable", "OnDestroy"};
  static const char* const actions[] = {"LoadSingle", "UnloadOwnScene", "DestroySelfImmediate",
                                        "DestroyOthersImmediate"};
  return std::string(hooks[static_cast<int>(info.param.hook)]) + actions[static_cast<int>(info.param.action)];
}

INSTANTIATE_TEST_SUITE_P(EveryHookAndAction, SceneHookTest, ::testing::ValuesIn(AllHookCases()),
                         HookCaseName);

TEST_F(SceneTest, BadDescriptionsFailCleanlyAndKeepTheLoadedScene) {
  Make("Stays");
  // Counted after "Stays" is made, so the number must come back exactly after each failed load;
  // objects built before the error was met would raise it.
  const std::size_t liveBefore = EngineObject::LiveCount();
  const char* cases[] = {
      "{not json",
      R"({"things": []})",
      R"({"objects": [{"layer": 1}]})",
      R"({"objects": [{"name": "A", "layer": 32}]})",
      R"({"objects": [{"name": "A", "colour": 1}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "No.Such.Component"}]}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "Tests.Recorder", "fields": {"nope": 1}}]}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "Tests.Recorder", "fields": {"count": "5"}}]}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "Tests.Recorder", "fields": {"list": [40000]}}]}]})",
      R"({"objects": [{"name": "A", "components": [{"type": "Tests.Recorder", "fields": {"color": "Pink"}}]}]})",
      R"({"objects": [{"name": "A", "position": [1, 2]}]})",
      R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": 3}]}]}]})",
  };
  for (const char* text : cases) {
    // The default Single mode would destroy the loaded scene. That "Stays" survives shows that the
    // description is checked and built before anything old is removed.
    EXPECT_THROW(_scenes.LoadSceneFromJson("Broken", text), SceneLoadError) << text;
    EXPECT_EQ(_scenes.SceneCount(), 1u) << text;
    EXPECT_EQ(_scenes.ActiveScene().GetRootGameObjects().at(0)->name, "Stays");
    EXPECT_EQ(EngineObject::LiveCount(), liveBefore) << "nothing of a failed load is kept: " << text;
  }
  // Several cases name a Recorder and then fail on one of its fields. No line means that nothing
  // half built was woken.
  EXPECT_TRUE(Take().empty());
  EXPECT_THROW(_scenes.LoadScene("no_such_scene_file"), SceneLoadError);
}

TEST_F(SceneTest, FrameLoopDrivesTheAttachedManager) {
  Clock clock;
  FrameLoop loop(clock);
  _scenes.AttachTo(loop);
  GameObject* go = Make("L");
  go->AddComponent<Recorder>();
  Take();
  loop.StepFrame(0.016);
  EXPECT_EQ(Take(), (Lines{"L::Start", "L::Update", "L::LateUpdate"}));
  Destroy(go);
  // One step covers the whole frame: the object is passed over by the updates and removed at the
  // end of the frame, so only the two closing hooks show.
  loop.StepFrame(0.016);
  EXPECT_EQ(Take(), (Lines{"L::OnDisable", "L::OnDestroy"}));
  // The loop is a local and goes before the fixture's manager does, so the manager must be off it
  // by then. The extra step below shows that no handler stayed behind.
  _scenes.Detach();
  loop.StepFrame(0.016);
  EXPECT_TRUE(Take().empty());
}

TEST(Resources, LoadsTextAssetsByNameOnlyInsideTheFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(KORVANE_TEST_TMP) / "resources_test";
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "_GDInfo.json") << R"({"_version": 3})";
  std::ofstream(dir / "sub" / "note.txt") << "hi";
  // Lies next to the resource folder and really exists, so a null result for "../outside" means
  // the name was refused and not merely that no file was found.
  std::ofstream(dir.parent_path() / "outside.txt") << "secret";
  Folders::SetResourcesPath(dir.string());

  // Names are given without an ending; the two files written above show that both .json and .txt
  // are found. The asset's own name is the last part of the path, "note" for "sub/note".
  auto info = Resources::LoadText("_GDInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->text(), R"({"_version": 3})");
  EXPECT_EQ(info->name, "_GDInfo");
  auto note = Resources::LoadText("sub/note");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->name, "note");
  for (const char* refused : {"missing", "", "../outside", "/etc/passwd", "sub/../../outside"}) {
    EXPECT_EQ(Resources::LoadText(refused), nullptr) << refused;
  }
  Folders::ResetForTests();
  fs::remove_all(dir);
  // Lies outside the folder removed above, so it needs a removal of its own.
  fs::remove(dir.parent_path() / "outside.txt");
}

TEST(Texture2D, AllocatesBlocksPerMipLevel) {
  Texture2D astc(64, 64, TextureFormat::ASTC_8x8, 4);
  // 64 pixels make 8 blocks of 8 each way, and a block is 16 bytes, or two 64-bit words: 128
  // words. Level 3 is 8 x 8 pixels, one block and so 2 words.
  EXPECT_EQ(astc.GetPixelData<std::uint64_t>(0).size(), 8u * 8u * 2u);
  EXPECT_EQ(astc.GetPixelData<std::uint64_t>(3).size(), 2u) << "8x8 pixels are one block";
  Texture2D etc(10, 6, TextureFormat::ETC2_RGB, 1);
  // Blocks are 4 x 4 pixels and partly filled ones count whole: 10 pixels need 3 blocks, 6 need 2,
  // at 8 bytes each, which makes 48 bytes.
  EXPECT_EQ(etc.GetPixelData<std::uint8_t>(0).size(), 3u * 2u * 8u);
  // Four levels are numbered 0 to 3, so 4 is the first one out of range.
  EXPECT_THROW(astc.GetPixelData<std::uint8_t>(4), std::out_of_range);
}

}  // namespace
}  // namespace Platform
