/*
 * Tests a bridge that runs no Java but answers from a script and writes down each call as a line
 * of text. A test first sets static fields, return classes and failures, then makes calls and
 * compares the recorded lines. Objects are numbered handles given out in order from #1, and the
 * lines refer to them by those numbers, so the order of creation matters to the expected text.
 * Faults throw BridgeError and are recorded as well, with the reason after two exclamation marks.
 */
#include "platform/services/ScriptedAndroidBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace services {
namespace {

using Lines = std::vector<std::string>;

TEST(ScriptedAndroidBridgeTest, RecordsEveryCallInOrderWithItsResult) {
    ScriptedAndroidBridge bridge;
    Lines heard;
    bridge.SetListener([&](const std::string& line) { heard.push_back(line); });
    bridge.SetStaticField("android.os.Build$VERSION", "SDK_INT", 23);
    // Takes number #1 but is part of the setup, so it does not appear among the recorded lines.
    BridgeObject activity = bridge.JavaObject("jp.example.Activity");
    bridge.SetStaticField("jp.example.Activity", "currentActivity", activity);
    // An instance method is scripted by its bare name, a static one by class and method, as in the
    // next line.
    bridge.ReturnsObject("getApplicationContext", "android.content.Context");
    bridge.ReturnsObject("android.net.Uri.fromFile", "android.net.Uri");

    EXPECT_EQ(bridge.GetStatic("jp.example.Activity", "currentActivity").AsObject(), activity);
    BridgeObject intent = bridge.Create("android.content.Intent", {});
    // No result was scripted for setAction, so the call returns null and its line has no arrow.
    EXPECT_TRUE(bridge.Call(intent, "setAction", {"SEND"}).IsNull());
    BridgeObject context = bridge.Call(activity, "getApplicationContext", {}).AsObject();
    EXPECT_EQ(bridge.ClassOf(context), "android.content.Context");
    EXPECT_EQ(bridge.GetStatic("android.os.Build$VERSION", "SDK_INT").AsInt(), 23);
    BridgeObject file = bridge.Create("java.io.File", {"/a b.png"});
    BridgeObject uri = bridge.CallStatic("android.net.Uri", "fromFile", {file}).AsObject();
    // One argument of each kind, to fix how they are written: text in quotes, numbers and booleans
    // plain, an object by its number and an empty handle as null.
    bridge.Call(intent, "putExtra", {"n", 1.5, true, uri, BridgeObject{}});
    EXPECT_EQ(bridge.LiveObjects(), 4u) << "intent, context, file, uri; not the activity";
    // Released in reverse order of creation, which gives the lines Release #5 down to #2.
    for (BridgeObject o : {uri, file, context, intent}) bridge.Release(o);
    bridge.Release(BridgeObject{});  // null: nothing to let go, nothing recorded
    EXPECT_EQ(bridge.LiveObjects(), 0u);

    const Lines expected = {
        "GetStatic jp.example.Activity.currentActivity -> #1",
        "Create android.content.Intent() -> #2",
        "Call #2.setAction(\"SEND\")",
        "Call #1.getApplicationContext() -> #3",
        "GetStatic android.os.Build$VERSION.SDK_INT -> 23",
        "Create java.io.File(\"/a b.png\") -> #4",
        "CallStatic android.net.Uri.fromFile(#4) -> #5",
        "Call #2.putExtra(\"n\", 1.5, true, #5, null)",
        "Release #5",
        "Release #4",
        "Release #3",
        "Release #2",
    };
    EXPECT_EQ(bridge.Lines(), expected);
    // The listener gets the same lines in the same order as the bridge keeps.
    EXPECT_EQ(heard, expected);
    ASSERT_EQ(bridge.Calls().size(), expected.size());
    // Index 2 is the setAction call, the third of the expected lines. For an instance call the
    // target is the object's number, while for a static call, as at index 6, it is the class name.
    EXPECT_EQ(bridge.Calls()[2].kind, BridgeCallKind::Call);
    EXPECT_EQ(bridge.Calls()[2].target, "#2");
    EXPECT_EQ(bridge.Calls()[2].member, "setAction");
    EXPECT_EQ(bridge.Calls()[2].args, BridgeArgs{"SEND"});
    EXPECT_EQ(bridge.Calls()[6].kind, BridgeCallKind::CallStatic);
    EXPECT_EQ(bridge.Calls()[6].target, "android.net.Uri");
}

TEST(ScriptedAndroidBridgeTest, FaultsAreBridgeErrorsAndRecorded) {
    ScriptedAndroidBridge bridge;
    BridgeObject activity = bridge.JavaObject("jp.example.Activity");
    BridgeObject intent = bridge.Create("android.content.Intent", {});
    // Must be created before FailOn names its class below, as creating a File fails from then on.
    // The handles are now activity #1, intent #2 and gone #3.
    BridgeObject gone = bridge.Create("java.io.File", {"x"});
    bridge.Release(gone);
    // A failure can be set for a method name, for a class and static method, or for a whole class,
    // which makes Create fail.
    bridge.FailOn("startActivity");
    bridge.FailOn("android.content.Intent.createChooser");
    bridge.FailOn("java.io.File");
    // The same method is given both a failure and a result; the expected line shows that the
    // failure wins.
    bridge.ReturnsObject("android.content.Intent.createChooser");

    struct Case {
        const char* what;
        std::function<void()> call;
        const char* line;
    };
    const Case cases[] = {
        {"unset static field", [&] { bridge.GetStatic("android.os.Build$VERSION", "SDK_INT"); },
         "GetStatic android.os.Build$VERSION.SDK_INT !! no static field "
         "android.os.Build$VERSION.SDK_INT"},
        {"failing method", [&] { bridge.Call(activity, "startActivity", {intent}); },
         "Call #1.startActivity(#2) !! scripted failure in jp.example.Activity.startActivity"},
        {"failing static",
         [&] { bridge.CallStatic("android.content.Intent", "createChooser", {}); },
         "CallStatic android.content.Intent.createChooser() !! scripted failure in "
         "android.content.Intent.createChooser"},
        {"failing class", [&] { bridge.Create("java.io.File", {"y"}); },
         "Create java.io.File(\"y\") !! scripted failure in new java.io.File"},
        {"released object", [&] { bridge.Call(gone, "getPath", {}); },
         "Call #3.getPath() !! object #3 was released"},
        {"released argument",
         [&] {
             // The target is live here, so the fault comes from the arguments: they are checked
             // for released objects too.
             bridge.Call(intent, "putExtra", {"k", gone});
         },
         "Call #2.putExtra(\"k\", #3) !! object #3 was released"},
        {"unknown object", [&] { bridge.Call(BridgeObject{99}, "toString", {}); },
         "Call #99.toString() !! unknown object #99"},
        {"null object", [&] { bridge.Call(BridgeObject{}, "toString", {}); },
         "Call #0.toString() !! null object"},
        {"released twice", [&] { bridge.Release(gone); }, "Release #3 !! object #3 was released"},
        {"the class's own object", [&] { bridge.Release(activity); },
         "Release #1 !! object #1 belongs to its class and is not released"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.call(), BridgeError);
        // The call is recorded although it threw, and its line must be the newest one.
        EXPECT_EQ(bridge.Lines().back(), c.line);
    }
    // Only the intent is left: the activity is not counted, gone was released, and the failing
    // Create made no object.
    EXPECT_EQ(bridge.LiveObjects(), 1u) << "a failed call hands out nothing";
}

}  // namespace
}  // namespace services
