// The pages inside the main window: "注册接口设置" of the batch page's pending-list menu opens
// the interface page as the "接口设置" tab does; Esc on the interface page keeps the window.
#include "gui/batch/CRegAllDomain.h"
#include "gui/interfaces/CInterFaceSet.h"
#include "gui/shell/ShellFixture.h"

#include <QLineEdit>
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

TEST_F(ShellTest, EscOnTheInterfacePageKeepsTheWindowOpen) {
    MakeWindow();
    window->Tabs()->setCurrentIndex(CMainDlg::InterfaceTab);
    auto* name = window->InterfacePage()->findChild<QLineEdit*>("NameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->result(), 0);
}

} // namespace
} // namespace regsniper::test
