/*
 * Runs an import from the old program's Access file in stages. start asks for confirmation, the
 * source file and a backup name, then runs an AccessImportJob in the background under a
 * window-modal progress box. importFinished arrives queued when the job ends and, on success,
 * replaceData backs up the live database. It then either installs the new file in the live file's
 * place or, for a server engine, copies its tables in through copyIntoServer. job_, backupPath_
 * and progress_ carry the state from start to these later steps, and dataReplaced is emitted only
 * after the data were replaced.
 */
#include "records/LegacyDataImport.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "records/DataInitialiser.h"
#include "records/SavePath.h"
#include "legacy/AccessImportJob.h"
#include "store/Journal.h"
#include "store/Database.h"
#include "store/StoreProblem.h"
#include "store/TableCopy.h"
#include "store/TextRules.h"

LegacyDataImport::LegacyDataImport(Platform& platform, Database& db, QWidget* owner)
    : QObject(owner), platform_(platform), db_(db), owner_(owner) {}

LegacyDataImport::~LegacyDataImport() {
    // progress_ is a QPointer, so it is null here once the dialog has already been deleted.
    if (progress_) progress_->deleteLater();
}

bool LegacyDataImport::isRunning() const {
    // A job kept from an earlier import counts only while it is still running.
    return job_ && job_->isRunning();
}

void LegacyDataImport::start() {
    // A second request while an import runs is ignored, so two jobs never build at once.
    if (isRunning()) return;
    Prompter& prompter = platform_.prompter();
    // The negative button is the default, so pressing Enter does not replace the data.
    if (!prompter.confirm(owner_,
                          QStringLiteral("导入旧版数据将替换现有的全部数据，现有数据会先备份。是否继续？"),
                          MessageIcon::None, QStringLiteral("提示"), DefaultButton::Negative))
        return;

    FileDialogRequest source;
    source.caption = QStringLiteral("选择旧版数据库");
    source.filter = QStringLiteral("Access 数据库 (*.mdb);;所有文件 (*)");
    const QString accessPath = prompter.openFileName(owner_, source);
    if (accessPath.isEmpty()) return;

    FileDialogRequest backup;
    backup.caption = QStringLiteral("备份数据");
    backup.filter = QStringLiteral("*.mdb (*)");
    // Offers today's short date followed by 查询结果.mdb as the backup name.
    backup.proposedName = shortDateText(platform_.clock().now().date()) + QStringLiteral("查询结果.mdb");
    const QString chosen = prompter.saveFileName(owner_, backup);
    // Cancelled, or an existing file kept: no import, and nothing failed.
    if (chosen.isEmpty()) return;
    backupPath_ = chosen;
    // A name without a suffix gets .mdb, for example "backup" becomes "backup.mdb". A name such as
    // "a.bak" keeps its own suffix.
    if (QFileInfo(chosen).suffix().isEmpty()) backupPath_ += QStringLiteral(".mdb");
    // mayReplace is given both the chosen name and the final name. A false answer ends the import
    // before any job starts.
    if (!mayReplace(prompter, owner_, chosen, backupPath_)) return;
    // The backup would otherwise replace the very file being imported.
    if (QFileInfo(backupPath_).absoluteFilePath() == QFileInfo(accessPath).absoluteFilePath()) {
        prompter.tell(owner_, QStringLiteral("备份文件不能覆盖要导入的旧版数据库，请另选备份文件名。"));
        return;
    }

    // The previous job is kept until now so its result stays readable. It is released with
    // deleteLater rather than deleted directly.
    if (job_) job_->deleteLater();
    // A server's till builds the new database among the temporary files, then copies it in.
    const QString folder = db_.engine().isServer() ? QDir::tempPath() : QFileInfo(db_.path()).absolutePath();
    job_ = new AccessImportJob(platform_.shell(), accessPath, folder, this);
    // Queued, so importFinished runs from the event loop after the job's finished signal has
    // returned, not inside it.
    connect(job_, &AccessImportJob::finished, this, &LegacyDataImport::importFinished, Qt::QueuedConnection);
    // With a range of 0 to 0 the box shows a busy indicator. It has no cancel button, so the
    // import cannot be stopped halfway.
    progress_ = new QProgressDialog(QStringLiteral("正在导入旧版数据，请稍候…"), QString(), 0, 0, owner_);
    progress_->setObjectName(QStringLiteral("导入进度"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setCancelButton(nullptr);
    // A minimum duration of 0 shows the box at once, not after the usual delay.
    progress_->setMinimumDuration(0);
    progress_->open();
    job_->start();
}

void LegacyDataImport::importFinished(bool ok) {
    // The box may already be gone, and progress_ then reads as null.
    if (progress_) {
        progress_->close();
        progress_->deleteLater();
    }
    if (!ok) {
        platform_.prompter().tell(
            owner_, QStringLiteral("导入旧版数据失败：%1\n现有数据没有改动。").arg(job_->result().error),
            MessageIcon::Error);
        return;
    }
    replaceData();
}

void LegacyDataImport::replaceData() {
    Prompter& prompter = platform_.prompter();
    DataInitialiser initialiser(db_);
    // The backup comes first. If it fails, the imported file is discarded and the live data have
    // not been touched.
    if (!initialiser.backUp(backupPath_)) {
        job_->discard();
        prompter.tell(owner_, failureMessage(QStringLiteral("备份失败！现有数据没有改动，也没有导入。"), initialiser.problem()),
                      MessageIcon::Error);
        return;
    }
    if (db_.engine().isServer()) {
        copyIntoServer();
        return;
    }
    const QString path = db_.path();
    // The last journal hash is read while the database is still open, so the new file's chain can
    // start from it.
    const QString lastHash = Journal(db_).lastHash().value_or(QString());
    // Closed first, so its last writes land in the old file before the new one takes its name.
    db_.close();
    // If the new file can't take the live file's place, the old file is opened again at the same
    // path before the user is told.
    if (!job_->install(path)) {
        db_.open(path);
        job_->discard();
        prompter.tell(owner_, QStringLiteral("无法替换数据库，现有数据没有改动。"), MessageIcon::Error);
        return;
    }
    QString problem;
    // Failing to write the journal is only a warning, because the data have already been replaced
    // by then.
    if (!Journal::startChainInFile(path, db_, Journal::Kind::Imported, QStringLiteral("导入旧版数据"), lastHash, &problem))
        prompter.tell(owner_, failureMessage(QStringLiteral("数据已导入，但无法写入操作日志。"), problem), MessageIcon::Warning);
    prompter.tell(owner_, AccessImportJob::summaryText(job_->result()) +
                              QStringLiteral("\n原有数据已备份到“%1”。\n程序将重新启动。")
                                  .arg(QDir::toNativeSeparators(backupPath_)));
    emit dataReplaced();
}

void LegacyDataImport::copyIntoServer() {
    Prompter& prompter = platform_.prompter();
    // A QTemporaryDir removes its folder when it goes out of scope. The imported file therefore
    // lasts only while this method runs.
    QTemporaryDir folder;
    const QString imported = folder.filePath(QStringLiteral("RX.mdb"));
    // This default message stays when the folder is not usable or the install fails. The later
    // steps overwrite it with the database's or the copy's own problem.
    QString problem = QStringLiteral("无法保存导入的数据。");
    const QString lastHash = Journal(db_).lastHash().value_or(QString());
    bool copied = false;
    if (folder.isValid() && job_->install(imported)) {
        Database file(QStringLiteral("korvane-legacy-import"));
        if (!file.open(imported)) {
            problem = file.problem();
        } else {
            TableCopy copy(file, db_);
            // A copy counts as done only when copy returns a value. Its problem text replaces the
            // default either way.
            copied = copy.copy(false).has_value();
            problem = copy.problem();
        }
    } else {
        job_->discard();
    }
    if (!copied) {
        prompter.tell(owner_, failureMessage(QStringLiteral("无法把导入的数据写入服务器，现有数据没有改动。"), problem),
                      MessageIcon::Error);
        return;
    }
    // The new chain starts from the hash read before the copy, as in the file case.
    if (!Journal(db_).startChain(Journal::Kind::Imported, QStringLiteral("导入旧版数据"), lastHash))
        prompter.tell(owner_, failureMessage(QStringLiteral("数据已导入，但无法写入操作日志。"), db_.problem()), MessageIcon::Warning);
    prompter.tell(owner_, AccessImportJob::summaryText(job_->result()) +
                              QStringLiteral("\n原有数据已备份到“%1”。\n程序将重新启动。")
                                  .arg(QDir::toNativeSeparators(backupPath_)));
    emit dataReplaced();
}
