// The batch page inside the main window: "注册接口设置" of its pending-list menu opens the
// interface page as the "接口设置" tab does.
#include "gui/batch/CRegAllDomain.h"
#include "gui/interfaces/CInterFaceSet.h"
#include "gui/shell/ShellFixture.h"

#include <QMenu>
#include <QTabBar>

namespace regsniper::test {
namespace {

TEST_F(ShellTest, InterfaceSettingsItemOfTheBatchMenuShowsTheInterfaceTab) {
    MakeWindow();
    window->Tabs()->setCurrentIndex(CMainDlg::BatchTab);
    auto* menu = window->BatchPage()->findChild<QMenu*>("BatchQueryMenu");
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8("注册接口设置")) {
            action->trigger();
        }
    }
    EXPECT_EQ(window->Tabs()->currentIndex(), CMainDlg::InterfaceTab);
    EXPECT_EQ(window->VisiblePage(), static_cast<QWidget*>(window->InterfacePage()));
}

} // namespace
} // namespace regsniper::test
