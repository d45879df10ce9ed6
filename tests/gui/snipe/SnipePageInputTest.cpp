// The input row and the interface choice: which task the input box and "提交" act on, and what
// "启用", the interface lists and "接口重载" show and change.
#include "SnipePageFixture.h"

#include <QRadioButton>

namespace regsniper::test {
namespace {

TEST_F(SnipePageTest, SubmitStoresTheTrimmedInputInTheChosenTask) {
    SetDomain(1, "first.com");
    CRegOneDomain& page = Page();
    EXPECT_EQ(page.Input()->text().toStdString(), "first.com");

    Click(page.TaskRadio(2));
    EXPECT_EQ(State().CurrentTask.load(), 2);
    EXPECT_EQ(page.Input()->text().toStdString(), "");
    page.Input()->setText(" second.net ");
    Click(page.Submit());
    EXPECT_EQ(Record(2).Domain, "second.net");
    EXPECT_EQ(Text(Group(2).DomainValue()), "second.net");
    EXPECT_TRUE(page.TaskRadio(2)->isChecked());
    EXPECT_FALSE(page.TaskRadio(1)->isChecked());

    Click(page.TaskRadio(1));
    EXPECT_EQ(page.Input()->text().toStdString(), "first.com");
    EXPECT_EQ(Record(2).Domain, "second.net");
    EXPECT_EQ(Record(1).Domain, "first.com");

    page.Input()->setText("first.com&years=10"); // would add a parameter to every request
    Click(page.Submit());
    EXPECT_EQ(Record(1).Domain, "first.com") << "refused";
}

TEST_F(SnipePageTest, SubmittingANewDomainClearsTheFactsOfTheOldOne) {
    SetDomain(1, "old.com");
    {
        std::lock_guard lock(State().TasksLock);
        State().Task1Domain.Status = "可注册";
        State().Task1Domain.RegStatus = "Registrar Inc.";
        State().Task1Domain.DropDate = "2030-01-01";
    }
    CRegOneDomain& page = Page();
    EXPECT_EQ(Text(Group(1).DropEstimateValue()), "预计删除: 2030-01-01 (估计)");
    page.Input()->setText("other.com");
    Click(page.Submit());
    EXPECT_EQ(Record(1).Status, "");
    EXPECT_EQ(Text(Group(1).StatusValue()), "");
    EXPECT_EQ(Text(Group(1).RegistrarValue()), "");
    EXPECT_EQ(Text(Group(1).DropEstimateValue()), "");
}

TEST_F(SnipePageTest, ClearingEnableMarksTheInterfaceAndGoesBackToTheFirst) {
    SetInterfaces(1, {Interface("A"), Interface("B"), Interface("C")});
    SetInterfaces(2, {Interface("A"), Interface("B", false)});
    Page();
    EXPECT_EQ(Items(Group(1).Interfaces()),
              (std::vector<std::string>{"A(启用)", "B(启用)", "C(启用)"}));
    EXPECT_EQ(Items(Group(2).Interfaces()), (std::vector<std::string>{"A(启用)", "B(未启用)"}));
    EXPECT_EQ(Text(Group(1).EnabledCountValue()), "3");
    EXPECT_EQ(Text(Group(2).EnabledCountValue()), "1");

    Group(1).Interfaces()->setCurrentIndex(1);
    EXPECT_TRUE(Group(1).Enable()->isChecked());
    Click(Group(1).Enable());

    EXPECT_FALSE(Interfaces(1)[1].Enabled);
    EXPECT_EQ(Items(Group(1).Interfaces()),
              (std::vector<std::string>{"A(启用)", "B(未启用)", "C(启用)"}));
    EXPECT_EQ(Text(Group(1).EnabledCountValue()), "2");
    EXPECT_EQ(Group(1).Interfaces()->currentIndex(), 0);
    EXPECT_TRUE(Group(1).Enable()->isChecked());
    EXPECT_EQ(Interfaces(2).size(), 2u);
    EXPECT_TRUE(Interfaces(2)[0].Enabled);

    // Choosing the disabled one shows its flag; ticking it enables it again.
    Group(1).Interfaces()->setCurrentIndex(1);
    EXPECT_FALSE(Group(1).Enable()->isChecked());
    Click(Group(1).Enable());
    EXPECT_TRUE(Interfaces(1)[1].Enabled);
    EXPECT_EQ(Text(Group(1).EnabledCountValue()), "3");
}

TEST_F(SnipePageTest, ReloadCopiesTheMasterListOrChangesNothingWhenItIsEmpty) {
    SetInterfaces(1, {Interface("Old1"), Interface("Old2", false)});
    SetInterfaces(2, {Interface("Keep")});
    Page();

    Click(Group(1).Reload());
    EXPECT_EQ(Interfaces(1).size(), 2u);
    EXPECT_EQ(Items(Group(1).Interfaces()),
              (std::vector<std::string>{"Old1(启用)", "Old2(未启用)"}));
    EXPECT_EQ(Text(Group(1).EnabledCountValue()), "1");

    {
        std::lock_guard lock(State().InterfacesLock);
        State().InterfaceList = {Interface("New1", false), Interface("New2"), Interface("New3")};
    }
    Click(Group(1).Reload());
    EXPECT_EQ(Items(Group(1).Interfaces()),
              (std::vector<std::string>{"New1(未启用)", "New2(启用)", "New3(启用)"}));
    EXPECT_EQ(Text(Group(1).EnabledCountValue()), "2");
    EXPECT_FALSE(Group(1).Enable()->isChecked());
    EXPECT_EQ(Interfaces(1).size(), 3u);
    // Only the task whose button was pressed.
    EXPECT_EQ(Items(Group(2).Interfaces()), (std::vector<std::string>{"Keep(启用)"}));
}

TEST_F(SnipePageTest, ATaskWithoutInterfacesShowsAnEmptyListAndNoChoice) {
    SetInterfaces(2, {Interface("Only")});
    Page();
    EXPECT_EQ(Group(1).Interfaces()->count(), 0);
    EXPECT_FALSE(Group(1).Enable()->isChecked());
    EXPECT_FALSE(Group(1).Enable()->isEnabled());
    EXPECT_EQ(Text(Group(1).EnabledCountValue()), "0");
    EXPECT_TRUE(Group(2).Enable()->isEnabled());

    // After a reload that fills it, the choice comes back.
    {
        std::lock_guard lock(State().InterfacesLock);
        State().InterfaceList = {Interface("Fresh")};
    }
    Click(Group(1).Reload());
    EXPECT_TRUE(Group(1).Enable()->isEnabled());
    EXPECT_TRUE(Group(1).Enable()->isChecked());
    EXPECT_EQ(Text(Group(1).EnabledCountValue()), "1");
}

// An edit on the interface page waits for the reload; the task's reload button says so until
// it is pressed, and the task's own "启用" choices never count as an edit.
TEST_F(SnipePageTest, TheReloadButtonTellsWhenTheInterfacePageChangedTheList) {
    const auto due = [this](int task) { return !Group(task).Reload()->toolTip().isEmpty(); };
    {
        std::lock_guard lock(State().InterfacesLock);
        State().InterfaceList = {Interface("A"), Interface("B")};
    }
    SetInterfaces(1, {Interface("A"), Interface("B", false)});
    SetInterfaces(2, {Interface("A")});
    Page();
    EXPECT_FALSE(due(1));
    EXPECT_TRUE(due(2));

    {
        std::lock_guard lock(State().InterfacesLock);
        State().InterfaceList[0].ApiKey = "new";
    }
    Page().hide();
    Page().show();
    EXPECT_TRUE(due(1));
    Click(Group(1).Reload());
    EXPECT_FALSE(due(1));
    EXPECT_TRUE(due(2)) << "only the task reloaded";
}

} // namespace
} // namespace regsniper::test
