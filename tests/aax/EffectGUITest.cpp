// The editor object and editor resizing on the adapter, with a plug-in whose
// editor is not a window-system editor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "aax/AAX_CEffectGUI_IPLUG.h"
#include "aax/AAX_VViewContainer.h"
#include "aax/LiveObjectCount.h"
#include "host/HostEditorContext.h"
#include "host/HostViewContainer.h"
#include "tests/aax/TestPlug.h"

namespace {

// SetUp asserts the effect description succeeded, then builds and initialises one stereo instance;
// a fatal failure there skips the test body.
class EffectGUI : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(described.result, kAAX_Success);
    instance = std::make_unique<PluginInstance>(described.Effect(), described.Stereo());
    ASSERT_EQ(instance->Initialize(), kAAX_Success);
  }

  // Built anew from the current instance on each call, so it needs instance set; it shares the
  // instance's controller and transport and points at its parameters.
  HostRef<HostEditorContext> EditorContext() const {
    return MakeHostRef<HostEditorContext>(HostRef<HostController>::Share(&instance->Controller()),
                                          HostRef<HostTransport>::Share(&instance->Transport()),
                                          &instance->Parameters());
  }

  DescribedTestEffect described;
  std::unique_ptr<PluginInstance> instance;
};

// Only a resize made while a container is set reaches the host. The calls before setting it and
// after clearing it add nothing, so exactly one request, 800 by 500, is recorded.
TEST_F(EffectGUI, ResizeRequestGoesToTheOpenContainerHeightFirst) {
  TestPlug& plug = PlugOf(*instance);
  std::vector<RecordingEditor::Update> updates;
  plug.AttachEditor(std::make_unique<RecordingEditor>(&updates));
  auto container = MakeHostRef<HostViewContainer>();
  AAX_VViewContainer wrapper(container.Get());
  ASSERT_TRUE(wrapper.IsValid());

  plug.ResizeEditor(800, 500);  // no window open: nothing to ask the host
  EXPECT_TRUE(container->SizeRequests().empty());

  plug.SetEditorContainer(&wrapper);
  plug.ResizeEditor(800, 500);
  plug.SetEditorContainer(nullptr);
  plug.ResizeEditor(900, 600);
  const std::vector<AAX_Point> requests = container->SizeRequests();
  ASSERT_EQ(requests.size(), 1u);
  // The height, 500, travels in vert and the width, 800, in horz.
  EXPECT_EQ(requests[0].vert, 500.0f);
  EXPECT_EQ(requests[0].horz, 800.0f);
}

// For an editor that is no window-system editor, the size query succeeds without touching the -1
// sentinels, and the container gets no editor window.
TEST_F(EffectGUI, EditorThatIsNoGraphicsObjectReportsNoSizeAndOpensNothing) {
  std::vector<RecordingEditor::Update> updates;
  PlugOf(*instance).AttachEditor(std::make_unique<RecordingEditor>(&updates));
  auto* gui = static_cast<AAX_IACFEffectGUI*>(AAX_CreateEffectGUI());
  auto context = EditorContext();
  ASSERT_EQ(gui->Initialize(context.Get()), kAAX_Success);
  AAX_Point size{-1.0f, -1.0f};
  EXPECT_EQ(gui->GetViewSize(&size), kAAX_Success);
  EXPECT_EQ(size.vert, -1.0f);
  EXPECT_EQ(size.horz, -1.0f);
  auto container = HostViewContainer::MakeHeadless(100, 100);
  EXPECT_EQ(gui->SetViewContainer(static_cast<AAX_IACFViewContainer*>(container.Get())), kAAX_Success);
  EXPECT_EQ(container->EditorWindow(), 0u);
  EXPECT_EQ(gui->SetViewContainer(nullptr), kAAX_Success);
  gui->Release();
}

// The editor object adds one to the live count. Once initialised it holds the plug-in, so the
// count stays up after the instance is dropped, falls at Uninitialize, and falls again at the last
// Release.
TEST_F(EffectGUI, InitialisedEditorObjectKeepsTheInstanceAliveAndIsCounted) {
  const int before = liveObjectCount.load();  // the instance
  auto* gui = static_cast<AAX_IACFEffectGUI*>(AAX_CreateEffectGUI());
  EXPECT_EQ(liveObjectCount.load(), before + 1);
  {
    // Scoped so the context is gone before the instance is reset, leaving the editor object as the
    // plug-in's only holder.
    auto context = EditorContext();
    ASSERT_EQ(gui->Initialize(context.Get()), kAAX_Success);
  }
  instance.reset();
  EXPECT_EQ(liveObjectCount.load(), before + 1) << "the plug-in went while the editor object held it";
  EXPECT_EQ(gui->Uninitialize(), kAAX_Success);
  EXPECT_EQ(liveObjectCount.load(), before);
  gui->Release();
  EXPECT_EQ(liveObjectCount.load(), before - 1);
}

// A query for a foreign interface fails and nulls the output. A query for its own interface yields
// the object itself plus a reference, which the first Release balances. Before Initialize, the
// label call and a null-context Initialize both fail.
TEST_F(EffectGUI, AnswersOnlyItsOwnInterfaceAndDefaults) {
  auto* gui = static_cast<AAX_IACFEffectGUI*>(AAX_CreateEffectGUI());
  // Set to non-null beforehand so the failing query is seen clearing it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_NE(gui->QueryInterface(IID_IAAXViewContainerV1, &out), kAAX_Success);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(gui->QueryInterface(IID_IAAXEffectGUIV1, &out), kAAX_Success);
  EXPECT_EQ(out, gui);
  gui->Release();
  char label[8] = {};
  EXPECT_EQ(gui->GetCustomLabel(0, label, sizeof label), kAAX_ErrorNullObject);
  EXPECT_EQ(gui->Initialize(nullptr), kAAX_ErrorNotInitialized);
  gui->Release();
}

}  // namespace
