/*
 * Shows Prompter's questions with Qt's standard message box and file dialogs. ask() builds one box
 * per Message, maps its icon, adds the buttons for its set with the Enter and Escape choices, runs
 * it modally and turns the result into a MessageAnswer; the file dialogs start at the request's
 * folder joined with its proposed name.
 */
#include "platform/SystemPrompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString startPath(const FileDialogRequest& request) {
    // Either part may be empty: with no name the dialog opens on the folder, with no folder on the
    // bare name; "/srv" and "a.csv" give "/srv/a.csv".
    if (request.proposedName.isEmpty()) return request.directory;
    if (request.directory.isEmpty()) return request.proposedName;
    return request.directory + QLatin1Char('/') + request.proposedName;
}

}  // namespace

MessageAnswer SystemPrompter::ask(QWidget* owner, const Message& message) {
    QMessageBox box(boxIcon(message.icon), message.title, message.text, QMessageBox::NoButton, owner);
    const bool negative = message.defaultButton == DefaultButton::Negative;
    if (message.buttons == MessageButtons::YesNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton(negative ? no : yes);
        // Escape, or closing the box, answers No whichever button is the default, so dismissing
        // the box never confirms.
        box.setEscapeButton(no);
    } else if (message.buttons == MessageButtons::OkCancel) {
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(negative ? cancel : ok);
        box.setEscapeButton(cancel);
    } else if (message.buttons == MessageButtons::RetrySettingsQuit) {
        // Custom-text buttons make exec() return no standard button, so this set reads
        // clickedButton() instead and returns early; Escape or closing counts as 退出, which comes
        // back as Cancel.
        QPushButton* retry = box.addButton(QStringLiteral("重试"), QMessageBox::AcceptRole);
        QPushButton* settings = box.addButton(QStringLiteral("服务器设置…"), QMessageBox::ActionRole);
        QPushButton* quit = box.addButton(QStringLiteral("退出"), QMessageBox::RejectRole);
        box.setDefaultButton(retry);
        box.setEscapeButton(quit);
        box.exec();
        if (box.clickedButton() == retry) return MessageAnswer::Retry;
        if (box.clickedButton() == settings) return MessageAnswer::Settings;
        return MessageAnswer::Cancel;
    } else {
        box.setDefaultButton(box.addButton(QMessageBox::Ok));
    }
    // A message box is the one place a synchronous answer is the point: the caller's next
    // step depends on it. Tests replace this class, so no test ever waits here.
    switch (box.exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default: break;
    }
    // Only the Ok set turns a leftover result into Ok; every other set reads it as Cancel.
    return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

QString SystemPrompter::openFileName(QWidget* owner, const FileDialogRequest& request) {
    return QFileDialog::getOpenFileName(owner, request.caption, startPath(request), request.filter);
}

QString SystemPrompter::saveFileName(QWidget* owner, const FileDialogRequest& request) {
    return QFileDialog::getSaveFileName(owner, request.caption, startPath(request), request.filter);
}
