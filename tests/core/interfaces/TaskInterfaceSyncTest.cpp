// When a reload of a snipe task's list from the interface list would change what the task sends:
// every edit of the interface page counts, the task's own "启用" choices do not.
#include "core/interfaces/TaskInterfaceSync.h"

#include <gtest/gtest.h>

namespace regsniper {
namespace {

// Entries built from the same name differ at most in Enabled, since the address is derived from
// the name; Named("b") and Named("b", false) therefore stand for one interface ticked and
// unticked.
ApiInfo Named(const std::string& name, bool enabled = true) {
    ApiInfo api;
    api.InterFaceName = name;
    api.CommonUrl = "https://" + name + ".example/reg?d=$DOMAIN$";
    api.Enabled = enabled;
    return api;
}

TEST(TaskInterfaceSync, AReloadIsDueAfterEveryEditButNotForTheTasksOwnChoices) {
    ApiInfo newKey = Named("b");
    newKey.ApiKey = "new-key";
    ApiInfo renamed = Named("b");
    // CommonUrl keeps the address built from "b", so this entry differs from Named("b") by name
    // alone.
    renamed.InterFaceName = "b2";
    ApiInfo post = Named("b");
    // The method is held in two separate flags, so both are switched together.
    post.IsPost = true;
    post.IsGet = false;
    ApiInfo withOption = Named("b");
    withOption.Options.WarmConnection = true;
    // The two lists are not interchangeable: an empty Master against a filled Task expects false,
    // the reverse expects true.
    struct Case {
        const char* Name;
        ApiList Master;
        ApiList Task;
        bool Due;
    };
    // Order counts too: b, a against a, b holds equal entries yet expects a reload.
    const Case cases[] = {
        {"the same", {Named("a"), Named("b")}, {Named("a"), Named("b")}, false},
        {"one unticked in the task",
         {Named("a"), Named("b")},
         {Named("a"), Named("b", false)},
         false},
        {"empty interface list: the reload does nothing", {}, {Named("a")}, false},
        {"both empty", {}, {}, false},
        {"added", {Named("a"), Named("b"), Named("c")}, {Named("a"), Named("b")}, true},
        {"added to an empty task", {Named("a")}, {}, true},
        {"deleted", {Named("a")}, {Named("a"), Named("b")}, true},
        {"renamed", {Named("a"), renamed}, {Named("a"), Named("b")}, true},
        {"key edited", {Named("a"), newKey}, {Named("a"), Named("b")}, true},
        {"method changed", {Named("a"), post}, {Named("a"), Named("b")}, true},
        {"request option changed", {Named("a"), withOption}, {Named("a"), Named("b")}, true},
        {"moved", {Named("b"), Named("a")}, {Named("a"), Named("b")}, true},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ lets the remaining rows run after a mismatch, and the name tells which row
        // failed.
        EXPECT_EQ(ReloadWouldChange(c.Master, c.Task), c.Due) << c.Name;
    }
}

} // namespace
} // namespace regsniper
