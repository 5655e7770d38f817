/*
 * Runs one import in a helper process and manages its scratch folder, its deadline and its
 * outcome. start() creates a temporary folder under the data directory and arms the single-shot
 * deadline. It then asks the shell to run the helper with the Access path, the scratch database
 * path and the result path; helper_ is the handle whose deletion ends the helper. Either
 * helperEnded() or timedOut() settles the job, and every failure goes through fail(), which emits
 * finished(false). After finished(true), install() moves the report and the new database into
 * place, or discard() drops them.
 */
#include "legacy/AccessImportJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <utility>

#include "legacy/AccessImportCommand.h"
#include "store/BlankDatabase.h"

namespace {

const QString importedName = QStringLiteral("RX.mdb");
const QString resultName = QStringLiteral("result.json");
// The problems listed in the message; the report holds them all.
constexpr int problemsShown = 10;

// Integer division of the size: a 5 MiB file gets 1 min + 10 s = 70000 ms, and any file under 1
// MiB gets exactly one minute.
std::chrono::milliseconds defaultTimeLimit(const QString& accessPath) {
    using namespace std::chrono;
    const qint64 mebibytes = QFileInfo(accessPath).size() / (1024 * 1024);
    return duration_cast<milliseconds>(minutes(1) + seconds(2) * mebibytes);
}

}  // namespace

AccessImportJob::AccessImportJob(Shell& shell, QString accessPath, QString dataDirectory, QObject* parent)
    : QObject(parent),
      shell_(shell),
      accessPath_(std::move(accessPath)),
      dataDirectory_(std::move(dataDirectory)),
      deadline_(new QTimer(this)),
      timeLimit_(defaultTimeLimit(accessPath_)) {
    // One timeout per start(); setTimeLimit() restarts it only while it is counting.
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, &AccessImportJob::timedOut);
}

// scratch_ is a member, so it is destroyed only after this body has ended the helper.
AccessImportJob::~AccessImportJob() {
    // The helper goes before its scratch folder.
    delete helper_;
}

void AccessImportJob::start() {
    // A second start() while running is ignored. A new run clears result_, so an earlier good
    // result cannot be installed afterwards.
    if (running_) return;
    running_ = true;
    result_ = AccessImportResult();
    // Inside the data folder, so the new database reaches RX.mdb by a rename.
    scratch_ = std::make_unique<QTemporaryDir>(dataDirectory_ + QStringLiteral("/.import-XXXXXX"));
    // The failure is posted through a zero timer, so finished() still comes from the event loop
    // after start() has returned, as with every other outcome.
    if (!scratch_->isValid()) {
        QTimer::singleShot(0, this, [this] {
            fail(QStringLiteral("无法在“%1”中创建临时文件，无法导入。")
                     .arg(QDir::toNativeSeparators(dataDirectory_)));
        });
        return;
    }
    // A new handle for each run; as a child of the job, it also goes when the job is deleted.
    helper_ = new QObject(this);
    deadline_->start(timeLimit_);
    shell_.runHelper(accessImportArguments(QFileInfo(accessPath_).absoluteFilePath(),
                                           scratch_->filePath(importedName), scratch_->filePath(resultName)),
                     helper_, [this](HelperEnd end, int exitCode) { helperEnded(end, exitCode); });
}

void AccessImportJob::setTimeLimit(std::chrono::milliseconds limit) {
    timeLimit_ = limit;
    // Restarting counts the new limit from now, not from the original start.
    if (deadline_->isActive()) deadline_->start(timeLimit_);
}

void AccessImportJob::timedOut() {
    // A timeout that arrives after the job has already settled does nothing.
    if (!running_) return;
    // Ends the helper, which then reports nothing; its files go with the scratch folder.
    delete std::exchange(helper_, nullptr);
    fail(QStringLiteral("读取旧数据库的时间过长（文件可能已损坏），已停止，无法导入。"));
}

void AccessImportJob::helperEnded(HelperEnd end, int exitCode) {
    // A null helper_ means the job already timed out or settled, so a late end notice is ignored.
    if (!helper_) return;
    deadline_->stop();
    // deleteLater defers destruction to the event loop, keeping the handle alive until this
    // callback returns.
    std::exchange(helper_, nullptr)->deleteLater();
    switch (end) {
        case HelperEnd::NotStarted:
            fail(QStringLiteral("无法启动导入程序，无法导入。"));
            return;
        case HelperEnd::Crashed:
            fail(QStringLiteral("读取旧数据库时出错（文件可能已损坏），无法导入。"));
            return;
        case HelperEnd::Finished:
            break;
    }
    // Even after a normal exit, the import counts only if the result file can be read and says ok.
    const AccessImportResult result = readAccessImportResult(scratch_->filePath(resultName));
    if (exitCode != 0 || !result.ok) {
        // An exit with code 0 whose result has ok false and an error shows that error. A nonzero
        // exit with an ok result, or a result with an empty error, shows the generic failure text.
        fail(result.ok || result.error.isEmpty() ? QStringLiteral("导入失败。") : result.error);
        return;
    }
    running_ = false;
    result_ = result;
    emit finished(true);
}

// Every failure ends here: result_ keeps only the error, and the scratch folder, with any
// half-written database and result file, is deleted.
void AccessImportJob::fail(const QString& error) {
    deadline_->stop();
    running_ = false;
    result_ = AccessImportResult();
    result_.error = error;
    scratch_.reset();
    emit finished(false);
}

bool AccessImportJob::install(const QString& databasePath) {
    // Needs a good result and a live scratch folder, so a second install(), or one after discard()
    // or fail(), returns false.
    if (!result_.ok || !scratch_) return false;
    const QString folder = QFileInfo(databasePath).absolutePath();
    QString report;
    if (!result_.reportPath.isEmpty()) {
        // The report keeps its file name but moves into the folder of databasePath, replacing any
        // report already there.
        report = folder + QLatin1Char('/') + QFileInfo(result_.reportPath).fileName();
        if (!replaceFile(result_.reportPath, report)) return false;
    }
    if (!replaceFile(scratch_->filePath(importedName), databasePath)) {
        // The report already moved is removed again, so a failed install leaves nothing new beside
        // the database.
        if (!report.isEmpty()) QFile::remove(report);
        return false;
    }
    // A journal the old file left behind must not be replayed into the new one.
    QFile::remove(databasePath + QStringLiteral("-wal"));
    QFile::remove(databasePath + QStringLiteral("-shm"));
    // Points at the installed copy, so summaryText() names the report where it now lives.
    result_.reportPath = report;
    scratch_.reset();
    return true;
}

void AccessImportJob::discard() {
    // A running job is left alone. Only ok is cleared, so the counts stay readable but install()
    // refuses.
    if (running_) return;
    scratch_.reset();
    result_.ok = false;
}

QString AccessImportJob::summaryText(const AccessImportResult& result) {
    const QStringList counts{
        QStringLiteral("导入完成"),
        QStringLiteral("销售记录：%1 条").arg(result.sales),
        QStringLiteral("销售详情：%1 条").arg(result.lines),
        QStringLiteral("商品：%1 个").arg(result.products),
        QStringLiteral("用户：%1 个").arg(result.users),
        QStringLiteral("客户：%1 个").arg(result.customers),
        QStringLiteral("付款方式：%1 种").arg(result.paymentMethods),
    };
    QString text = counts.join(QLatin1Char('\n'));
    // With no problems, the text is just the seven count lines. With 12 problems, the first 10 are
    // listed, followed by an ellipsis line.
    if (result.problems.isEmpty()) return text;
    text += QStringLiteral("\n\n有 %1 项没有原样导入：").arg(result.problems.size());
    for (const QString& problem : result.problems.mid(0, problemsShown))
        text += QStringLiteral("\n- ") + problem;
    if (result.problems.size() > problemsShown) text += QStringLiteral("\n……");
    if (!result.reportPath.isEmpty())
        text +=
            QStringLiteral("\n全部问题和未导入的行见“%1”。").arg(QDir::toNativeSeparators(result.reportPath));
    return text;
}
