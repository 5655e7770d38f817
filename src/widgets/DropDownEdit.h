#pragma once

#include <QComboBox>

class QLineEdit;

// An edit box with a drop-down list beside it: an editable combo box whose line edit is the
// edit box. It signals before its list drops down so the list can be refilled.
class DropDownEdit : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownEdit(bool editable, QWidget* parent = nullptr);

    // Replaces the list; the edit box keeps its text.
    void replaceItems(const QStringList& texts, const QList<QVariant>& values = {});
    void showPopup() override;
    // The name screen readers and label-finding tools give the field: the text of the label or
    // switch in front of it (without its colon), on the combo box and its edit box alike. Qt's own lookup of a label
    // never reaches the edit box, which sits inside the combo box.
    void setFieldName(const QString& text);

signals:
    void aboutToDropDown();
};
