// The end-of-frame sweep of destroyed widgets and table objects skips trees in which nothing
// was destroyed; these cases make sure it never skips one that holds a destroyed node.
#include <gtest/gtest.h>

#include "platform/transform.h"
#include "platform/ui.h"

namespace {

using plat::Canvas;
using plat::Transform;
using plat::Widget;

TEST(Sweep, EachDestroyAfterASweepIsCollectedByTheNextOne) {
    Canvas canvas;
    Widget* a = canvas.root().CreateChild("a");
    Widget* b = canvas.root().CreateChild("b");
    canvas.root().CreateChild("c");
    a->Destroy();
    canvas.CollectDestroyed();
    ASSERT_EQ(canvas.root().childCount(), 2u);
    canvas.CollectDestroyed();  // nothing new: the tree is left as it is
    EXPECT_EQ(canvas.root().childCount(), 2u);
    b->Destroy();
    canvas.CollectDestroyed();
    ASSERT_EQ(canvas.root().childCount(), 1u);
    EXPECT_EQ(canvas.root().child(0)->name, "c");

    Transform root;
    Transform* x = root.CreateChild("x");
    Transform* deep = x->CreateChild("y")->CreateChild("z");
    root.CollectDestroyed();
    deep->Destroy();
    root.CollectDestroyed();
    EXPECT_EQ(x->child(0)->childCount(), 0u);
    x->Destroy();
    root.CollectDestroyed();
    EXPECT_EQ(root.childCount(), 0u);
}

// A subtree holding a destroyed node moves to another canvas or tree before its first canvas
// is swept: the new one must sweep it.
TEST(Sweep, ADestroyedNodeMovedToAnotherTreeIsCollectedThere) {
    Canvas first, second;
    Widget* w = first.root().CreateChild("w");
    w->CreateChild("gone")->Destroy();
    w->SetParent(&second.root(), false);
    second.CollectDestroyed();
    EXPECT_EQ(w->childCount(), 0u);

    Transform rootA, rootB;
    Transform* t = rootA.CreateChild("t");
    t->CreateChild("gone")->Destroy();
    t->SetParent(&rootB, false);
    rootB.CollectDestroyed();
    EXPECT_EQ(t->childCount(), 0u);
}

}  // namespace
