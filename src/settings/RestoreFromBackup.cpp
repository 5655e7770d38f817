/*
 * Runs a restore as a chain of steps, any of which stops with the data unchanged: the user picks a
 * file, BackupRestore::prepare checks it, a summary of its sales asks for confirmation, and only
 * then does restore() replace the data. The journal's last hash is read before the replacement and
 * written into a Restored entry afterwards, which links the new journal to the one it replaced.
 * dataReplaced is emitted at the end even when that entry could not be written, because by then
 * the data have already been replaced.
 */
#include "settings/RestoreFromBackup.h"

#include "store/Database.h"
#include "store/Journal.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "store/BackupFolder.h"
#include "store/BackupRestore.h"
#include "store/StoreProblem.h"

namespace {

// Paths are shown with the platform's own separators, for example backslashes on Windows.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

RestoreFromBackup::RestoreFromBackup(Platform& platform, Database& db, QString dataDirectory, QWidget* owner)
    : QObject(owner), platform_(platform), db_(db), dataDirectory_(std::move(dataDirectory)), owner_(owner) {}

void RestoreFromBackup::start() {
    Prompter& prompter = platform_.prompter();
    FileDialogRequest request;
    request.caption = QStringLiteral("选择要恢复的备份");
    request.directory = BackupFolder(dataDirectory_).path();
    request.filter = QStringLiteral("Korvane 数据库 (*.mdb);;所有文件 (*)");
    const QString chosen = prompter.openFileName(owner_, request);
    // Cancelling the dialog gives an empty name, and nothing is done.
    if (chosen.isEmpty()) return;

    BackupRestore restore(db_, dataDirectory_);
    if (!restore.prepare(chosen)) {
        prompter.tell(owner_, failureMessage(QStringLiteral("无法从这个文件恢复，现有数据没有改动。"), restore.problem()),
                      MessageIcon::Error);
        return;
    }
    const BackupRestore::Contents contents = restore.contents();
    // With contents.sales at 3, the first text reports 3 张销售单 and the last sale's time; a count of
    // 0 picks the second text.
    const QString held = contents.sales > 0 ? QStringLiteral("所选备份“%1”中有 %2 张销售单，最近一张在 %3。")
                                                  .arg(QFileInfo(chosen).fileName())
                                                  .arg(contents.sales)
                                                  .arg(contents.lastSaleTime)
                                            : QStringLiteral("所选备份“%1”中没有销售单。").arg(QFileInfo(chosen).fileName());
    if (!prompter.confirm(owner_,
                          held + QStringLiteral("\n恢复后，现有的全部数据将被这个备份替换（现有数据会先备份）。是否继续？"),
                          MessageIcon::Question, QStringLiteral("提示"), DefaultButton::Negative))
        return;

    // The restored journal goes on from the backup's; this entry ties it to the one it replaced.
    const QString replacedHash = Journal(db_).lastHash().value_or(QString());
    // The hash was read above, before this call; once restore() has run, db_ holds the backup's
    // journal. An empty journal gives an empty hash in the entry.
    const std::optional<BackupRestore::Restored> restored = restore.restore(platform_.clock().now());
    if (!restored) {
        prompter.tell(owner_, failureMessage(QStringLiteral("恢复失败，现有数据没有改动。"), restore.problem()),
                      MessageIcon::Error);
        return;
    }
    // A journal failure only warns. The data stay restored and the flow continues to the final
    // message and the signal.
    if (!Journal(db_).append(Journal::Kind::Restored, QStringLiteral("从备份恢复：") + restored->file,
                             QStringLiteral("恢复前的数据：%1，日志末尾哈希 %2").arg(restored->beforeRestore, replacedHash)))
        prompter.tell(owner_, failureMessage(QStringLiteral("数据已恢复，但无法写入操作日志。"), db_.problem()),
                      MessageIcon::Warning);
    prompter.tell(owner_, QStringLiteral("已从备份“%1”恢复数据。\n恢复前的数据已备份到“%2”。\n程序将重新启动。")
                              .arg(shown(restored->file), shown(restored->beforeRestore)));
    emit dataReplaced();
}
