// The interface page ("接口设置" tab): add, edit and delete the registrar interfaces of
// InterfaceList, insert the request placeholders into the URL and POST templates, edit the
// request options ("高级设置"), start an interface from a built-in preset, look at the request
// an interface would send, and try an interface once with a domain the user names. Edits follow
// into the snipe tasks' lists at once.
#pragma once
#include "core/interfaces/InterfaceEditor.h"
#include "core/interfaces/InterfacePresets.h"
#include "core/interfaces/Registration.h"
#include "gui/shell/StatePage.h"

#include <array>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QComboBox;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace regsniper {

struct AppState;

class RequestOptionsPanel;

class CInterFaceSet : public StatePage {
    Q_OBJECT
public:
    // Created by the main window as a child of its tab area, hidden until its tab is chosen.
    CInterFaceSet(AppState& state, QWidget* parent);

    // Index in InterfaceList of the interface the edits show.
    int CurrentInterface() const { return currentInterface_; }
    // The edit that the token buttons write into: the URL edit or the POST data edit.
    QPlainTextEdit* InsertTarget() const { return insertTarget_; }

    // The page's commands, as its controls run them.
    void Refill();
    void Select();
    void ChooseGet();
    void ChoosePost();
    void Save();
    void Add();
    void Delete();
    // "测试": one registration attempt with the edits' interface for a domain the user types;
    // the reply, the verdict and its reason are shown.
    void TestInterface();
    void TestInterfaceWith(const QString& domain);
    // "测试请求": the request the edits would send for a domain the user types, sent nowhere.
    void PreviewRequest();
    void PreviewRequestFor(const QString& domain);
    // "从模板新建": the user picks a preset; the page shows it on the add-new item, named by its
    // id, for the user to fill in the account fields and add.
    void NewFromPreset();
    void FillFromPreset(const InterfacePreset& preset);
    // "高级设置" on: the request options take the place of the contact fields.
    void ShowAdvanced(bool on);

    // Whether the edits differ from the interface they show (or, on "增加新接口", from empty).
    bool HasUnsavedEdits() const;
    // Leaving the page: unsaved edits are offered for saving. False when the user chose to stay.
    bool OfferSave();

    static constexpr int kContactFields = 15;

protected:
    void ShowState() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLayout* CreateSelectionRow();
    QLayout* CreateTemplateGroup();
    QLayout* CreateRightColumn();
    QWidget* CreateContactGroup();
    // Asks for the domain of a test or a preview; false when the user cancelled.
    bool AskDomain(const QString& title, QString& domain);
    static QString AddNewText();
    static QString VerdictText(AttemptVerdict verdict, const ApiInfo& api,
                               const RegistrationReply& reply);
    void InsertToken(const QString& token);
    // The selected combo text; false while no item is selected.
    bool SelectedText(QString& text) const;
    bool AddNewSelected() const;
    void ShowRecord(const ApiInfo& record);
    void ClearEdits();
    // Every field from its edit, every byte kept; the method only when a radio is selected.
    void ReadEdits(ApiInfo& record) const;
    void SetMethodControls(bool isPost);
    void ChooseMethod(HttpMethod method);
    // The name of the interface the page shows; empty on "增加新接口" or an empty list.
    std::string CurrentName() const;
    // Refills the page on the first interface named `name` (the first of all when none is).
    void Show(const std::string& name);
    // Saves system.xml and shows the list as saved: the save may have taken in what another
    // editor saved meanwhile, which can move `name` in the list.
    void SaveShowing(const std::string& name);
    // Shows the refusal or the warnings of an edit; true when the edit went through.
    static bool Report(const InterfaceEditResult& result);
    static QString BadTemplateText(const std::string& where);

    AppState& state_;
    int currentInterface_ = 0;
    // What the edits were last filled with, to tell unsaved typing from it.
    ApiInfo shownRecord_;
    QPlainTextEdit* insertTarget_ = nullptr;

    QComboBox* combo_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QPlainTextEdit* urlEdit_ = nullptr;
    QPlainTextEdit* postDataEdit_ = nullptr;
    QRadioButton* getRadio_ = nullptr;
    QRadioButton* postRadio_ = nullptr;
    QButtonGroup* methodGroup_ = nullptr;
    QLineEdit* successEdit_ = nullptr;
    QLineEdit* failureEdit_ = nullptr;
    QLabel* rightCaption_ = nullptr;
    QStackedWidget* rightSections_ = nullptr;
    RequestOptionsPanel* optionsPanel_ = nullptr;
    std::array<QLineEdit*, kContactFields> contactEdits_{};
};

} // namespace regsniper
