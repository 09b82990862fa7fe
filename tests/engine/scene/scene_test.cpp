/*
 * Builds small node trees under the frame loop's scene root and checks activation, destruction,
 * reparenting, path lookup, templates and cloning. Little components defined here record their
 * callbacks or capture the references handed to them, so the tests can read engine behaviour back
 * as plain data. The fixture starts the core state before a test and resets it afterwards, so a
 * tree lives no longer than its test. Work the engine defers, such as first starts and the removal
 * of destroyed nodes, shows only after a call to Step, which is why the tests advance frames by
 * hand.
 */
#include "engine/log/Log.h"
#include "engine/scene/CoreState.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRefs.h"
#include "engine/time/FrameLoop.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Points at a vector local to the running test; null turns recording off.
std::vector<std::string>* g_log = nullptr;
struct Recorder : ComponentT<Recorder> {
    // A reference to the global pointer, not a copy of it, so clearing g_log also silences
    // recorders that already exist.
    std::vector<std::string>*& Log = g_log;
    std::string Tag;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update(float) override { Note("Update"); }
    // Entries have the form "tag:callback", for example "r:Awake", so the tag must be set before
    // the first callback whose entry matters.
    void Note(const char* what) {
        if (Log) Log->push_back(Tag + ":" + what);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Keeps the raw node pointer it was given at binding time, which lets a test tell whether the
// reference leads into the copy or somewhere else.
struct Panel : ComponentT<Panel> {
    Node* Title = nullptr;
    void BindRefs(const TemplateRefs& refs) override { Title = refs.GetNode("Title"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { engine::CoreState::Start(); }
    void TearDown() override {
        // The vector behind g_log has already been destroyed with the test body. The pointer must
        // be cleared before Reset, because a recorder torn down there would otherwise write its
        // OnDisable and OnDestroy entries into dead memory.
        g_log = nullptr;
        engine::CoreState::Reset();
    }
    Node* Root() { return FrameLoop::Instance().Scene(); }
};
}  // namespace

TEST_F(SceneTest, HandleEmptiesAtOnceAndNodeGoesAtEndOfFrame) {
    Node* a = Root()->CreateChild("A");
    Node* b = a->CreateChild("B");
    Handle<Node> ha(a), hb(b);
    a->Destroy();
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);                     // the subtree reports destroyed too
    EXPECT_EQ(Root()->ChildCount(), 1u);  // still allocated until the frame ends
    EXPECT_EQ(Root()->Find("A"), nullptr);
    // The child count drops from 1 to 0 only here. Between Destroy and this step the node is out
    // of reach for handles and Find but still counted by its parent.
    FrameLoop::Instance().Step(0.016f);
    EXPECT_EQ(Root()->ChildCount(), 0u);
}

TEST_F(SceneTest, LifeCycleOrderAndActivation) {
    std::vector<std::string> log;
    g_log = &log;
    Node* n = Root()->CreateChild("N");
    // Built by hand rather than with AddComponent so that the tag is in place before attaching,
    // since attaching to an active node wakes the component at once.
    auto holder = std::make_unique<Recorder>();
    holder->Tag = "r";
    n->AttachComponent(std::move(holder));
    n->SetActive(false);
    n->SetActive(true);
    FrameLoop::Instance().Step(0.016f);
    FrameLoop::Instance().Step(0.016f);
    n->Destroy();
    FrameLoop::Instance().Step(0.016f);
    // Awake comes once, while OnEnable follows each activation. Start waits for the first step and
    // runs just before that step's Update. The two live steps give two Updates, and the step after
    // Destroy adds none.
    std::vector<std::string> expected{"r:Awake",  "r:OnEnable", "r:OnDisable", "r:OnEnable", "r:Start",
                                      "r:Update", "r:Update",   "r:OnDisable", "r:OnDestroy"};
    EXPECT_EQ(log, expected);
}

TEST_F(SceneTest, InactiveParentKeepsChildAsleepUntilActivated) {
    std::vector<std::string> log;
    g_log = &log;
    // A node outside the scene does not wake its components, so the tag can still be set after
    // AddComponent here.
    auto holder = std::make_unique<Node>("Detached");
    auto* r = holder->AddComponent<Recorder>();
    r->Tag = "c";
    Node* parent = Root()->CreateChild("P");
    parent->SetActive(false);
    // Ownership moves into the tree, so the returned pointer is what the test uses from here on.
    // The parent is inactive, so joining the scene triggers no callbacks yet.
    Node* child = parent->AddChild(std::move(holder));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
}

// The parents differ in position, scale and rotation, so keeping the world values forces new local
// ones. The cell's scale under A is 1 × 2 = 2 relative to the root; under B, with scale 0.5, its
// local scale has to become 2 / 0.5 = 4.
TEST_F(SceneTest, SetParentKeepWorldKeepsWorldPositionScaleAndRotation) {
    Node* a = Root()->CreateChild("A");
    a->SetLocalPosition({100, 50, 0});
    a->SetLocalScale(Vec3{2, 2, 1});
    a->SetLocalRotationZ(30);
    Node* b = Root()->CreateChild("B");
    b->SetLocalPosition({-200, 300, 0});
    b->SetLocalScale(Vec3{0.5f, 0.5f, 1});
    Node* cell = a->CreateChild("Cell");
    cell->SetLocalPosition({10, -20, 0});
    // Sampled before the move, because the world values are derived from the current parent chain.
    Vec3 world = cell->WorldPosition();
    Vec3 scale = cell->LossyScale();
    float rot = cell->WorldRotationZ();
    cell->SetParent(b, true);
    EXPECT_EQ(cell->Parent(), b);
    EXPECT_NEAR(cell->WorldPosition().X, world.X, 1e-4);
    EXPECT_NEAR(cell->WorldPosition().Y, world.Y, 1e-4);
    EXPECT_NEAR(cell->LossyScale().X, scale.X, 1e-4);
    EXPECT_NEAR(cell->WorldRotationZ(), rot, 1e-3);
    // Without keepWorld the local values stay.
    Vec3 local = cell->LocalPosition();
    cell->SetParent(a, false);
    // Compared exactly, unlike the world values above: nothing is recomputed, so there is no
    // rounding to allow for.
    EXPECT_EQ(cell->LocalPosition(), local);
}

// Nodes below the root measure in UI units, and one unit is 1.1547 / 20 = 0.057735 world units.
// The subtraction runs from before to after because a lower local Y also gives a lower world Y.
TEST_F(SceneTest, RootScaleMakesTwentyUiUnitsOnePointOneFiveWorldUnits) {
    Node* group = Root()->CreateChild("G");
    Node* cell = group->CreateChild("Cell");
    Vec3 before = cell->WorldPosition();
    cell->SetLocalY(-20);
    EXPECT_NEAR(before.Y - cell->WorldPosition().Y, 1.1547f, 1e-4);
}

// Paths are relative to the node that is asked, whose own name is not part of them, and a step
// that matches no child gives null.
TEST_F(SceneTest, FindWalksChildNames) {
    Node* a = Root()->CreateChild("A");
    Node* b = a->CreateChild("B");
    Node* c = b->CreateChild("C");
    EXPECT_EQ(Root()->Find("A/B/C"), c);
    EXPECT_EQ(a->Find("B"), b);
    EXPECT_EQ(Root()->Find("A/X"), nullptr);
    EXPECT_EQ(a->Find(""), a);
}

TEST_F(SceneTest, TemplateBuildsAnchorsRefsAndInstantiatesDeepCopies) {
    // The JSON names the component by this string, so the type is registered before the template
    // is used.
    ComponentRegistry::Register<Panel>("TestPanel");
    auto j = nlohmann::json::parse(R"({
      "name": "P", "stretch": true,
      "components": [{"type": "TestPanel", "refs": {"Title": "Top/Title"}}],
      "children": [
        {"name": "Top", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 200],
         "children": [{"name": "Title", "pos": [0, -100], "size": [400, 80]}]},
        {"name": "Hidden", "active": false}
      ]})");
    auto tpl = Templates::Build(j, "test");
    Node* p = Node::Instantiate(*tpl, Root());
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->Size().X, 1080);
    EXPECT_FLOAT_EQ(p->Size().Y, 1920);
    Node* top = p->Find("Top");
    // Anchors from 0 to 1 span the parent's width and the size adds 0 to it, so 1080 × 1 + 0 =
    // 1080.
    EXPECT_FLOAT_EQ(top->Size().X, 1080);
    // The top edge lies half the parent's height above its centre: 1920 / 2 = 960.
    EXPECT_FLOAT_EQ(top->LocalPosition().Y, 960);  // pivot at the top edge
    EXPECT_FALSE(p->Find("Hidden")->ActiveSelf());
    auto* panel = p->GetComponent<Panel>();
    EXPECT_EQ(panel->Title, p->Find("Top/Title"));  // bound into the copy, not the template
    Node* p2 = Node::Instantiate(*tpl, Root());
    // A second copy must have its own Title; equal pointers would mean that instances share nodes.
    EXPECT_NE(p2->GetComponent<Panel>()->Title, panel->Title);
}

namespace {
// Covers the outcomes of an optional lookup: found, not mapped, mapped to a missing path, and
// mapped to a node lacking the wanted component.
struct Optional : ComponentT<Optional> {
    Handle<Node> Icon, Missing, Astray;
    Handle<Optional> Self, NotThere;
    void BindRefs(const TemplateRefs& refs) override {
        Icon = refs.Find<Node>("Icon");
        Missing = refs.Find<Node>("Missing");  // the template maps nothing here
        Astray = refs.Find<Node>("Astray");    // mapped to a path that leads nowhere
        Self = refs.Find<Optional>("Self");
        NotThere = refs.Find<Optional>("NotThere");  // mapped to a node without the component
    }
};
}  // namespace

// An optional reference left out of a template binds empty without a word; one that the template
// maps wrongly binds empty too, but says so.
TEST_F(SceneTest, OptionalReferencesBindWhatTheTemplateMaps) {
    ComponentRegistry::Register<Optional>("TestOptional");
    auto tpl = Templates::Build(nlohmann::json::parse(R"({
      "name": "Row",
      "components": [{"type": "TestOptional",
                      "refs": {"Icon": "Icon", "Astray": "No/Such", "Self": "", "NotThere": "Icon"}}],
      "children": [{"name": "Icon"}]})"),
                                "test");
    // Starts capturing after Build, so the count below covers only what instantiating the template
    // reports.
    engine::LogCapture log;
    Node* row = Node::Instantiate(*tpl, Root());
    auto* o = row->GetComponent<Optional>();
    EXPECT_EQ(o->Icon.Get(), row->Find("Icon"));
    EXPECT_EQ(o->Self.Get(), o);
    EXPECT_FALSE(o->Missing);
    EXPECT_FALSE(o->Astray);
    EXPECT_FALSE(o->NotThere);
    ASSERT_EQ(log.Errors().size(), 2u);
    // The errors come in the order in which BindRefs asks, Astray before NotThere.
    EXPECT_NE(log.Errors()[0].find("Astray"), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[1].find("NotThere"), std::string::npos) << log.Errors()[1];
}

TEST(TemplateErrors, BadShapesFailWithTheSourceNamed) {
    // The texts are valid JSON, so parsing succeeds and the failure has to come from Build: a
    // string for a position, a number for the children, and an array for the whole node.
    for (const char* text : {R"({"pos": "x"})", R"({"children": 3})", R"([1, 2])"}) {
        try {
            Templates::Build(nlohmann::json::parse(text), "panels/Broken");
            // Reached only when Build accepts the bad shape. An exception that is not a
            // std::runtime_error passes the handler below and fails the test as well.
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("panels/Broken"), std::string::npos) << e.what();
        }
    }
}

namespace {
struct Pointing : ComponentT<Pointing> {
    Handle<Node> Inside, Outside;
    // Until this runs, the copy's handles still refer to the source's nodes. Looking the old node
    // up in the map gives its counterpart in the new subtree.
    void OnCloned(const CloneMap& map) override {
        Inside = Handle<Node>(map.MapNode(Inside.Raw()));
        // Outside stays: the map has no copy of it.
    }
};
}  // namespace

// Holds one reference into the cloned subtree and one out of it. The first must follow the copy,
// while the second must keep naming the same shared node.
TEST_F(SceneTest, CopiesRepointReferencesIntoTheirOwnSubtree) {
    Node* src = Root()->CreateChild("Row");
    Node* icon = src->CreateChild("Icon");
    Node* elsewhere = Root()->CreateChild("Elsewhere");
    auto* p = src->AddComponent<Pointing>();
    p->Inside = Handle<Node>(icon);
    p->Outside = Handle<Node>(elsewhere);
    Node* copy = Node::Instantiate(*src, Root());
    auto* q = copy->GetComponent<Pointing>();
    EXPECT_EQ(q->Inside.Get(), copy->Find("Icon"));
    EXPECT_EQ(q->Outside.Get(), elsewhere);
}
