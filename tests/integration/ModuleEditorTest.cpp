// The module's editor object driven by the host library on a headless desktop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "aax/interface/AAX_UIDs.h"
#include "host/HostEditor.h"
#include "host/HostEditorContext.h"
#include "host/HostViewContainer.h"
#include "platform/window/HeadlessWindowSystem.h"
#include "platform/window/WindowMessage.h"
#include "tests/integration/ModuleFixture.h"

namespace {

// The editor's size in pixels. ViewSize must report it, and Picture samples exactly this area.
constexpr int kEditorWidth = 760;
constexpr int kEditorHeight = 450;
constexpr int kFrameMs = 40;  // a little over one editor tick

const std::string kDeckTypeId = "7";
const std::string kBypassId = "10";
constexpr int kDeckFieldX = 662;  // inside the "Deck type" field
constexpr int kDeckFieldY = 207;
constexpr int kBypassX = 648;  // inside the bypass switch
constexpr int kBypassY = 43;

class ModuleEditor : public ModuleFixture {
 protected:
  // The base SetUp runs first, then each test gets a fresh instance from NewInstance(true).
  void SetUp() override {
    ModuleFixture::SetUp();
    instance = NewInstance(true);
  }

  void TearDown() override {
    // Editors before their instance, the instance before the module.
    instance.reset();
  }

  static HostRef<HostViewContainer> NewContainer() {
    return HostViewContainer::MakeHeadless(kEditorWidth, kEditorHeight, 100, 50);
  }

  // Advances the headless clock by kFrameMs, which lets a pending redraw run before the tests read
  // pixels.
  static void Tick(HostViewContainer& container) { container.Headless()->AdvanceTime(kFrameMs); }

  // Sends a left-button down carrying kKeyStateLeft plus the held bits, then an up carrying only
  // the held bits, both at the same point in editor-window coordinates.
  static void Click(HostViewContainer& container, int x, int y, unsigned held = 0) {
    HeadlessWindowSystem& desktop = *container.Headless();
    desktop.InjectMouse(container.EditorWindow(), kMsgLButtonDown, x, y, kKeyStateLeft | held);
    desktop.InjectMouse(container.EditorWindow(), kMsgLButtonUp, x, y, held);
  }

  // Everything the editor's window shows.
  static std::vector<std::uint32_t> Picture(HostViewContainer& container) {
    // Row-major order puts pixel (x, y) at index y * kEditorWidth + x, so two pictures compare
    // equal only if every pixel matches.
    std::vector<std::uint32_t> pixels;
    pixels.reserve(kEditorWidth * kEditorHeight);
    for (int y = 0; y < kEditorHeight; ++y) {
      for (int x = 0; x < kEditorWidth; ++x) pixels.push_back(container.Headless()->PixelAt(container.EditorWindow(), x, y));
    }
    return pixels;
  }

  // A failed Valid or InitializeResult check is recorded, and the test goes on with the editor
  // anyway.
  std::unique_ptr<HostEditor> NewEditor() const {
    auto editor = instance->CreateEditor();
    EXPECT_TRUE(editor->Valid());
    EXPECT_EQ(editor->InitializeResult(), kAAX_Success);
    return editor;
  }

  std::unique_ptr<PluginInstance> instance;
};

// No container has been shown yet, so the size comes from the editor alone. AAX_Point stores vert
// first, which makes 450 the height.
TEST_F(ModuleEditor, ViewSizeIsTheEditorsBeforeAnyContainer) {
  auto editor = NewEditor();
  const std::optional<AAX_Point> size = editor->ViewSize();
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->vert, 450.0f);
  EXPECT_EQ(size->horz, 760.0f);
}

// The count starts at 1 with only the fixture's instance, rises by one for each live editor
// object, and returns to 1 once both are released.
TEST_F(ModuleEditor, EditorObjectsAreCountedWithTheInstances) {
  EXPECT_EQ(module.CanUnloadNow(host.Get()), 1);
  auto editor = NewEditor();
  EXPECT_EQ(module.CanUnloadNow(host.Get()), 2);
  auto second = NewEditor();
  EXPECT_EQ(module.CanUnloadNow(host.Get()), 3);
  second.reset();
  editor.reset();
  EXPECT_EQ(module.CanUnloadNow(host.Get()), 1);
}

// Values set by automation and by a click while the window is open must survive Withdraw and Show,
// which destroy and recreate the window.
TEST_F(ModuleEditor, ContainerGivenWithdrawnAndGivenAgainKeepsValuesAndRepaintsEverything) {
  auto editor = NewEditor();
  auto container = NewContainer();
  ASSERT_EQ(editor->Show(container), kAAX_Success);
  const WindowId first = container->EditorWindow();
  ASSERT_NE(first, 0u);
  Tick(*container);
  ASSERT_EQ(instance->Automate("1", 0.8), kAAX_Success);  // input level, while the window is open
  Click(*container, kBypassX, kBypassY);
  ASSERT_EQ(instance->NormalizedValue(kBypassId), 1.0);
  Tick(*container);
  const std::vector<std::uint32_t> before = Picture(*container);

  ASSERT_EQ(editor->Withdraw(), kAAX_Success);
  EXPECT_EQ(container->EditorWindow(), 0u);
  EXPECT_FALSE(container->Headless()->IsWindow(first));

  ASSERT_EQ(editor->Show(container), kAAX_Success);
  const WindowId second = container->EditorWindow();
  ASSERT_NE(second, 0u);
  EXPECT_EQ(instance->NormalizedValue("1"), 0.8);
  EXPECT_EQ(instance->NormalizedValue(kBypassId), 1.0);
  Tick(*container);
  const std::vector<WindowRect>& painted = container->Headless()->PaintedRects(second);
  ASSERT_FALSE(painted.empty());
  // The first paint of the new window must cover the whole editor rectangle, not only the changed
  // controls.
  EXPECT_EQ(painted.front(), (WindowRect{0, 0, kEditorWidth, kEditorHeight}));
  // The reopened window shows the values the editor had, the knob and the switch included.
  EXPECT_TRUE(Picture(*container) == before);
}

// With TakeMouseDowns(true) the container claims the click: it is offered to the container with
// the modifiers, and no menu opens.
TEST_F(ModuleEditor, HostTakesTheMouseDownOnDeckType) {
  auto editor = NewEditor();
  auto container = NewContainer();
  ASSERT_EQ(editor->Show(container), kAAX_Success);
  Tick(*container);
  container->TakeMouseDowns(true);
  container->SetModifiers(0x100);
  Click(*container, kDeckFieldX, kDeckFieldY, kKeyStateShift);

  const std::vector<HostViewContainer::MouseDown> offered = container->MouseDowns();
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].id, kDeckTypeId);
  EXPECT_EQ(offered[0].modifiers, 0x100u | 1u);  // the host's own bits and shift
  EXPECT_TRUE(container->Headless()->ShownMenus().empty());
  // No gesture starts on the host parameter and its value stays. (The mouse-up
  // still ends a gesture at the host: the graphics core keeps the capture.)
  EXPECT_EQ(instance->Automation().Count(HostAutomation::Kind::Touch), 0);
  EXPECT_EQ(instance->Automation().Count(HostAutomation::Kind::Request), 0);
  EXPECT_EQ(instance->NormalizedValue(kDeckTypeId), 0.0);
}

// Without TakeMouseDowns the offer is still recorded, but the click goes on to the field. The
// field opens its menu, and the responder picks an entry there.
TEST_F(ModuleEditor, MouseDownTheHostLeavesReachesTheControlAsAGesture) {
  auto editor = NewEditor();
  auto container = NewContainer();
  ASSERT_EQ(editor->Show(container), kAAX_Success);
  Tick(*container);
  // Returns the id of the entry with that text, or -1 when no entry matches.
  container->Headless()->SetMenuResponder([](const NativeMenu& menu) {
    for (const NativeMenu::Entry& entry : menu.entries) {
      if (entry.text == "Swiss 15 IPS") return entry.id;
    }
    return -1;
  });
  Click(*container, kDeckFieldX, kDeckFieldY);

  ASSERT_EQ(container->MouseDowns().size(), 1u);
  EXPECT_EQ(container->MouseDowns()[0].id, kDeckTypeId);
  EXPECT_EQ(container->MouseDowns()[0].modifiers, 0u);
  ASSERT_EQ(container->Headless()->ShownMenus().size(), 1u);
  // The picked entry sets deck type to 4/7 normalised. The change is wrapped in a gesture: the
  // first Touch names deck type, and each Touch has a matching Release.
  EXPECT_DOUBLE_EQ(instance->NormalizedValue(kDeckTypeId), 4.0 / 7.0);
  const auto touches = instance->Automation().EventsOf(HostAutomation::Kind::Touch);
  ASSERT_FALSE(touches.empty());
  EXPECT_EQ(touches.front().id, kDeckTypeId);
  EXPECT_EQ(instance->Automation().Count(HostAutomation::Kind::Release),
            instance->Automation().Count(HostAutomation::Kind::Touch));
}

// Graphics are shared between editor objects. What the second one shows after the first is
// destroyed must match the first's picture pixel for pixel.
TEST_F(ModuleEditor, TwoEditorObjectsShowTheSameGraphics) {
  auto container = NewContainer();
  std::vector<std::uint32_t> shownByFirst;
  {
    auto first = NewEditor();
    ASSERT_EQ(first->Show(container), kAAX_Success);
    Tick(*container);
    Click(*container, kBypassX, kBypassY);
    Tick(*container);
    shownByFirst = Picture(*container);
  }
  // Destroying the first editor object while its window is shown also closes that window.
  EXPECT_EQ(container->EditorWindow(), 0u);

  auto second = NewEditor();
  ASSERT_EQ(second->ViewSize()->horz, 760.0f);
  ASSERT_EQ(second->Show(container), kAAX_Success);
  Tick(*container);
  EXPECT_TRUE(Picture(*container) == shownByFirst);  // the bypass the first one switched on
}

// Showing the second editor moves the single window from left to right. Withdrawing and releasing
// the first must leave the right window open and working.
TEST_F(ModuleEditor, SecondEditorTakesTheWindowOverAndTheFirstLeavesItOpen) {
  auto first = NewEditor();
  auto second = NewEditor();
  auto left = NewContainer();
  auto right = NewContainer();
  ASSERT_EQ(first->Show(left), kAAX_Success);
  ASSERT_NE(left->EditorWindow(), 0u);
  // One graphics object: opening it in the second view moves it there.
  ASSERT_EQ(second->Show(right), kAAX_Success);
  EXPECT_EQ(left->EditorWindow(), 0u);
  ASSERT_NE(right->EditorWindow(), 0u);

  first->Withdraw();
  first.reset();
  EXPECT_NE(right->EditorWindow(), 0u);
  Tick(*right);
  Click(*right, kBypassX, kBypassY);
  // The click reaching bypass shows that the surviving window still drives the instance.
  EXPECT_EQ(instance->NormalizedValue(kBypassId), 1.0);
}

TEST_F(ModuleEditor, UninitialiseClosesTheWindowAndLeavesNoGraphics) {
  auto editor = NewEditor();
  auto container = NewContainer();
  ASSERT_EQ(editor->Show(container), kAAX_Success);
  ASSERT_NE(container->EditorWindow(), 0u);
  ASSERT_EQ(editor->Gui().Uninitialize(), kAAX_Success);
  EXPECT_EQ(container->EditorWindow(), 0u);
  EXPECT_FALSE(editor->ViewSize().has_value());
}

TEST_F(ModuleEditor, EditorObjectReleasedWithItsWindowOpenClosesIt) {
  // Builds the GUI object through the effect's creation proc and QueryInterface, as a host does,
  // so it can be released with no Withdraw or Uninitialize first.
  IACFUnknown* created = Effect().Proc(kAAX_ProcPtrEffectGui)();
  ASSERT_NE(created, nullptr);
  void* found = nullptr;
  ASSERT_EQ(created->QueryInterface(IID_IAAXEffectGUIV1, &found), 0);
  // Under COM-style reference counting, QueryInterface added its own reference, so dropping the
  // creation reference leaves found alive.
  created->Release();
  auto* gui = static_cast<AAX_IACFEffectGUI*>(found);
  {
    auto context = MakeHostRef<HostEditorContext>(HostRef<HostController>::Share(&instance->Controller()),
                                                  HostRef<HostTransport>::Share(&instance->Transport()),
                                                  &instance->Parameters());
    ASSERT_EQ(gui->Initialize(context.Get()), kAAX_Success);
  }
  auto container = NewContainer();
  ASSERT_EQ(gui->SetViewContainer(static_cast<AAX_IACFViewContainer*>(container.Get())), kAAX_Success);
  ASSERT_NE(container->EditorWindow(), 0u);
  gui->Release();  // neither withdrawn nor uninitialised, as a careless host would
  EXPECT_EQ(container->EditorWindow(), 0u);

  // The graphics object no longer points at the released editor object.
  auto editor = NewEditor();
  auto next = NewContainer();
  ASSERT_EQ(editor->Show(next), kAAX_Success);
  Tick(*next);
  // Clicks in the new editor must reach only the new container. The old container's empty list
  // shows the graphics no longer report to the released object.
  next->TakeMouseDowns(true);
  Click(*next, kDeckFieldX, kDeckFieldY);
  EXPECT_EQ(next->MouseDowns().size(), 1u);
  EXPECT_TRUE(container->MouseDowns().empty());
}

// After Uninitialize, a null context is refused with kAAX_ErrorNotInitialized. ViewSize is then
// empty, and Show succeeds yet opens no window.
TEST_F(ModuleEditor, WithoutAControllerNothingIsFound) {
  auto editor = NewEditor();
  ASSERT_EQ(editor->Gui().Uninitialize(), kAAX_Success);
  EXPECT_EQ(editor->Gui().Initialize(nullptr), kAAX_ErrorNotInitialized);
  EXPECT_FALSE(editor->ViewSize().has_value());
  auto container = NewContainer();
  EXPECT_EQ(editor->Show(container), kAAX_Success);
  EXPECT_EQ(container->EditorWindow(), 0u);
}

// Show succeeds on a container with no native view without opening anything. A later Show with a
// real container opens the window.
TEST_F(ModuleEditor, ContainerWithoutNativeViewOpensNothingUntilARealOneComes) {
  auto editor = NewEditor();
  auto empty = MakeHostRef<HostViewContainer>();
  EXPECT_EQ(empty->GetNativeView(), nullptr);
  EXPECT_EQ(editor->Show(empty), kAAX_Success);
  auto container = NewContainer();
  ASSERT_EQ(editor->Show(container), kAAX_Success);
  EXPECT_NE(container->EditorWindow(), 0u);
}

TEST(HostViewContainer, SizeRequestsResizeItsWindowAndBadOnesAreRefused) {
  auto container = HostViewContainer::MakeHeadless(300, 200);
  ASSERT_NE(container->Window(), 0u);
  // AAX_Point is vertical first, so {150, 400} asks for 400 wide by 150 high. The NaN and negative
  // requests are refused and leave the width at 400, yet all three are recorded.
  EXPECT_EQ(container->SetViewSize(AAX_Point{150.0f, 400.0f}), kAAX_Success);
  const WindowRect rect = container->System()->GetScreenRect(container->Window());
  EXPECT_EQ(rect.Width(), 400);
  EXPECT_EQ(rect.Height(), 150);
  EXPECT_NE(container->SetViewSize(AAX_Point{NAN, 400.0f}), kAAX_Success);
  EXPECT_NE(container->SetViewSize(AAX_Point{-5.0f, 400.0f}), kAAX_Success);
  EXPECT_EQ(container->System()->GetScreenRect(container->Window()).Width(), 400);
  EXPECT_EQ(container->SizeRequests().size(), 3u);
}

}  // namespace
