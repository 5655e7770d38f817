/*
 * A combo box that can be editable, whose list can be replaced without losing what is typed, and
 * which announces that it is about to show its list.
 */
#include "widgets/DropDownEdit.h"

#include <QLineEdit>

#include "widgets/AccessibleNames.h"

DropDownEdit::DropDownEdit(bool editable, QWidget* parent) : QComboBox(parent) {
    setEditable(editable);
    if (editable) {
        // Typed text is never added as a list item, and no completer pops up while typing.
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
    }
    setMaxVisibleItems(20);
}

void DropDownEdit::replaceItems(const QStringList& texts, const QList<QVariant>& values) {
    const QString text = currentText();
    // Signals are blocked so that clearing and refilling emit no index or text changes to
    // listeners.
    const QSignalBlocker blocker(this);
    clear();
    for (int i = 0; i < texts.size(); ++i) addItem(texts[i], values.value(i));
    if (isEditable()) {
        setCurrentIndex(-1);
        setEditText(text);
    } else {
        // The old text's exact item is reselected; when findText finds none (-1), the first item
        // is chosen.
        setCurrentIndex(std::max(0, findText(text, Qt::MatchExactly)));
    }
}

void DropDownEdit::setFieldName(const QString& text) {
    const QString name = fieldNameFromLabel(text);
    setAccessibleName(name);
    if (QLineEdit* edit = lineEdit()) edit->setAccessibleName(name);
}

void DropDownEdit::showPopup() {
    // Emitted before the popup opens, so a connected slot can refill the list that is about to
    // show.
    emit aboutToDropDown();
    QComboBox::showPopup();
}
