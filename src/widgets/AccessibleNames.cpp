/*
 * Derives a field's name from the label before it and gives it to the input the label is buddy to,
 * including the edit box inside an editable drop-down.
 */
#include "widgets/AccessibleNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

QString fieldNameFromLabel(const QString& labelText) {
    QString name = labelText.trimmed();
    name.remove(QLatin1Char('&'));
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name.trimmed();
}

void nameInputsAfterLabels(QWidget* window) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        // A label standing for a figure (总金额： 12.50) is read by its own text, the figure.
        if (!buddy || qobject_cast<QLabel*>(buddy)) continue;
        const QString name = fieldNameFromLabel(label->text());
        if (name.isEmpty()) continue;
        // A name set elsewhere is kept. The combo's edit box then copies the combo's name,
        // whichever it is.
        if (buddy->accessibleName().isEmpty()) buddy->setAccessibleName(name);
        auto* combo = qobject_cast<QComboBox*>(buddy);
        if (QLineEdit* edit = combo ? combo->lineEdit() : nullptr; edit && edit->accessibleName().isEmpty())
            edit->setAccessibleName(buddy->accessibleName());
    }
}
