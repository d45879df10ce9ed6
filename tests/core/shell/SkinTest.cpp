/*
 * Applies the skin repeatedly and follows the index, the counter, the saved file and the paths
 * handed to the attach callback. The first application belongs to start-up and saves nothing,
 * while each later one writes system.xml. The callback only records paths, so no real skin is
 * loaded.
 */
#include "core/shell/Skin.h"
#include "app/CMainApp.h"
#include "support/TestWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace regsniper;
using namespace regsniper::test;

TEST(Skin, FirstApplicationCountsLaterOnesSaveWithTheChangedIndex) {
    TestWorkDir dir;
    dir.Write("system.xml", "");
    ScopedMessageRecorder messages;
    CMainApp app;
    AppState& state = app.State;
    std::vector<std::string> attached;
    const auto attach = [&](const std::string& path) { attached.push_back(path); };

    // With the file gone, its presence after a call proves that this call saved it.
    std::filesystem::remove(dir.File("system.xml"));
    ApplySkin(state, attach);
    EXPECT_EQ(state.SkinIndex, 292);
    EXPECT_EQ(state.SkinApplyCount, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("system.xml"))) << "start-up does not save";

    // Three rounds show that the index stays at 293 and does not grow with each call.
    for (int round = 0; round < 3; ++round) {
        std::filesystem::remove(dir.File("system.xml"));
        ApplySkin(state, attach);
        EXPECT_EQ(state.SkinIndex, 293);
        EXPECT_EQ(state.SkinApplyCount, 1) << "never counted above 1";
        EXPECT_TRUE(std::filesystem::exists(dir.File("system.xml"))) << "saved on every change";
    }
    // One start-up call and three rounds make four, and indexes 292 and 293 both lead to the same
    // file.
    EXPECT_EQ(attached, std::vector<std::string>(4, "skin/积木.she"));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(Skin, TheSkinListHoldsTheTwentyOneNames) {
    AppState state;
    const auto& files = state.SkinFiles;
    EXPECT_EQ(files[0], "skinh.she");
    EXPECT_EQ(files[17], "MSN.she");
    EXPECT_EQ(files[20], "积木.she");
    for (size_t i = 21; i < files.size(); ++i) {
        EXPECT_TRUE(files[i].empty()) << i;
    }
}
