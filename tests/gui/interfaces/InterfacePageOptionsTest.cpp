// The interface page's request options ("高级设置"), presets ("从模板新建") and request preview
// ("测试请求"): options typed on the page reach system.xml and come back; a malformed template
// or option is refused with where it is and the typed text stays; a preset fills every field
// and option; the preview shows the expanded request with the key masked and sends nothing.
#include "InterfacePageFixture.h"
#include "core/interfaces/ConfigText.h"
#include "core/interfaces/InterfacePresets.h"
#include "core/text/Strings.h"
#include "support/EveryRequestOption.h"
#include "support/FakeRegistrar.h"

#include <QCheckBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QSpinBox>

namespace regsniper::test {
namespace {

// Adds the advanced panel to the page tests: options are set in its controls, saved, and parsed
// back from system.xml to be compared as whole records. The same typed values also feed the
// preview, which opens a window instead of storing or sending anything. Presets take the opposite
// way, from a ready record into the controls and then through Add. Windows that block the caller
// are answered by a polling timer, so the helper that runs it must wrap the action that opens
// them.
class InterfaceOptionsTest : public InterfacePageTest {
protected:
    void SetUp() override {
        // The base call has to come first, since it creates the page whose button is clicked next.
        InterfacePageTest::SetUp();
        Click("AdvancedButton");
    }
    void Pick(const char* combo, const char* text) const {
        auto* box = Find<QComboBox>(combo);
        const int index = box->findText(QString::fromUtf8(text));
        // The failure leaves only this helper and the test carries on, so the message names the
        // combo and the missing label.
        ASSERT_GE(index, 0) << combo << " has no " << text;
        box->setCurrentIndex(index);
    }
    ApiList SavedInterfaces() const {
        return ReadConfigText(ReplaceAll(SavedFile(), "\r\n", "\n")).Interfaces;
    }
    // Runs `act` while a timer answers the modal windows it opens with `answer`.
    template <class Act, class Answer> static void WithModal(Act act, Answer answer) {
        // The action blocks inside the modal window's event loop, where this timer still fires. It
        // is local, so polling ends when the action returns.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // This runs every 5 ms while a window is open, so an answer must close the window or
            // it will be called for it again.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                answer(modal);
            }
        });
        poll.start(5);
        act();
    }
};

TEST_F(InterfaceOptionsTest, AdvancedSwitchesTheRightColumnToTheOptions) {
    EXPECT_TRUE(Find<QWidget>("RequestOptionsPanel")->isVisible());
    // The options and the contact fields share one column, so opening one hides the other; a
    // second click on the same button swaps them back.
    EXPECT_FALSE(Edit("Field_ApiKey")->isVisible());
    EXPECT_EQ(Find<QLabel>("ContactCaption")->text(), QString::fromUtf8("高级设置"));
    Click("AdvancedButton");
    EXPECT_TRUE(Edit("Field_ApiKey")->isVisible());
    EXPECT_EQ(Find<QLabel>("ContactCaption")->text(), QString::fromUtf8("注册信息"));
}

TEST_F(InterfaceOptionsTest, OptionsEditedOnThePageReachSystemXmlAndComeBack) {
    // One record with the options set serves as both the input and the expected result, so the
    // typed values cannot drift from the comparison.
    const RequestOptions every = EveryRequestOption();
    const auto typed = [](const std::string& text) { return QString::fromStdString(text); };
    Choose("alpha");
    // A blank line between header lines is dropped.
    Text("HeadersEdit")
        ->setPlainText(
            typed(every.Headers[0] + "\n\n" + every.Headers[1] + "\n" + every.Headers[2]));
    Pick("BodyTypeCombo", "自定义");
    Edit("OwnContentTypeEdit")->setText(typed(every.OwnContentType));
    Pick("EncodingCombo", "GBK");
    Find<QCheckBox>("UrlEncodeCheck")->setChecked(every.EncodeFieldValues);
    Edit("SuccessEdit")->setText("/status=SUCCESS");
    // The kinds are picked by label, not taken from the sample record, so each label has to stand
    // for the kind the sample holds.
    Pick("SuccessKindCombo", "JSON指针");
    Edit("FailureEdit")->setText("400-499");
    Pick("FailureKindCombo", "HTTP状态码");
    Pick("PendingKindCombo", "正则表达式");
    Edit("PendingValueEdit")->setText(typed(every.Pending.Text));
    Find<QCheckBox>("KeepErrorReplyCheck")->setChecked(every.KeepErrorReply);
    Find<QSpinBox>("MaxPerSecondSpin")->setValue(every.MaxPerSecond);
    Find<QSpinBox>("MaxPerMinuteSpin")->setValue(every.MaxPerMinute);
    Find<QSpinBox>("AuthFailLimitSpin")->setValue(every.AuthFailLimit);
    Find<QCheckBox>("WarmConnectionCheck")->setChecked(every.WarmConnection);
    Edit("PriceEdit")->setText(typed(every.Price));
    Edit("RegistrarNameEdit")->setText(typed(every.RegistrarName));
    EXPECT_TRUE(page_->HasUnsavedEdits());
    Click("SaveButton");
    EXPECT_TRUE(messages_.Texts().empty());

    const ApiList saved = SavedInterfaces();
    ASSERT_EQ(saved.size(), 3u);
    // The whole option set is compared at once, so an option that the page, the writer or the
    // reader drops fails here.
    EXPECT_EQ(saved[0].Options, every);
    EXPECT_EQ(saved[0].SuccessValue, "/status=SUCCESS");
    EXPECT_EQ(saved[1], State().InterfaceList[1]) << "the other blocks keep no options";

    // Shown again, the page reads back what it saved: nothing counts as an unsaved edit.
    Choose("beta");
    // Beta has no headers, so an empty edit shows that alpha's options were cleared when the page
    // moved on.
    EXPECT_EQ(Text("HeadersEdit")->toPlainText(), "");
    EXPECT_EQ(Find<QSpinBox>("MaxPerSecondSpin")->text(), QString::fromUtf8("不限"));
    Choose("alpha");
    // Loading a record must give back exactly what its edits would save; any difference would make
    // the page ask about saving when nothing was typed.
    EXPECT_FALSE(page_->HasUnsavedEdits());
    EXPECT_EQ(Edit("PendingValueEdit")->text(), typed(every.Pending.Text));
    EXPECT_NE(SavedFile().find("<WarmConnection>True</WarmConnection>\r\n"), std::string::npos);
}

TEST_F(InterfaceOptionsTest, AnInterfaceWithoutOptionsSavesAsItAlwaysDid) {
    const ApiList before = State().InterfaceList;
    // One GET and one POST interface are saved without edits, so both methods pass through the
    // page.
    for (const char* name : {"alpha", "beta"}) {
        Choose(name);
        Click("SaveButton");
    }
    EXPECT_EQ(State().InterfaceList, before);
    // The expected text is written from the copy taken before the saves, so any extra element for
    // unset options would show up. The skin index goes in because the file holds it too.
    EXPECT_EQ(SavedFile(), WriteConfigText(before, State().SkinIndex.load()));
}

TEST_F(InterfaceOptionsTest, MalformedTemplateOrOptionIsRefusedAndWhatWasTypedStays) {
    struct Case {
        const char* name;
        const char* url;
        const char* header;
        const char* bodyType;
        const char* message;
    };
    const Case cases[] = {
        {"unknown function", "http://127.0.0.1/r?s=${md4:x}", "", "表单",
         "接口设置有误：[网址] 未知的函数：${md4:x}"},
        {"header without a name", "http://127.0.0.1/r", "NoColonHere", "表单",
         "接口设置有误：[高级设置] 请求头应为一行“名称: 值”：NoColonHere"},
        {"own type left empty", "http://127.0.0.1/r", "", "自定义",
         "接口设置有误：[高级设置] 请填写一行自定义的 Content-Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMessageRecorder messages;
        const ApiList before = State().InterfaceList;
        // Choosing gamma again reloads its record, which also leaves the own content type empty,
        // as the third row needs.
        Choose("gamma");
        Text("UrlEdit")->setPlainText(QString::fromUtf8(c.url));
        Text("HeadersEdit")->setPlainText(c.header);
        Pick("BodyTypeCombo", c.bodyType);
        Click("SaveButton");
        page_->PreviewRequestFor("try.com"); // the preview names the same fault, shows nothing
        // The same text appears twice, once from Save and once from the preview, so both apply the
        // same checks.
        EXPECT_EQ(messages.Texts(), (Messages{c.message, c.message}));
        EXPECT_EQ(State().InterfaceList, before);
        EXPECT_EQ(Text("UrlEdit")->toPlainText(), QString::fromUtf8(c.url));
        EXPECT_EQ(Text("HeadersEdit")->toPlainText(), c.header);
        EXPECT_TRUE(page_->HasUnsavedEdits());
    }
    EXPECT_EQ(SavedFile(), "");
}

TEST_F(InterfaceOptionsTest, PresetFillsEveryFieldAndOptionAndAddsWithTheUsersKey) {
    // Without this check an empty preset list would skip the loop and the test would pass without
    // testing anything.
    ASSERT_FALSE(InterfacePresets().empty());
    for (const InterfacePreset& preset : InterfacePresets()) {
        SCOPED_TRACE(preset.Id);
        // Going back to alpha makes every preset start from a shown record, so filling has to
        // switch the combo to the add-new item itself. Added records stay in the list, so preset
        // ids must differ from each other and from the existing names.
        Choose("alpha");
        page_->FillFromPreset(preset);
        EXPECT_EQ(Combo()->currentText(), QString::fromUtf8("增加新接口"));
        EXPECT_EQ(Edit("NameEdit")->text().toStdString(), preset.Id);
        EXPECT_EQ(Text("UrlEdit")->toPlainText().toStdString(), preset.Record.CommonUrl);
        EXPECT_EQ(Edit("Field_ApiKey")->text(), "");
        EXPECT_TRUE(page_->HasUnsavedEdits()) << "leaving the page must offer to add it";
        Edit("Field_ApiKey")->setText("KEY-1");
        Click("AddButton");
        // Only the name and the key differ from the preset, so any field or option lost on the way
        // through the controls makes the records unequal.
        ApiInfo expected = preset.Record;
        expected.InterFaceName = preset.Id;
        expected.ApiKey = "KEY-1";
        EXPECT_EQ(State().InterfaceList.back(), expected);
        EXPECT_EQ(SavedInterfaces().back(), expected);
    }
}

TEST_F(InterfaceOptionsTest, PresetButtonAsksWhichPresetAndSaysWhatToFillIn) {
    const InterfacePreset& preset = InterfacePresets().back();
    std::string note;
    WithModal([&] { Click("PresetButton"); },
              [&](QWidget* modal) {
                  // Two windows follow each other: first the question of which preset, answered by
                  // its title, then a message with the note. The casts tell them apart.
                  if (auto* ask = qobject_cast<QInputDialog*>(modal)) {
                      ask->setTextValue(QString::fromStdString(preset.Title));
                      ask->accept();
                  } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                      note = box->text().toStdString();
                      box->accept();
                  }
              });
    EXPECT_EQ(Edit("NameEdit")->text().toStdString(), preset.Id);
    EXPECT_NE(note.find(preset.Note), std::string::npos) << note;
    EXPECT_NE(note.find(preset.Source), std::string::npos) << note;
}

TEST_F(InterfaceOptionsTest, PreviewShowsTheExpandedRequestWithTheKeyMaskedAndSendsNothing) {
    FakeRegistrar registrar(FakeRegistrar::Tls::None);
    Choose("beta");
    // The token inside md5 is expanded first, so with try.com the digest is taken over "try.com"
    // and not over "$DOMAIN$".
    const std::string url = registrar.Url("/reg?key=$APIKEY$&d=$DOMAIN$&sig=${md5:$DOMAIN$}");
    Text("UrlEdit")->setPlainText(QString::fromStdString(url));
    Text("PostDataEdit")->setPlainText("{\"domain\":\"$DOMAIN$\",\"user\":\"$APINAME$\"}");
    Edit("Field_ApiKey")->setText("SECRET-KEY-1");
    Edit("Field_ApiName")->setText("account-name");
    Pick("BodyTypeCombo", "JSON");
    Text("HeadersEdit")->setPlainText("Authorization: Bearer $APIKEY$");
    std::string shown;
    WithModal(
        [&] { page_->PreviewRequestFor("try.com"); },
        [&](QWidget* modal) {
            if (modal->objectName() == "RequestPreview") {
                shown =
                    modal->findChild<QPlainTextEdit*>("RequestText")->toPlainText().toStdString();
                // Closing the window ends its event loop, which lets the preview call return to
                // the test.
                qobject_cast<QDialog*>(modal)->reject();
            }
        });
    const std::string target = registrar.Url("/reg?key=********&d=try.com&sig=");
    // Position 0 means the text must open with the method and full URL. POST comes from beta, and
    // the key is already masked in the query.
    EXPECT_EQ(shown.rfind("POST " + target + "938de15c005529df7c265898190304a5\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("\nContent-Type: application/json"), std::string::npos) << shown;
    // The mask is eight stars although the key has twelve characters, so it does not give away the
    // length.
    EXPECT_NE(shown.find("\nAuthorization: Bearer ********\n"), std::string::npos) << shown;
    // An empty line separates headers from body, and the account name is masked there just like
    // the key.
    EXPECT_NE(shown.find("\n\n{\"domain\":\"try.com\",\"user\":\"********\"}"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("SECRET-KEY-1"), std::string::npos);
    EXPECT_EQ(shown.find("account-name"), std::string::npos);
    // The URL points at the fake registrar, so a request that was really sent would be listed
    // here.
    EXPECT_TRUE(registrar.Requests().empty());
    EXPECT_EQ(State().InterfaceList[1], Interface("beta", true)) << "a preview saves nothing";
}

} // namespace
} // namespace regsniper::test
