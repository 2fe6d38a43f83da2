/*
 * Puts small modules and elements under a root object, runs the dependency provider over them and
 * checks what was injected, what was initialised and in which order. The test modules write to one
 * shared list through initLog, and the assertions read that list. The provider's constructor does
 * the whole boot, so dependencies and commands go into the gameContext before it is built, and an
 * unregistered field type comes out of it as an exception. SceneBoot then checks the full game
 * scene, where sceneStart reports such a failure as text and as an error in the log.
 */
#include <vector>

#include "GameFixture.h"
#include "game/core/gameDependencyProvider.h"

namespace {
// A namespace pointer, because addComponent creates the modules without arguments and a list
// cannot be handed to them. SetUp aims it at the current fixture's list, so an Init outside a Boot
// test must not rely on it.
std::vector<std::string>* initLog = nullptr;

struct firstModule : eng::Component, iBaseGameModule {
  eventManager* em = nullptr;
  void injectFields(Injector& in) override { in(em); }
  void Init() override { initLog->push_back("first"); }
};
struct secondModule : eng::Component, iBaseGameModule {
  firstModule* first = nullptr;
  void injectFields(Injector& in) override { in(first); }
  void Init() override {
    // Injection of every element is done before the first Init.
    initLog->push_back(first && first->em ? "second sees first" : "second alone");
  }
};
// An element whose marked field lives in its base class.
struct baseElement : eng::Component, iBaseGameElement {
  eventManager* em = nullptr;
  void injectFields(Injector& in) override { in(em); }
};
struct derivedElement : baseElement {
  firstModule* first = nullptr;
  void injectFields(Injector& in) override {
    // This override replaces the base version, so without the call em would stay null in derived
    // elements.
    baseElement::injectFields(in);
    in(first);
  }
};
// No test passes it to AddDependency; only its name matters, as it shows up in the error text.
struct notRegistered {};
struct needsMissing : eng::Component, iBaseGameElement {
  notRegistered* what = nullptr;
  void injectFields(Injector& in) override { in(what); }
};
}  // namespace

class Boot : public EngineTest {
 protected:
  void SetUp() override { initLog = &log_; }
  std::vector<std::string> log_;
  eng::GameObject& root = engine->createObject("boot");
};

TEST_F(Boot, InjectsBelowTheBootstrapObjectThenInitsInOrder) {
  auto& first = engine->createObject("first", &root).addComponent<firstModule>();
  auto& second = engine->createObject("second", &root).addComponent<secondModule>();
  eng::GameObject& hidden = engine->createObject("hidden", &root);
  // Injection must reach inactive objects too, since they may be switched on long after the boot.
  hidden.setActive(false);
  auto& inactive = hidden.addComponent<derivedElement>();
  auto& outside = engine->createObject("outside").addComponent<derivedElement>();

  gameContext ctx;
  ctx.AddDependency(gameDependency::of<firstModule>(&first, true, true));
  ctx.AddDependency(gameDependency::of<secondModule>(&second, true, true));
  gameDependencyProvider provider(ctx, root);

  EXPECT_EQ(log_, (std::vector<std::string>{"first", "second sees first"}));
  EXPECT_EQ(inactive.em, ctx.myEventManager.get());  // base-class field, inactive object
  EXPECT_EQ(inactive.first, &first);
  EXPECT_EQ(outside.em, nullptr);  // not below the bootstrap object
  // Repeated lookups must give the same instance, not a new one per call.
  EXPECT_EQ(provider.Get<firstModule>(), provider.Get<firstModule>());
  EXPECT_EQ(provider.Get<gameContext>(), &ctx);
  // The hub was initialised first of all.
  EXPECT_EQ(ctx.myEventManager->eventDictionary.size(), 26u);
}

TEST_F(Boot, AnUnregisteredFieldTypeStopsTheBootNamingTheType) {
  engine->createObject("needy", &root).addComponent<needsMissing>();
  auto& first = engine->createObject("first", &root).addComponent<firstModule>();
  gameContext ctx;
  ctx.AddDependency(gameDependency::of<firstModule>(&first, true, true));
  try {
    gameDependencyProvider provider(ctx, root);
    FAIL() << "boot went on";
  } catch (const std::invalid_argument& e) {
    // The text holds the full type name, so moving notRegistered out of the unnamed namespace
    // changes it.
    EXPECT_STREQ(e.what(), "Type is not a dependency: (anonymous namespace)::notRegistered");
  }
  // The module itself was in order, so the empty list shows that injection is finished for the
  // whole tree before the first Init.
  EXPECT_TRUE(log_.empty());  // no Init ran
}

TEST_F(Boot, RegistrationMistakesFailEarly) {
  auto& first = engine->createObject("first", &root).addComponent<firstModule>();
  gameContext ctx;
  ctx.AddDependency(gameDependency::of<firstModule>(&first, true, true));
  // Registering one type twice is accepted here and rejected when the provider is built.
  ctx.AddDependency(gameDependency::of<firstModule>(&first, true, false));
  EXPECT_THROW(gameDependencyProvider(ctx, root), std::logic_error);

  auto& plain = engine->createObject("plain", &root).addComponent<baseElement>();
  // baseElement is an iBaseGameElement but no iBaseGameModule, and the entry itself already
  // refuses it, before a context is involved.
  EXPECT_THROW(gameDependency::of<baseElement>(&plain, true, true), std::bad_cast);
}

TEST_F(Boot, CommandsRunWithTheInitsAndBindingsSubscribeAfterThem) {
  struct Command {
    std::vector<std::string>* log;
    void run() { log->push_back("command"); }
    void heard(const std::any&) { log->push_back("heard"); }
  } cmd{&log_};
  auto& first = engine->createObject("first", &root).addComponent<firstModule>();
  gameContext ctx;
  ctx.AddDependency(gameDependency::of<firstModule>(&first, true, true));
  // One command carries two links to the same object: run is called during the boot, heard when
  // the bound event is raised. Both point at cmd, which therefore has to outlive the context's use
  // of them.
  gameCommand c{MethodLink::bind(&cmd, &Command::run), GameEvent::bind(&cmd, &Command::heard)};
  ctx.AddCommand(c);
  ctx.BindCommandWithEvent(c, EventTypes::GO_RACE);
  gameDependencyProvider provider(ctx, root);
  // No "heard" in the list: the boot raised nothing that reached the binding.
  EXPECT_EQ(log_, (std::vector<std::string>{"first", "command"}));
  ctx.myEventManager->InvokeEvent(EventTypes::GO_RACE);
  EXPECT_EQ(log_.back(), "heard");
}

class SceneBoot : public GameSceneTest {};

TEST_F(SceneBoot, TheGameSceneBootsAndLogsABadElement) {
  boot();
  EXPECT_EQ(pm->em, em);
  EXPECT_EQ(pm->gs, gs.get());
  EXPECT_EQ(pm->um, um);
  EXPECT_EQ(um->pm, pm);
  EXPECT_EQ(pm->money(), 40);  // first start read from the save debug values

  // A scene with an element needing something nobody registered.
  eng::GameObject& root = engine->createObject("broken");
  sceneStart* s = nullptr;
  {
    eng::Engine::BuildScope scope(*engine);
    engine->createObject("needy", &root).addComponent<needsMissing>();
    // The pointer is kept because bootError is read after the scope has closed, by which time the
    // boot has run and failed.
    s = &root.addComponent<sceneStart>();
  }
  EXPECT_NE(s->bootError().find("Type is not a dependency: "), std::string::npos);
  EXPECT_TRUE(log.contains("Type is not a dependency: (anonymous namespace)::notRegistered", eng::Log::Level::Error));
}
