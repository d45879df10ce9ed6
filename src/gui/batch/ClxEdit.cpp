#include "gui/batch/ClxEdit.h"

#include "core/batch/ImportBox.h"
#include "core/text/Strings.h"

#include <QMimeData>
#include <QUrl>

namespace regsniper {

ClxEdit::ClxEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("ImportBox");
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setAcceptDrops(true);
}

std::string ClxEdit::BoxText() const {
    return ReplaceAll(toPlainText().toStdString(), "\n", "\r\n");
}

void ClxEdit::SetBoxText(std::string_view text) {
    setPlainText(QString::fromStdString(ReplaceAll(text, "\r\n", "\n")));
}

void ClxEdit::ShowPrompt(const QString& prompt) {
    promptFirstLine_ = prompt.section(QLatin1Char('\n'), 0, 0);
    setPlainText(prompt);
}

bool ClxEdit::HoldsPrompt() const {
    return Contains(BoxText(), kImportPromptFirstLine) ||
           (!promptFirstLine_.isEmpty() && toPlainText().contains(promptFirstLine_ + '\n'));
}

void ClxEdit::focusInEvent(QFocusEvent* event) {
    // The prompt goes away as soon as the user comes to type.
    if (HoldsPrompt()) {
        clear();
    }
    QPlainTextEdit::focusInEvent(event);
}

bool ClxEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasUrls() || QPlainTextEdit::canInsertFromMimeData(source);
}

void ClxEdit::insertFromMimeData(const QMimeData* source) {
    if (source->hasUrls() && !source->urls().isEmpty() && source->urls().first().isLocalFile()) {
        // A dropped file is named, not read: "导入" imports it.
        setPlainText(source->urls().first().toLocalFile());
        return;
    }
    if (source->hasText()) {
        // Kept as pasted: the import lower-cases the domains it reads, and a path keeps its case.
        insertPlainText(source->text());
    }
}

} // namespace regsniper
