/*
 * Small factories for the batch page's widgets. Each widget gets a parent, which owns and deletes
 * it, and an object name to find it by.
 */
#include "gui/batch/BatchPageWidgets.h"

#include "gui/batch/CRegAllDomain.h"
#include "gui/shell/Fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace regsniper {

QLabel* PageTitle(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(SongTiFont(15));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: white; background-color: rgb(79, 149, 218);");
    return label;
}

QPushButton* NamedButton(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QLineEdit* NumberEdit(QWidget* parent, const char* name, int digits) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Room for `digits` zeros in the edit's font plus 16 pixels. This sets the width only and does
    // not limit what can be typed.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) +
                        16);
    return edit;
}

QComboBox* DropDownList(QWidget* parent, const char* name, const char* const* items, size_t count) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (size_t i = 0; i < count; ++i) {
        // Items are translated once, when added. Their positions match `items`, so callers can map
        // an index back to the source text.
        list->addItem(CRegAllDomain::tr(items[i]));
    }
    list->setCurrentIndex(0);
    return list;
}

} // namespace regsniper
