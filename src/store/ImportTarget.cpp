/*
 * Builds a new SQLite database from another program's rows. begin writes a blank file, opens it on
 * a connection of its own and starts one transaction. It deletes the sample rows but keeps the
 * blank settings row. The caller then calls prepareRows and addRow for each table in the order
 * tables() gives, possibly continueIdsAfter, removeSettings and keepAnAdministrator, and finally
 * finish. finish commits or drops everything and removes the connection. insert_ holds the one
 * prepared INSERT and is replaced by each prepareRows call.
 */
#include "store/ImportTarget.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

#include "store/BlankDatabase.h"
#include "store/SqliteEngine.h"

namespace {

const QString settingsTable = QStringLiteral("配置文件");

}  // namespace

const QList<ImportTarget::Table>& ImportTarget::tables() {
    using K = Kind;
    // The order here is the fill order. Customers, payment kinds, goods and users come first, then
    // receipts before their lines and payments, and the settings table last. The three tables
    // marked false are ours alone.
    static const QList<Table> layouts{
        {QStringLiteral("客户资料"), {{QStringLiteral("ID"), K::Integer}, {QStringLiteral("姓名"), K::Text}, {QStringLiteral("电话"), K::Text}}},
        {QStringLiteral("付款方式"), {{QStringLiteral("ID"), K::Integer}, {QStringLiteral("方式"), K::Text}}},
        {QStringLiteral("商品名称"),
         {{QStringLiteral("ID"), K::Integer}, {QStringLiteral("名称"), K::Text}, {QStringLiteral("单价"), K::Text}, {QStringLiteral("条码"), K::Text}}},
        {QStringLiteral("用户登录"),
         {{QStringLiteral("ID"), K::Integer}, {QStringLiteral("用户名"), K::Text}, {QStringLiteral("权限"), K::Text}, {QStringLiteral("密码"), K::Text}}},
        {QStringLiteral("销售记录"),
         {{QStringLiteral("ID"), K::Integer}, {QStringLiteral("销售票号"), K::Text}, {QStringLiteral("销售时间"), K::DateTime},
          {QStringLiteral("数量"), K::Text}, {QStringLiteral("金额"), K::Text}, {QStringLiteral("收银员"), K::Text},
          {QStringLiteral("备注"), K::Text}, {QStringLiteral("收银台"), K::Text}, {QStringLiteral("原单"), K::Integer}}},
        {QStringLiteral("销售详情"),
         {{QStringLiteral("ID"), K::Integer}, {QStringLiteral("关联"), K::Integer}, {QStringLiteral("名称"), K::Text},
          {QStringLiteral("数量"), K::Text}, {QStringLiteral("单价"), K::Text}, {QStringLiteral("金额"), K::Text},
          {QStringLiteral("折后"), K::Text}, {QStringLiteral("备注"), K::Text}}},
        {QStringLiteral("付款明细"),
         {{QStringLiteral("ID"), K::Integer}, {QStringLiteral("关联"), K::Integer}, {QStringLiteral("方式"), K::Text},
          {QStringLiteral("金额"), K::Text}},
         false},
        {QStringLiteral("日结记录"),
         {{QStringLiteral("ID"), K::Integer}, {QStringLiteral("日期"), K::Text}, {QStringLiteral("收银台"), K::Text},
          {QStringLiteral("收银员"), K::Text}, {QStringLiteral("备用金"), K::Text}, {QStringLiteral("应有现金"), K::Text},
          {QStringLiteral("实点现金"), K::Text}, {QStringLiteral("差额"), K::Text}, {QStringLiteral("结账人"), K::Text},
          {QStringLiteral("结账时间"), K::Text}},
         false},
        {QStringLiteral("操作日志"),
         {{QStringLiteral("ID"), K::Integer}, {QStringLiteral("时间"), K::Text}, {QStringLiteral("收银台"), K::Text},
          {QStringLiteral("用户"), K::Text}, {QStringLiteral("类别"), K::Text}, {QStringLiteral("内容"), K::Text},
          {QStringLiteral("之前"), K::Text}, {QStringLiteral("之后"), K::Text}, {QStringLiteral("前哈希"), K::Text},
          {QStringLiteral("哈希"), K::Text}},
         false},
        {settingsTable,
         {{QStringLiteral("ID"), K::Integer},       {QStringLiteral("店名"), K::Text},         {QStringLiteral("全局单号格式"), K::Text},
          {QStringLiteral("单号格式"), K::Text},     {QStringLiteral("备注"), K::Text},         {QStringLiteral("客户"), K::Text},
          {QStringLiteral("电话"), K::Text},         {QStringLiteral("折扣"), K::Text},         {QStringLiteral("付款方式的选中"), K::Text},
          {QStringLiteral("保存销售记录"), K::Text}, {QStringLiteral("显示打印完毕"), K::Text}, {QStringLiteral("提示再次打印"), K::Text},
          {QStringLiteral("打印单价"), K::Text},     {QStringLiteral("纸张边距"), K::Text},     {QStringLiteral("打印偏差"), K::Text},
          {QStringLiteral("用户登录"), K::Text},     {QStringLiteral("直接登录"), K::Text},     {QStringLiteral("logo高度"), K::Integer},
          {QStringLiteral("logo宽度"), K::Integer},  {QStringLiteral("logo偏差"), K::Integer},  {QStringLiteral("是否打印logo"), K::Text},
          {QStringLiteral("logo"), K::Blob},         {QStringLiteral("收银员退货"), K::Text}}},
    };
    return layouts;
}

bool ImportTarget::isSettings(const Table& table) { return table.name == settingsTable; }

// The counter makes each instance's Qt connection name unique, so two imports never share one.
ImportTarget::ImportTarget() {
    static QAtomicInt counter;
    connection_ = QStringLiteral("korvane-import-%1").arg(counter.fetchAndAddRelaxed(1));
}

ImportTarget::~ImportTarget() {
    // A target destroyed without finish drops all its rows.
    if (open_) finish(false);
}

QString ImportTarget::failure(const QSqlQuery& q) const {
    return QStringLiteral("无法写入新数据库：%1").arg(q.lastError().text());
}

QString ImportTarget::begin(const QString& path) {
    if (!writeBlankDatabase(path)) return QStringLiteral("无法创建新数据库。");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    // This is set before the open is tried, so that finish, run from the destructor, still removes
    // a connection whose open failed.
    open_ = true;
    if (!db.open()) return QStringLiteral("无法写入新数据库：%1").arg(db.lastError().text());
    QSqlQuery q(db);
    // DELETE journal mode keeps no WAL file beside the file while it fills. foreign_keys makes the
    // lines' references to receipts checked row by row. Everything after this runs in the one
    // transaction begun here.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !q.exec(QStringLiteral("PRAGMA foreign_keys=ON")) ||
        !q.exec(QStringLiteral("BEGIN")))
        return failure(q);
    // The settings row is read before anything is deleted. The settings table is not emptied here;
    // it stays until removeSettings.
    if (q.exec(QStringLiteral("SELECT * FROM 配置文件 WHERE ID = 1")) && q.next()) {
        for (int i = 0; i < q.record().count(); ++i) blankSettings_ << q.value(i);
    }
    // This releases the SELECT before the same query object runs the DELETEs.
    q.finish();
    // The lines (销售详情) are deleted before the receipts they refer to, because foreign keys are now
    // enforced.
    for (const QString& table : {QStringLiteral("销售详情"), QStringLiteral("销售记录"), QStringLiteral("客户资料"),
                                 QStringLiteral("付款方式"), QStringLiteral("商品名称"), QStringLiteral("用户登录")}) {
        if (!q.exec(QStringLiteral("DELETE FROM ") + table)) return failure(q);
    }
    return QString();
}

QString ImportTarget::removeSettings() {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    return q.exec(QStringLiteral("DELETE FROM 配置文件")) ? QString() : failure(q);
}

QString ImportTarget::prepareRows(const Table& table, const QStringList& columns) {
    // Replacing insert_ drops the previous table's prepared INSERT.
    insert_ = QSqlQuery(QSqlDatabase::database(connection_, false));
    // Names come from tables(), never from the old file.
    QStringList known;
    // Table and column names are put into the SQL text, not bound. Any column not in the table's
    // layout is refused before anything is prepared.
    for (const Column& c : table.columns) known << c.name;
    QStringList marks;
    for (const QString& c : columns) {
        if (!known.contains(c)) return QStringLiteral("无法写入新数据库：没有列“%1”").arg(c);
        marks << QStringLiteral("?");
    }
    if (!insert_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table.name, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
        return failure(insert_);
    return QString();
}

QString ImportTarget::addRow(const QVariantList& values) {
    // The values are bound in the order of the columns given to prepareRows, one per column. Each
    // exec consumes them, so the next row binds afresh.
    for (const QVariant& v : values) insert_.addBindValue(v);
    if (insert_.exec()) return QString();
    // The driver's text is mapped to a reason the user can read. For example, a line whose 关联
    // names no stored receipt fails the foreign key and comes back as 关联的销售记录不存在. Any other error
    // returns the raw text.
    const QString text = insert_.lastError().databaseText();
    if (text.contains(QStringLiteral("FOREIGN KEY"))) return QStringLiteral("关联的销售记录不存在");
    if (text.contains(QStringLiteral("CHECK"))) return QStringLiteral("内容超出新数据库的限制（长度或格式）");
    if (text.contains(QStringLiteral("UNIQUE"))) return QStringLiteral("ID 重复");
    return text;
}

QString ImportTarget::continueIdsAfter(const Table& table, qint64 lastUsed) {
    QSqlQuery seq(QSqlDatabase::database(connection_, false));
    // This is the same counter statement the SQLite engine uses, bound as it requires: lastUsed
    // first, then the table name. With lastUsed 250, the next row added without an ID gets 251.
    seq.prepare(SqliteEngine().idCounterStatement());
    seq.addBindValue(lastUsed);
    seq.addBindValue(table.name);
    return seq.exec() ? QString() : failure(seq);
}

QString ImportTarget::keepAnAdministrator(const QString& passwordDigest, QString* added) {
    added->clear();
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT 用户名, 权限 FROM 用户登录"))) return failure(q);
    QStringList names;
    while (q.next()) {
        // Any single row with the administrator right is enough, and nothing is added.
        if (q.value(1).toString() == QStringLiteral("管理员")) return QString();
        names << q.value(0).toString().toLower();
    }
    QString name = QStringLiteral("admin");
    // Names were lowered, so "Admin" also counts as taken. For example, with admin and admin2
    // present, the loop tries admin, then admin2, and stops at admin3.
    for (int n = 2; names.contains(name); ++n) name = QStringLiteral("admin%1").arg(n);
    // The ID is left to the table's counter, and the password is stored as the digest given.
    q.prepare(QStringLiteral("INSERT INTO 用户登录 (用户名, 权限, 密码) VALUES (?, '管理员', ?)"));
    q.addBindValue(name);
    q.addBindValue(passwordDigest);
    if (!q.exec()) return failure(q);
    *added = name;
    return QString();
}

QString ImportTarget::finish(bool keep) {
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        // The prepared INSERT is released first, so no query still uses the connection when it
        // closes.
        insert_ = QSqlQuery();
        if (db.isOpen()) {
            QSqlQuery q(db);
            if (keep && !q.exec(QStringLiteral("COMMIT"))) error = failure(q);
            // A failed COMMIT is rolled back as well, so the transaction does not stay open.
            if (!keep || !error.isEmpty()) q.exec(QStringLiteral("ROLLBACK"));
            // Only after a successful commit is the file switched to WAL mode.
            if (error.isEmpty() && keep && !q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) error = failure(q);
            q.finish();
            db.close();
        }
    }
    // removeDatabase runs outside the block, once the local QSqlDatabase and query have gone.
    // open_ is cleared so the destructor does not finish twice.
    QSqlDatabase::removeDatabase(connection_);
    open_ = false;
    return error;
}
