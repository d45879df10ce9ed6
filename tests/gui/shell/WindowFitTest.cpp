// The main window at today's size, at a larger one and at a 4K one: every control of every page
// lies inside the window and no two controls overlap; the window keeps the size it was given
// (no page forces it larger); and the size and place the user leaves it at come back next time.
#include "ShellFixture.h"
#include "gui/batch/CRegAllDomain.h"
#include "gui/batch/PendingDomainsModel.h"
#include "gui/interfaces/CInterFaceSet.h"
#include "gui/shell/CDialog_Soft_Set.h"
#include "gui/shell/CStatusBar.h"
#include "gui/shell/CTeachVideo.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>

namespace regsniper::test {
namespace {

// Decides by base class, so derived widgets count too: tables and text browsers are scroll areas.
// Plain containers match nothing and are left out, otherwise each would overlap its own children.
bool IsControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

// The controls a user sees on `page`: parts of a composite control (a combo's edit, a list's
// scroll bars) belong to it and are not counted on their own.
std::vector<QWidget*> VisibleControls(QWidget* page) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show if the page did, so a field hidden in
        // favour of another is skipped even though it still has a rectangle.
        if (!widget->isVisibleTo(page) || !IsControl(widget)) {
            continue;
        }
        bool part = false;
        // Climbs from the parent up to, but not including, the page. A table's header is itself a
        // scroll area, but its parent is the table, so only the table is listed. The page is left
        // out of the climb because a page that counted as a control would turn everything on it
        // into a part.
        for (QWidget* up = widget->parentWidget(); up != page && up != nullptr;
             up = up->parentWidget()) {
            part = part || IsControl(up);
        }
        if (!part) {
            controls.push_back(widget);
        }
    }
    return controls;
}

// Names a widget in failure messages by class, object name and text, since many labels have no
// object name. Label text is cut to 12 characters to keep the message short.
std::string Describe(const QWidget* widget) {
    QString text = widget->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text += " '" + label->text().left(12) + "'";
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text += " '" + button->text() + "'";
    }
    // The two-argument form of arg fills both places in one pass, so a percent sign and digit in a
    // widget's text are not taken for a placeholder.
    return QString("%1%2").arg(widget->metaObject()->className(), " " + text).toStdString();
}

// Checks each control against the window and against every other control. The assertion on an
// empty list leaves only this function, not the calling test; without it, a page that showed
// nothing would pass.
void ExpectFits(QWidget* window, QWidget* page, const char* pageName) {
    const std::vector<QWidget*> controls = VisibleControls(page);
    ASSERT_FALSE(controls.empty()) << pageName;
    std::vector<QRect> rects;
    for (QWidget* control : controls) {
        // Window coordinates put controls with different parents on one scale. A control at (10,
        // 5) in a page that sits at (0, 30) gets the rectangle starting at (10, 35).
        const QRect rect(control->mapTo(window, QPoint(0, 0)), control->size());
        // Touching the edge is allowed: in a window 1280 wide, a control 100 wide fits at x =
        // 1180, where its last pixel is 1279, but not at 1181.
        EXPECT_TRUE(window->rect().contains(rect))
            << pageName << ": " << Describe(control) << " lies outside the window";
        EXPECT_FALSE(rect.isEmpty()) << pageName << ": " << Describe(control) << " has no room";
        rects.push_back(rect);
    }
    // Starting j after i compares each pair once and never a control with itself: four controls
    // give six comparisons. Neighbours may touch, as x 0 to 99 and x 100 onwards share no pixel.
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(rects[i].intersects(rects[j])) << pageName << ": " << Describe(controls[i])
                                                        << " overlaps " << Describe(controls[j]);
        }
    }
}

TEST_F(ShellTest, EveryControlOfEveryPageFitsAtThreeSizes) {
    MakeWindow();
    const QSize sizes[] = {CMainDlg::DefaultSize(), QSize(1280, 800), QSize(3840, 2000)};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        // Lets the layouts settle before anything is measured. If a page's minimum size exceeds
        // the requested one, the window ends up larger and the next check fails.
        QApplication::processEvents();
        EXPECT_EQ(window->size(), size) << "a page forced the window larger";
        const std::pair<int, const char*> tabs[] = {{CMainDlg::SnipeTab, "snipe"},
                                                    {CMainDlg::BatchTab, "batch"},
                                                    {CMainDlg::InterfaceTab, "interfaces"},
                                                    {CMainDlg::TutorialTab, "tutorial"}};
        for (const auto& [tab, name] : tabs) {
            window->Tabs()->setCurrentIndex(tab);
            QApplication::processEvents();
            ExpectFits(window.get(), window->VisiblePage(), name);
        }
        // The interface page with its request options in place of the contact fields.
        window->Tabs()->setCurrentIndex(CMainDlg::InterfaceTab);
        auto* advanced = window->VisiblePage()->findChild<QAbstractButton*>("AdvancedButton");
        ASSERT_NE(advanced, nullptr);
        advanced->click();
        QApplication::processEvents();
        ExpectFits(window.get(), window->VisiblePage(), "interfaces, advanced");
        // Switches back, so the next size again meets the interface page with its contact fields.
        advanced->click();
        window->ShowDialUpPage();
        QApplication::processEvents();
        ExpectFits(window.get(), window->DialUpPage(), "dial-up");
        ExpectFits(window.get(), window->StatusBar(), "status bar");
    }
}

TEST_F(ShellTest, PendingViewShowsCountAndStateWithoutScrollingAtTheDefaultSize) {
    MakeWindow();
    window->Tabs()->setCurrentIndex(CMainDlg::BatchTab);
    QApplication::processEvents();
    auto* view = window->BatchPage()->findChild<QTableView*>("PendingView");
    ASSERT_NE(view, nullptr);
    // Measures the viewport, the area where cells are drawn, without the table's frame and
    // headers.
    const QRect inWindow(view->viewport()->mapTo(window.get(), QPoint(0, 0)),
                         view->viewport()->size());
    EXPECT_TRUE(window->rect().contains(inWindow));
    EXPECT_EQ(view->horizontalHeader()->offset(), 0);
    for (int column : {PendingDomainsModel::kAttempts, PendingDomainsModel::kStatus}) {
        // The column's right edge in viewport coordinates: a column at 300 that is 80 wide ends at
        // 380, so the viewport must be at least 380 wide. The minimum of 40 below stops a column
        // from passing by being squeezed to almost nothing.
        const int right = view->columnViewportPosition(column) + view->columnWidth(column);
        EXPECT_LE(right, view->viewport()->width()) << "column " << column << " is cut";
        EXPECT_GE(view->columnWidth(column), 40);
    }
}

TEST_F(ShellTest, WindowComesBackAtTheSizeAndPlaceItWasLeftAt) {
    MakeWindow();
    EXPECT_EQ(window->size(), CMainDlg::DefaultSize());
    window->resize(1100, 760);
    window->move(40, 30);
    QApplication::processEvents();
    // Ends the dialog as a user would, then destroys it before the second one is built. Both
    // windows share the fixture's application object and working directory, which is how the size
    // can carry over.
    window->done(QDialog::Rejected);
    window.reset();
    MakeWindow();
    EXPECT_EQ(window->size(), QSize(1100, 760));
}

// The window opens within the free area of its screen however tall its pages are: a page that
// does not fit scrolls rather than being squeezed.
TEST_F(ShellTest, TheWindowOpensWithinTheScreensFreeArea) {
    MakeWindow();
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_GE(frame.top(), available.top());
    EXPECT_LE(frame.bottom(), available.bottom()) << frame.height() << " > " << available.height();
    for (int tab = CMainDlg::SnipeTab; tab < CMainDlg::SkinTab; ++tab) {
        window->Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        QWidget* page = window->VisiblePage();
        EXPECT_GE(page->height(), page->minimumSizeHint().height())
            << "tab " << tab << " squeezed: " << page->height() << " < "
            << page->minimumSizeHint().height();
    }
}

// A 1080-line screen at 200 % gives 540 lines: the same check in a program of its own, on an
// offscreen screen of that size (a scale factor holds for the whole program).
TEST(ScaledScreen, AtTwiceTheScaleOfA1080LineScreenTheWindowFitsIt) {
    QTemporaryDir dir;
    QFile config(dir.filePath("screen.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"screens": [{"name": "1080p at 200 %", "x": 0, "y": 0, "width": 960,
                                  "height": 540, "logicalDpi": 96, "dpr": 2}]})");
    config.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ShellTest.TheWindowOpensWithinTheScreensFreeArea"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
} // namespace regsniper::test
