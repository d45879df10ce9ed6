// The small controls the batch page's parts are made of, so that each part looks as the others
// do: the blue titles, named buttons, short number edits and drop-down lists of fixed items.
#pragma once
#include <QComboBox>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace regsniper {

// A title: white on blue, "宋体" 15 px, centred both ways.
QLabel* PageTitle(QWidget* parent, const QString& text, const char* name);

QPushButton* NamedButton(QWidget* parent, const QString& text, const char* name);

// A short number edit: as wide as `digits` digits and its frame.
QLineEdit* NumberEdit(QWidget* parent, const char* name, int digits);

// A list of `items` (texts of the batch page, shown translated), the first one chosen.
QComboBox* DropDownList(QWidget* parent, const char* name, const char* const* items, size_t count);
template <size_t N>
QComboBox* DropDownList(QWidget* parent, const char* name, const char* const (&items)[N]) {
    return DropDownList(parent, name, items, N);
}

} // namespace regsniper
