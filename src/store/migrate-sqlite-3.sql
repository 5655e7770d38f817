-- From version 2: each sale's payments are kept. Run in one transaction.
CREATE TABLE 付款明细 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 关联 INTEGER NOT NULL REFERENCES 销售记录 (ID) ON UPDATE CASCADE ON DELETE CASCADE CHECK (关联 BETWEEN -2147483648 AND 2147483647), 方式 TEXT COLLATE NOCASE CHECK (方式 <> '' AND length(方式) <= 50), 金额 TEXT COLLATE NOCASE CHECK (金额 <> '' AND length(金额) <= 50)) STRICT;
CREATE INDEX 付款明细_关联 ON 付款明细 (关联);
PRAGMA user_version = 3;
