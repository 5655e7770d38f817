/*
 * Reads a Jet 4 file table by table through mdbtools. The constructor opens the file with UTF-8
 * text output, sets the bind size and reads the table catalog. Any failure there leaves the handle
 * null, so isOpen() is false and the other calls return empty or false. readTable() finds a table
 * by exact name and reads its AutoNumber counter from the definition page. It then fetches rows
 * one at a time, decoding numbers and dates from the page buffer and texts and OLE data from bound
 * buffers, and hands each row to the caller's sink.
 */
#include "legacy/AccessReader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

extern "C" {
#include <glib.h>
#include <mdbtools.h>
}

#include "legacy/JetFile.h"

// Closes the file on destruction. The constructor closes the file and nulls the pointer itself
// when a check fails, so it is never closed twice.
struct AccessReader::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle() {
        if (mdb) mdb_close(mdb);
    }
};

namespace {

// mdbtools takes its output code page from MDBICONV when mdb_open runs; we need UTF-8.
class Utf8Output {
public:
    // Removes MDBICONV for the scope and puts back the saved value if it was set; a variable that
    // was unset stays unset.
    Utf8Output() : saved_(qgetenv("MDBICONV")), wasSet_(qEnvironmentVariableIsSet("MDBICONV")) {
        if (wasSet_) qunsetenv("MDBICONV");
    }
    ~Utf8Output() {
        if (wasSet_) qputenv("MDBICONV", saved_);
    }
    Utf8Output(const Utf8Output&) = delete;
    Utf8Output& operator=(const Utf8Output&) = delete;

private:
    QByteArray saved_;
    bool wasSet_;
};

struct TableDef {
    MdbTableDef* table = nullptr;
    explicit TableDef(MdbTableDef* t) : table(t) {}
    ~TableDef() {
        if (table) mdb_free_tabledef(table);
    }
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;
};

// Only byte, int and long int count as Integer. Every other non-text, non-date, non-OLE type is
// Other, which accepts() still lets into integer and text columns.
AccessReader::Kind kindOf(int type) {
    switch (type) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return AccessReader::Kind::Integer;
    case MDB_TEXT:
    case MDB_MEMO: return AccessReader::Kind::Text;
    case MDB_DATETIME: return AccessReader::Kind::DateTime;
    case MDB_OLE: return AccessReader::Kind::Binary;
    default: return AccessReader::Kind::Other;
    }
}

MdbColumn* columnAt(MdbTableDef* table, unsigned i) { return static_cast<MdbColumn*>(table->columns->pdata[i]); }

}  // namespace

AccessReader::AccessReader(const QString& path) : handle_(std::make_unique<Handle>()) {
    // Integer division, so a trailing partial page is not counted. This count bounds table pages
    // and OLE chains.
    pageCount_ = QFileInfo(path).size() / jet4PageSize;
    {
        Utf8Output utf8;
        handle_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    }
    if (!handle_->mdb) return;
    mdb_set_bind_size(handle_->mdb, bindSize);
    // Only Jet 4 files whose table catalog reads are kept open.
    if (handle_->mdb->f->jet_version != MDB_VER_JET4 || !mdb_read_catalog(handle_->mdb, MDB_TABLE)) {
        mdb_close(handle_->mdb);
        handle_->mdb = nullptr;
    }
}

AccessReader::~AccessReader() = default;

bool AccessReader::isOpen() const { return handle_->mdb != nullptr; }

QStringList AccessReader::tableNames() const {
    QStringList names;
    if (!isOpen()) return names;
    MdbHandle* mdb = handle_->mdb;
    // System tables are left out; only user tables are listed.
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(mdb->catalog->pdata[i]);
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

bool AccessReader::readTable(const QString& name, TableInfo& info, const RowSink& sink) {
    info = TableInfo();
    if (!isOpen()) return false;
    MdbHandle* mdb = handle_->mdb;
    MdbCatalogEntry* entry = nullptr;
    // The name must match exactly, including case, and the first match is used.
    for (unsigned i = 0; i < mdb->num_catalog && !entry; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(mdb->catalog->pdata[i]);
        if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name) == name) entry = e;
    }
    // A definition page past the end of the file is refused before any read.
    if (!entry || static_cast<qint64>(entry->table_pg) >= pageCount_) return false;

    // Offset 20 of a Jet 4 table-definition page: the last AutoNumber value handed out.
    if (mdb_read_alt_pg(mdb, entry->table_pg) != mdb->fmt->pg_size || mdb->alt_pg_buf[0] != MDB_PAGE_TABLE)
        return false;
    // The value is read as a signed 32-bit integer, and the page must have read in full as a
    // table-definition page.
    info.lastAutoNumber = static_cast<qint32>(mdb_get_int32(mdb->alt_pg_buf, 20));

    TableDef def(mdb_read_table(entry));
    MdbTableDef* table = def.table;
    if (!table || !mdb_read_columns(table) || table->num_cols == 0) return false;
    // Kept to detect a short read at the end.
    info.declaredRows = table->num_rows;

    // Texts and OLE Objects are bound; numbers and date-times are read raw from the row's page,
    // which also keeps mdbtools' own date formatting out of the way.
    std::vector<std::vector<char>> buffers(table->num_cols);
    std::vector<int> lengths(table->num_cols, 0);
    for (unsigned i = 0; i < table->num_cols; ++i) {
        MdbColumn* col = columnAt(table, i);
        info.columns.append({QString::fromUtf8(col->name), kindOf(col->col_type)});
        // Numbers and dates are not bound; their bytes are read from pg_buf at cur_value_start.
        if (col->col_type == MDB_DATETIME || kindOf(col->col_type) == Kind::Integer) continue;
        buffers[i].assign(bindSize, '\0');
        // mdbtools numbers bound columns from 1.
        if (mdb_bind_column(table, static_cast<int>(i) + 1, buffers[i].data(), &lengths[i]) < 0) return false;
    }

    mdb_rewind_table(table);
    qint64 found = 0;
    std::vector<char> header(MDB_MEMO_OVERHEAD);
    while (mdb_fetch_row(table)) {
        ++found;
        Row row;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            MdbColumn* col = columnAt(table, i);
            const int start = col->cur_value_start;
            const int len = col->cur_value_len;
            // The value must lie wholly inside the page buffer. A zero length or an out-of-page
            // value leaves an invalid QVariant, which the importer turns into null.
            const bool inPage = len > 0 && start >= 0 && start + len <= mdb->fmt->pg_size;
            QVariant value;
            switch (col->col_type) {
            case MDB_BYTE:
                if (inPage && len >= 1) value = qint64(mdb_get_byte(mdb->pg_buf, start));
                break;
            case MDB_INT:
                if (inPage && len >= 2) value = qint64(static_cast<qint16>(mdb_get_int16(mdb->pg_buf, start)));
                break;
            case MDB_LONGINT:
                if (inPage && len >= 4) value = qint64(static_cast<qint32>(mdb_get_int32(mdb->pg_buf, start)));
                break;
            case MDB_DATETIME:
                if (inPage && len >= 8) value = mdb_get_double(mdb->pg_buf, start);
                break;
            case MDB_OLE: {
                if (!inPage || len < MDB_MEMO_OVERHEAD) break;
                // Copied first: every chunk read overwrites the bound buffer.
                std::copy_n(buffers[i].data(), MDB_MEMO_OVERHEAD, header.data());
                QByteArray bytes;
                // The chain stops at an empty chunk, at a chunk larger than the buffer, or after
                // pageCount_ + 1 chunks.
                size_t chunk = mdb_ole_read(mdb, col, header.data(), bindSize);
                // A damaged chain of pages could loop; no value has more pages than the file.
                for (qint64 pages = 0; chunk > 0 && chunk <= bindSize && pages <= pageCount_; ++pages) {
                    bytes.append(buffers[i].data(), static_cast<qsizetype>(chunk));
                    chunk = mdb_ole_read_next(mdb, col, header.data());
                }
                value = bytes;
                break;
            }
            default: {
                // The length is clamped below the bind size. A text that reaches bindSize - 1
                // bytes filled the buffer, so its column is reported as cut.
                const int n = std::clamp(lengths[i], 0, static_cast<int>(bindSize) - 1);
                value = QString::fromUtf8(buffers[i].data(), n);
                if (static_cast<size_t>(n) >= bindSize - 1) row.cutColumns << info.columns[static_cast<int>(i)].name;
                break;
            }
            }
            row.values.append(value);
        }
        // Stopped by the sink, the read still returns true; the caller keeps its own reason.
        if (!sink(row)) return true;
    }
    // Finding fewer rows than the table declares counts as a damaged table.
    return found >= info.declaredRows;
}
