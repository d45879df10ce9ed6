// The interface page on its own over three interfaces (alpha GET, beta POST, gamma GET), with
// the program's messages recorded and helpers that act as the user does.
#pragma once
#include "app/CMainApp.h"
#include "gui/QuestionAnswerer.h"
#include "gui/interfaces/CInterFaceSet.h"
#include "support/TestWorkDir.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace regsniper::test {

using Messages = std::vector<std::string>;

// Builds a predictable record from a name and puts a live page over the program's shared state for
// each test. The members prepare a work folder, an empty system.xml, a message recorder and the
// program; SetUp then fills the list and creates the page. Tests act through Choose, Click and the
// finders, and read results back from the controls, State() or the file.
inline ApiInfo Interface(const std::string& name, bool post = false) {
    ApiInfo api;
    api.InterFaceName = name;
    api.CommonUrl = "http://127.0.0.1/" + name + "?d=$DOMAIN$";
    api.SuccessValue = "ok-" + name;
    api.FailureValue = "fail";
    api.PostData = post ? "domain=$DOMAIN$" : "";
    api.IsPost = post;
    api.IsGet = !post;
    api.Email = name + "@example.com";
    return api;
}

class InterfacePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        State().InterfaceList = {Interface("alpha"), Interface("beta", true), Interface("gamma")};
        // The list is filled before this line, so the page opens with alpha, beta and gamma
        // already there.
        page_ = std::make_unique<CInterFaceSet>(State(), nullptr);
        page_->show();
    }

    static AppState& State() { return App().State; }
    template <class W> W* Find(const char* name) const {
        auto* widget = page_->findChild<W*>(name);
        // A missing widget is logged as a failure, but null is still returned and callers use it
        // unchecked, so names must match the page's object names.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* Combo() const { return Find<QComboBox>("InterfaceCombo"); }
    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }
    QPlainTextEdit* Text(const char* name) const { return Find<QPlainTextEdit>(name); }
    void Click(const char* name) const {
        QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton);
    }
    // The user picks an item of the combo.
    void Choose(const QString& text) const {
        const int index = Combo()->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        Combo()->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand, even when the index has not changed.
        emit Combo()->activated(index);
    }
    void ChooseAddNew() const { Choose(QString::fromUtf8("增加新接口")); }
    QStringList ComboItems() const {
        QStringList items;
        for (int i = 0; i < Combo()->count(); ++i) {
            items << Combo()->itemText(i);
        }
        return items;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const ApiInfo& api : State().InterfaceList) {
            names.push_back(api.InterFaceName);
        }
        return names;
    }
    std::string SavedFile() const { return dir_.Read("system.xml"); }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // program starts and outlasts it, and page_ goes first.
    TestWorkDir dir_;
    // The program starts on an empty system.xml (no "接口加载失败").
    bool emptyConfig_ = (dir_.Write("system.xml", ""), true);
    ScopedMessageRecorder messages_;
    CMainApp app_;
    bool journal_ = app_.OpenJournal().Ok();
    std::unique_ptr<CInterFaceSet> page_;
};

} // namespace regsniper::test
