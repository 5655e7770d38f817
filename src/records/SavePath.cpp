/*
 * Decides whether saving may go ahead: it does without asking when the completed path is the one
 * chosen or nothing is there yet, and otherwise asks the user.
 */
#include "records/SavePath.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Prompter.h"

bool mayReplace(Prompter& prompter, QWidget* owner, const QString& chosen, const QString& completed) {
    if (completed == chosen) return true;
    const QFileInfo target(completed);
    // A dangling symbolic link counts as present, because exists() follows the link and reports
    // false for it.
    if (!target.exists() && !target.isSymLink()) return true;
    return prompter.confirm(owner,
                            QStringLiteral("“%1”已存在，是否替换？").arg(QDir::toNativeSeparators(completed)),
                            MessageIcon::Question, QStringLiteral("提示："), DefaultButton::Negative);
}
