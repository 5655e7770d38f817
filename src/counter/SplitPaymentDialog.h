#pragma once

#include <QDialog>
#include <QList>

#include "store/SalesBook.h"

class Prompter;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// 分开付款: the amount due shared out over several payment methods. The parts must add up to the
// amount due exactly, each more than nothing; change is only ever given from cash.
class SplitPaymentDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int maxParts = 4;

    SplitPaymentDialog(const QString& amountDue, const QStringList& methods, Prompter& prompter,
                       QWidget* parent = nullptr);

    // The parts entered, once 确定 accepted them.
    QList<SalesBook::Payment> parts() const { return parts_; }
    // Why the parts as typed cannot be taken; empty when they can.
    QString problemWithParts(QList<SalesBook::Payment>* parts) const;

private:
    void showRemainder();
    void confirm();

    QString amountDue_;
    Prompter& prompter_;
    QList<QComboBox*> methods_;
    QList<QLineEdit*> amounts_;
    QLabel* remainder_;
    QList<SalesBook::Payment> parts_;
};
