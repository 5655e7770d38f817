/*
 * Binds one search's rows to column positions looked up once, so each accessor reads the current
 * row by position instead of by name.
 */
#include "store/SaleListing.h"

SaleListing::SaleListing(RecordSet records)
    : records_(std::move(records)),
      id_(records_.columnIndex(QStringLiteral("ID"))),
      number_(records_.columnIndex(QStringLiteral("销售票号"))),
      time_(records_.columnIndex(QStringLiteral("销售时间"))),
      quantity_(records_.columnIndex(QStringLiteral("数量"))),
      amount_(records_.columnIndex(QStringLiteral("金额"))),
      cashier_(records_.columnIndex(QStringLiteral("收银员"))),
      note_(records_.columnIndex(QStringLiteral("备注"))),
      charged_(records_.columnIndex(QStringLiteral("实收合计"))) {}

// The ID column is read as text and converted; text that is not a number gives 0.
qint64 SaleListing::id() const { return records_.text(id_).toLongLong(); }
