/*
 * Copies the old program's Jet 4 tables into a new database file and records what could not be
 * carried over. importAccessDatabase() checks the file kind, opens an AccessReader and builds the
 * new database through ImportTarget in a temporary file beside the target. Importer walks the
 * target tables in order and streams each Access table's rows through a sink that maps columns by
 * name, converts values, and either stores each row or keeps it for the report. Problems collect
 * in the result and rows not stored go to a tab-separated report. The temporary file is renamed
 * onto the target only after it is synced and any report is written.
 */
#include "legacy/AccessImporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <optional>
#include <vector>

#include "legacy/AccessDate.h"
#include "legacy/AccessReader.h"
#include "store/BlankDatabase.h"
#include "store/ImportTarget.h"
#include "legacy/JetFile.h"
#include "legacy/OlePicture.h"
#include "store/TextRules.h"

namespace {

using Target = ImportTarget::Kind;
using ColumnSpec = ImportTarget::Column;
using TableLayout = ImportTarget::Table;

// Integer and text columns take Access integers, texts and every other kind through their string
// form. Date columns take only date-times, and blob columns only OLE binaries. prepare() ignores
// any column that fails this check, with a note.
bool accepts(Target target, AccessReader::Kind kind) {
    using K = AccessReader::Kind;
    switch (target) {
    case Target::Integer:
    case Target::Text: return kind == K::Integer || kind == K::Text || kind == K::Other;
    case Target::DateTime: return kind == K::DateTime;
    case Target::Blob: return kind == K::Binary;
    }
    return false;
}

// A null QVariant of string type: isNull() is true, yet unlike an invalid QVariant it carries a
// type.
QVariant nullValue() { return QVariant(QMetaType(QMetaType::QString)); }

// One stored value from one Access value; a problem text when it has no stored form.
QVariant convert(const ColumnSpec& column, const QVariant& value, QString& problem) {
    // An invalid value (absent in the Access row) becomes null for every column kind.
    if (!value.isValid()) return nullValue();
    switch (column.kind) {
    case Target::Integer: {
        if (value.typeId() == QMetaType::LongLong) return value;
        // The trimmed text " 42 " gives 42. The text "4.5" fails toLongLong and gives null plus a
        // problem, and any problem keeps the whole row out of the database.
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return nullValue();
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok) problem = QStringLiteral("“%1”的值“%2”不是整数").arg(column.name, text);
        return ok ? QVariant(n) : nullValue();
    }
    case Target::Text: {
        // The new tables refuse the empty text where the old file allowed it.
        const QString text = value.toString();
        return text.isEmpty() ? nullValue() : QVariant(text);
    }
    case Target::DateTime: {
        // accessDateText() gives a null string for a date outside the range, and the problem then
        // keeps the row out.
        const QString text = accessDateText(value.toDouble());
        if (text.isNull()) problem = QStringLiteral("“%1”的日期超出 0000 至 9999 年").arg(column.name);
        return text.isNull() ? nullValue() : QVariant(text);
    }
    case Target::Blob: return value.toByteArray();
    }
    return nullValue();
}

// Builds one report cell. Null values and bytes get placeholders. Backslashes are doubled before
// tab, CR and LF become escapes, so a cell never breaks its tab-separated line: a real tab in
// a<TAB>b becomes a\tb, while the literal text a\tb becomes a\\tb.
QString escaped(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("(空)");
    if (v.typeId() == QMetaType::QByteArray) return QStringLiteral("(%1 字节的二进制数据)").arg(v.toByteArray().size());
    QString s = v.toString();
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return s;
}

// Forces the new database onto disk before the rename that publishes it; any open or fsync failure
// gives false.
bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Canonical paths resolve links. A target that does not exist yet cannot be the source.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (!fb.exists()) return false;
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

class Importer {
public:
    Importer(AccessReader& reader, ImportTarget& target, AccessImportResult& result)
        : reader_(reader), target_(target), result_(result) {}

    // An error text when the import must stop.
    QString run(const QStringList& accessTables) {
        // Tables follow ImportTarget's order, and those absent from old files are skipped. Among
        // case-insensitive matches the last one wins, and an empty accessName makes importTable()
        // fail. Settings tables start from the blank database's settings row.
        for (const TableLayout& layout : ImportTarget::tables()) {
            if (!layout.inOldFiles) continue;
            QString accessName;
            for (const QString& name : accessTables)
                if (name.compare(layout.name, Qt::CaseInsensitive) == 0) accessName = name;
            const QString error =
                importTable(layout, accessName, ImportTarget::isSettings(layout) ? target_.blankSettings() : QVariantList());
            // The first error stops the whole import; later tables are not read.
            if (!error.isEmpty()) return error;
        }
        // Runs after every table, so the check sees all the imported users.
        return keepAnAdministrator();
    }

    // Rows not stored, per table, with their column names.
    struct Unstored {
        QString table;
        QStringList columns;
        QList<QVariantList> rows;
    };
    QList<Unstored> unstored;

private:
    // The old program let the last administrator go; without one nobody could manage users or
    // initialise the data again. A new one with an empty password is added and reported.
    QString keepAnAdministrator() {
        QString added;
        const QString error = target_.keepAnAdministrator(passwordDigest(QString()), &added);
        if (!added.isEmpty())
            note(QStringLiteral("旧数据库中没有管理员，已添加管理员“%1”（密码为空），请登录后设置密码").arg(added));
        return error;
    }

    void note(const QString& text) { result_.problems << text; }

    // Returns an error text that stops the import, or empty. Rows that are refused are noted and
    // kept in unstored rather than failing the table.
    QString importTable(const TableLayout& layout, const QString& accessName, const QVariantList& seedRow) {
        AccessReader::TableInfo info;
        // Column i of the Access table goes to layout column map[i], or nowhere (-1).
        std::vector<int> map;
        QList<int> present;
        Unstored lost{layout.name, {}, {}};
        qint64 maxId = 0;
        int stored = 0;
        bool prepared = false;
        bool blankRowRemoved = false;
        QString failure;

        // Runs once, from the first row or after the read for an empty table, because readTable()
        // fills info.columns. Access columns match layout columns case-insensitively, and the last
        // layout match wins. Unknown, duplicated or mistyped columns are ignored with a note.
        auto prepare = [&]() -> bool {
            map.assign(static_cast<size_t>(info.columns.size()), -1);
            for (int i = 0; i < info.columns.size(); ++i) {
                const AccessReader::Column& column = info.columns[i];
                int target = -1;
                for (int j = 0; j < layout.columns.size(); ++j)
                    if (layout.columns[j].name.compare(column.name, Qt::CaseInsensitive) == 0) target = j;
                if (target < 0) {
                    note(QStringLiteral("已忽略表“%1”的列“%2”：新数据库没有这一列").arg(layout.name, column.name));
                } else if (present.contains(target)) {
                    note(QStringLiteral("已忽略表“%1”的列“%2”：与另一列同名").arg(layout.name, column.name));
                } else if (!accepts(layout.columns[target].kind, column.kind)) {
                    note(QStringLiteral("已忽略表“%1”的列“%2”：数据类型与新数据库不符").arg(layout.name, column.name));
                } else {
                    map[static_cast<size_t>(i)] = target;
                    present << target;
                }
            }
            // Layout column 0 is the ID, without which no row can be stored.
            if (!present.contains(0)) {
                failure = QStringLiteral("旧数据库的表“%1”没有 ID 列，无法导入。").arg(layout.name);
                return false;
            }
            // A column the file lacks keeps the blank database's value where it has one.
            QStringList names;
            for (int j = 0; j < layout.columns.size(); ++j) {
                // Bound columns are those the file has, plus the leading ones the seed row covers.
                // A seed of 3 values with file columns 0 and 5 binds 0, 1, 2 and 5, in layout
                // order. lost.columns lists every column, because unstored rows keep all their
                // values.
                if (present.contains(j) || j < seedRow.size()) names << layout.columns[j].name;
                lost.columns << layout.columns[j].name;
            }
            failure = target_.prepareRows(layout, names);
            if (!failure.isEmpty()) return false;
            prepared = true;
            return true;
        };

        // Returning false stops the read, and failure then says why. A refused row still returns
        // true, so one bad row never stops its table.
        auto sink = [&](const AccessReader::Row& row) -> bool {
            if (!prepared && !prepare()) return false;
            // Done only on the first row, so an empty settings table keeps the blank row.
            if (ImportTarget::isSettings(layout) && !blankRowRemoved) {
                blankRowRemoved = true;
                // The file has its own settings row: it takes the place of the blank one.
                failure = target_.removeSettings();
                if (!failure.isEmpty()) return false;
            }
            QVariantList values;
            // Starts from the seed values for the leading columns and null elsewhere; each mapped
            // file value then overrides its slot.
            for (int j = 0; j < layout.columns.size(); ++j) values << (j < seedRow.size() ? seedRow[j] : nullValue());
            QStringList problems;
            // Values beyond the column map are skipped.
            for (int i = 0; i < row.values.size() && i < static_cast<int>(map.size()); ++i) {
                const int target = map[static_cast<size_t>(i)];
                if (target < 0) continue;
                QString problem;
                QVariant v = convert(layout.columns[target], row.values[i], problem);
                // A logo is unwrapped from its OLE container. When no picture is found, the raw
                // bytes are kept with a note and the row is still stored.
                if (layout.columns[target].name == QStringLiteral("logo") && !v.toByteArray().isEmpty()) {
                    const QByteArray picture = pictureFromOle(v.toByteArray());
                    if (picture.isEmpty())
                        note(QStringLiteral("表“%1”的 logo 中找不到 JPEG、PNG、BMP 或 GIF 图片，已原样保存").arg(layout.name));
                    else
                        v = picture;
                }
                if (!problem.isEmpty()) problems << problem;
                values[target] = v;
            }
            // prepare() guarantees that column 0 is mapped, but the value can still be null when
            // the Access cell was empty.
            const QVariant id = values[0];
            // A cut text is noted but does not keep the row out.
            for (const QString& cut : row.cutColumns)
                note(QStringLiteral("表“%1” ID %2：“%3”超过 %4 字节，只保存了前面部分")
                         .arg(layout.name, id.toString(), cut)
                         .arg(AccessReader::bindSize));
            if (id.isNull()) problems << QStringLiteral("没有 ID");
            if (problems.isEmpty()) {
                QVariantList bound;
                for (int j = 0; j < layout.columns.size(); ++j)
                    if (present.contains(j) || j < seedRow.size()) bound << values[j];
                // The values go in the same order as the names given to prepareRows().
                const QString refused = target_.addRow(bound);
                if (refused.isEmpty()) {
                    ++stored;
                    // Only stored rows raise maxId.
                    maxId = std::max(maxId, id.toLongLong());
                    return true;
                }
                problems << refused;
            }
            note(QStringLiteral("表“%1” ID %2 未导入：%3").arg(layout.name, id.isNull() ? QStringLiteral("(空)") : id.toString(),
                                                          problems.join(QStringLiteral("；"))));
            // The full value list, every layout column, goes to the report.
            lost.rows << values;
            return true;
        };

        // The import stops when the table is absent, when the read fails or comes up short, or
        // when the sink fails. readTable() returns true when the sink stops it, so failure is
        // tested on its own.
        if (accessName.isEmpty() || !reader_.readTable(accessName, info, sink) || !failure.isEmpty()) {
            if (!failure.isEmpty()) return failure;
            if (accessName.isEmpty())
                return QStringLiteral("这个文件中没有表“%1”，不是旧版收银程序的数据库，无法导入。").arg(layout.name);
            return QStringLiteral("旧数据库文件已损坏或不完整（表“%1”读不全），无法导入。").arg(layout.name);
        }
        // For an empty table the sink never ran, so the columns are checked and rows prepared
        // here.
        if (!prepared && !prepare()) return failure;
        if (ImportTarget::isSettings(layout) && stored == 0 && lost.rows.isEmpty())
            note(QStringLiteral("旧数据库没有设置行，已使用新数据库的默认设置"));

        // The next ID continues after the file's own counter, which can be above the highest ID
        // left (rows deleted at the end); never below an ID stored.
        const QString counted = target_.continueIdsAfter(layout, std::max(info.lastAutoNumber, maxId));
        if (!counted.isEmpty()) return counted;

        if (!lost.rows.isEmpty()) unstored << lost;
        // A table not among the six named in count() writes to a shared static that nothing reads.
        count(layout.name) = stored;
        return QString();
    }

    int& count(const QString& table) {
        static int ignored = 0;
        if (table == QStringLiteral("客户资料")) return result_.customers;
        if (table == QStringLiteral("付款方式")) return result_.paymentMethods;
        if (table == QStringLiteral("商品名称")) return result_.products;
        if (table == QStringLiteral("用户登录")) return result_.users;
        if (table == QStringLiteral("销售记录")) return result_.sales;
        if (table == QStringLiteral("销售详情")) return result_.lines;
        return ignored;
    }

    AccessReader& reader_;
    ImportTarget& target_;
    AccessImportResult& result_;
};

// Lists the problems first. Then, for each table with unstored rows, it writes a bracketed name, a
// header of column names and one escaped line per row. QSaveFile replaces the file only on commit,
// so a failed write leaves no partial report.
bool writeReport(const QString& path, const QString& source, const QStringList& problems,
                 const QList<Importer::Unstored>& unstored) {
    QString text = QStringLiteral("从“%1”导入时发现以下问题：\n").arg(QDir::toNativeSeparators(source));
    for (const QString& p : problems) text += QStringLiteral("- ") + p + QLatin1Char('\n');
    if (!unstored.isEmpty()) {
        text += QStringLiteral("\n未能导入的行（制表符分隔；文字中的 \\t、\\r、\\n、\\\\ 是转写的制表符、回车、换行和反斜杠）：\n");
        for (const Importer::Unstored& table : unstored) {
            text += QStringLiteral("\n[") + table.table + QStringLiteral("]\n") + table.columns.join(QLatin1Char('\t')) +
                    QLatin1Char('\n');
            for (const QVariantList& row : table.rows) {
                QStringList cells;
                for (const QVariant& v : row) cells << escaped(v);
                text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
            }
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.toUtf8());
    return file.commit();
}

AccessImportResult failed(QString error) {
    AccessImportResult r;
    r.error = std::move(error);
    return r;
}

}  // namespace

// Damaged, Jet 3 and ACE files also count as Access files; only unreadable or non-Access files do
// not.
bool isAccessFile(const QString& path) {
    const JetKind kind = jetKindOf(path);
    return kind != JetKind::Unreadable && kind != JetKind::NotAccess;
}

AccessImportResult importAccessDatabase(const QString& accessPath, const QString& targetPath) {
    switch (jetKindOf(accessPath)) {
    case JetKind::Unreadable: return failed(QStringLiteral("无法读取文件“%1”。").arg(QDir::toNativeSeparators(accessPath)));
    case JetKind::NotAccess: return failed(QStringLiteral("这个文件不是 Access 数据库，无法导入。"));
    case JetKind::Jet3:
        return failed(QStringLiteral("这是 Access 97 或更早版本（Jet 3）的数据库，只能导入 Access 2000（Jet 4）格式的数据库。"));
    case JetKind::Ace:
        return failed(QStringLiteral("这是 Access 2007 或更新版本（.accdb）的数据库，只能导入 Access 2000（Jet 4）格式的数据库。"));
    case JetKind::Damaged: return failed(QStringLiteral("旧数据库文件已损坏或不完整，无法导入。"));
    case JetKind::Jet4: break;
    }
    // Writing onto the source would destroy the file being read.
    if (sameFile(accessPath, targetPath)) return failed(QStringLiteral("新数据库不能写在旧数据库文件本身上。"));

    AccessReader reader(accessPath);
    if (!reader.isOpen()) return failed(QStringLiteral("旧数据库文件已损坏或不完整，无法导入。"));
    const QStringList accessTables = reader.tableNames();

    const QFileInfo target(targetPath);
    // In the target's folder, so the final replaceFile() stays within one folder. QTemporaryFile
    // deletes the file on destruction until auto-removal is turned off.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.RX.mdb.import-XXXXXX"));
    if (!temp.open()) return failed(QStringLiteral("无法在“%1”中创建新数据库。").arg(QDir::toNativeSeparators(target.absolutePath())));
    const QString tempPath = temp.fileName();
    // Closed so ImportTarget can open the name, while temp still owns the file's removal.
    temp.close();
    AccessImportResult result;
    QList<Importer::Unstored> unstored;
    QString error;
    {
        ImportTarget newDatabase;
        error = newDatabase.begin(tempPath);
        // Only this one error from begin() is reworded to name the folder; any other error passes
        // on unchanged.
        if (error == QStringLiteral("无法创建新数据库。"))
            return failed(QStringLiteral("无法在“%1”中创建新数据库。").arg(QDir::toNativeSeparators(target.absolutePath())));
        if (error.isEmpty()) {
            Importer importer(reader, newDatabase, result);
            error = importer.run(accessTables);
            unstored = importer.unstored;
        }
        // finish() always runs and is told whether to keep the data. Its error counts only when
        // there was no earlier one.
        const QString finished = newDatabase.finish(error.isEmpty());
        if (error.isEmpty()) error = finished;
    }
    // Side files left beside the temporary database are removed once ImportTarget has gone at the
    // end of the block.
    QFile::remove(tempPath + QStringLiteral("-journal"));
    QFile::remove(tempPath + QStringLiteral("-wal"));
    QFile::remove(tempPath + QStringLiteral("-shm"));

    // Notes for unknown tables come after the table notes. On their own they are enough to make a
    // report.
    for (const QString& name : accessTables) {
        bool known = false;
        for (const TableLayout& layout : ImportTarget::tables())
            known = known || layout.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!known) result.problems << QStringLiteral("已忽略表“%1”：新数据库没有这张表").arg(name);
    }

    // Synced only when nothing has failed so far.
    if (error.isEmpty() && !syncFile(tempPath)) error = QStringLiteral("无法写入新数据库。");
    // The report holds the rows not stored, so without it the import must not go on.
    const QString reportPath = target.absolutePath() + QStringLiteral("/导入报告.txt");
    if (error.isEmpty() && !result.problems.isEmpty()) {
        if (writeReport(reportPath, accessPath, result.problems, unstored))
            result.reportPath = reportPath;
        else
            error = QStringLiteral("无法写入导入报告“%1”。").arg(QDir::toNativeSeparators(reportPath));
    }
    // If the rename fails, the report already written is removed, so the failure leaves no file
    // behind.
    if (error.isEmpty() && !replaceFile(tempPath, target.absoluteFilePath())) {
        error = QStringLiteral("无法把新数据库放到“%1”。").arg(QDir::toNativeSeparators(target.absoluteFilePath()));
        if (!result.reportPath.isEmpty()) QFile::remove(result.reportPath);
    }
    if (!error.isEmpty()) return failed(error);  // temp removes the half-built file
    // The file now lives under the target name, so temp must not remove it.
    temp.setAutoRemove(false);
    result.ok = true;
    return result;
}
