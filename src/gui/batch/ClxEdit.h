// The batch page's import box: a multi-line edit that keeps what is typed or pasted as it is (the
// import lower-cases the domains it reads; a path keeps its case), takes the path of a file
// dropped on it, and holds its text with CR LF line ends as the import command reads it.
#pragma once
#include <QPlainTextEdit>

#include <string>
#include <string_view>

namespace regsniper {

class ClxEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ClxEdit(QWidget* parent);

    // The text with every line ending in CR LF.
    std::string BoxText() const;
    void SetBoxText(std::string_view text);

    // Puts the prompt into the box, in the window's language.
    void ShowPrompt(const QString& prompt);
    // The box still holds the prompt (its first line, in Chinese or as shown): the import treats
    // it as the program always did, whatever the language.
    bool HoldsPrompt() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QString promptFirstLine_;
};

} // namespace regsniper
