#pragma once

class QString;
class QWidget;

// A label's text as the name of the field it labels: "单价：" names the field "单价".
QString fieldNameFromLabel(const QString& labelText);

// Gives each input of the window that a label stands in front of (the label's buddy) the label's
// text as its accessible name, unless it has one already. Qt reports the label only as a relation,
// which not every screen reader follows; an edit box inside a drop-down is never reached at all.
void nameInputsAfterLabels(QWidget* window);
